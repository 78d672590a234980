/*
 * lmqMml: MML song files. Songs are recognised by their "MML" opening and
 * rendered whole, at load time, by the synthesizer into PCM of the device's
 * sample format, together with the byte offset the song loops from.
 * Depends on lmqFile, lmqLog and the synthesizer library.
 */
#include <string.h>

#include <Lumaq/core/lmqAudio_bkend.h>
#include <Lumaq_int/lmqLogLine.h>

lmqRV lmqAudio_isMml(lmqFile* pFp) {
    unsigned char head[3];
    int got = 0;
    LMQ_ASSERT(pFp, LMQRV_ARGUMENTS_BAD);
    LMQ_CHECK(lmqFile_rewind(pFp));
    lmqRV rv = lmqFile_readBytes(head, &got, pFp, 3);
    if (rv == LMQRV_FILE_EOF_REACHED) return LMQRV_READ_ERROR;
    LMQ_CHECK(rv);
    LMQ_ASSERT(got == 3, LMQRV_READ_ERROR);
    return memcmp(head, "MML", 3) == 0 ? LMQRV_TRUE : LMQRV_FALSE;
}

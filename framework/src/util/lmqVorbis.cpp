/*
 * lmqVorbis: recognises a bare Vorbis identification header (packet type
 * byte, then "vorbis") so that such files are refused by name rather than
 * read as noise. There is no decoder. Depends on lmqFile.
 */
#include <string.h>

#include <Lumaq/core/lmqAudio_bkend.h>
#include <Lumaq_int/lmqLogLine.h>

lmqRV lmqAudio_isVorbis(lmqFile* pFp) {
    unsigned char head[7];
    int got = 0;
    LMQ_ASSERT(pFp, LMQRV_ARGUMENTS_BAD);
    LMQ_CHECK(lmqFile_rewind(pFp));
    lmqRV rv = lmqFile_readBytes(head, &got, pFp, 7);
    if (rv == LMQRV_FILE_EOF_REACHED) return LMQRV_READ_ERROR;
    LMQ_CHECK(rv);
    LMQ_ASSERT(got == 7, LMQRV_READ_ERROR);
    return memcmp(head + 1, "vorbis", 6) == 0 ? LMQRV_TRUE : LMQRV_FALSE;
}

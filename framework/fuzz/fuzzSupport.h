/*
 * Shared set-up of the framework's fuzz targets: one live context per
 * process (a context can be made only once), the input written to a real
 * file that the target then opens through lmqFile like the game would, and
 * a log that is restarted now and then so a long run does not fill the disk.
 * A broken invariant aborts, which libFuzzer reports as a crash.
 */
#ifndef LMQ_FUZZ_SUPPORT_H
#define LMQ_FUZZ_SUPPORT_H

#include <stddef.h>
#include <stdint.h>

#include <Lumaq/lumaq.h>
#include <Lumaq/core/lmqFile_bkend.h>

namespace fuzz {

/* The process's context, made on first use. */
lmqCtx* context();
lmqLog* logger();

/* Writes the input as an asset of this process and returns its name
   (relative to assets/), NUL-terminated. */
const char* writeAsset(const uint8_t* data, size_t size, const char* ext);
/* Writes the input as a file of this process in the per-user directory. */
const char* writeLocal(const uint8_t* data, size_t size, const char* name);
/* The full path of a per-user file. */
const char* localPath(const char* name);
/* The asset written last, opened through lmqFile (binary or text mode). */
lmqFile* openAsset(const char* name, int isText);
void closeFile(lmqFile** ppFile);

/* Called once per input: restarts the log every few thousand inputs. */
void nextInput();

/* Aborts with a message when cond is false. */
void check(bool cond, const char* what);

}  // namespace fuzz

#endif

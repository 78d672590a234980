/*
 * The fuzz targets' context and files. The per-user directory is a fresh
 * temporary folder (XDG_DATA_HOME) and SDL runs on its dummy drivers, so a
 * target needs no display and leaves nothing behind in the user's home.
 */
#include "fuzzSupport.h"

#include <Lumaq_int/lmqCtx.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

namespace fuzz {

namespace {

lmqCtx* gCtx = nullptr;
std::string gHome;
std::string gAssetPath;
std::string gName;
std::string gLocal;
unsigned gInputs = 0;

/* Only failures are logged: progress lines would dominate the run's time. */
void restartLog() {
    lmqLog* pLog = gCtx->pLog;
    check(lmqLog_clean(pLog) == LMQRV_OK, "log clean");
    check(lmqLog_init(pLog, gCtx, lmqLog_error) == LMQRV_OK, "log init");
}

/* What this process wrote goes when it ends; after a crash it stays for
   the replay. */
void removeOwnFiles() {
    std::error_code ec;
    if (!gAssetPath.empty()) std::filesystem::remove(gAssetPath, ec);
    if (!gHome.empty()) std::filesystem::remove_all(gHome, ec);
}

void makeDataHome() {
    char tmpl[] = "/tmp/lmqfuzz.XXXXXX";
    const char* dir = mkdtemp(tmpl);
    check(dir != nullptr, "mkdtemp");
    gHome = dir;
    setenv("XDG_DATA_HOME", dir, 1);
    atexit(removeOwnFiles);
}

void writeWhole(const std::string& path, const uint8_t* data, size_t size) {
    FILE* fp = fopen(path.c_str(), "wb");
    check(fp != nullptr, "open input file");
    check(size == 0 || fwrite(data, 1, size, fp) == size, "write input file");
    check(fclose(fp) == 0, "close input file");
}

}  // namespace

void check(bool cond, const char* what) {
    if (cond) return;
    fprintf(stderr, "fuzz invariant broken: %s\n", what);
    abort();
}

lmqCtx* context() {
    if (gCtx) return gCtx;
    makeDataHome();
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_RENDER_DRIVER", "software", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    check(lmq_getNew(&gCtx) == LMQRV_OK, "lmq_getNew");
    check(lmq_init(gCtx, "organization", 12, "base", 4) == LMQRV_OK, "lmq_init");
    restartLog();
    return gCtx;
}

lmqLog* logger() {
    return context()->pLog;
}

void nextInput() {
    context();
    if (++gInputs % 4096 == 0) restartLog();
}

const char* writeAsset(const uint8_t* data, size_t size, const char* ext) {
    lmqCtx* ctx = context();
    std::string dir(ctx->pBinPath->self, (size_t)ctx->binPathLen);
    dir += "assets/";
    static bool made = false;
    if (!made) {
        (void)mkdir(dir.c_str(), 0755);
        made = true;
    }
    gName = "fuzz_" + std::to_string(getpid()) + ext;
    gAssetPath = dir + gName;
    writeWhole(gAssetPath, data, size);
    return gName.c_str();
}

const char* localPath(const char* name) {
    lmqCtx* ctx = context();
    gLocal.assign(ctx->pSaveFilename->self, (size_t)ctx->saveFilenameLen);
    gLocal += name;
    return gLocal.c_str();
}

const char* writeLocal(const uint8_t* data, size_t size, const char* name) {
    writeWhole(localPath(name), data, size);
    return name;
}

lmqFile* openAsset(const char* name, int isText) {
    lmqFile* pFile = nullptr;
    check(lmqFile_getNew(&pFile) == LMQRV_OK, "lmqFile_getNew");
    check(lmqFile_openAsset(pFile, context(), name, (int)strlen(name), isText) == LMQRV_OK,
          "open the input as an asset");
    return pFile;
}

void closeFile(lmqFile** ppFile) {
    check(lmqFile_free(ppFile) == LMQRV_OK, "lmqFile_free");
}

}  // namespace fuzz

/*
 * lmqPath: the two directories the framework reads and writes in, as SDL
 * reports them: the executable's directory (assets) and the per-user data
 * directory of the context's organisation and title (log, saves, captures).
 * Both end with the path separator, so names are appended directly.
 */
#include <cstring>

#include <SDL.h>

#include <Lumaq/lumaq.h>

/* Copies SDL's text into a new string; the SDL text is released here. */
static lmqRV lmqPath_adoptSDLText(lmqString* pStr, char* pSDLText) {
    lmqRV rv = lmqString_init(pStr, pSDLText, (int)strlen(pSDLText), 1);
    SDL_free(pSDLText);
    return rv;
}

lmqRV lmqPath_getRunningPath(lmqString** ppStr) {
    if (!ppStr || *ppStr) return LMQRV_ARGUMENTS_BAD;
    char* pBase = SDL_GetBasePath();
    if (!pBase) return LMQRV_INTERNAL_ERROR;
    lmqRV rv = lmqString_getNew(ppStr);
    if (rv != LMQRV_OK) {
        SDL_free(pBase);
        return rv;
    }
    rv = lmqPath_adoptSDLText(*ppStr, pBase);
    if (rv != LMQRV_OK) lmqString_free(ppStr);
    return rv;
}

lmqRV lmqPath_getLocalPath(lmqString** ppStr, lmqCtx* pCtx) {
    if (!ppStr || *ppStr || !pCtx) return LMQRV_ARGUMENTS_BAD;
    lmqRV rv = lmqString_getNew(ppStr);
    if (rv != LMQRV_OK) return rv;
    char* pOrg = NULL;
    char* pTitle = NULL;
    rv = lmq_getTitle(&pOrg, &pTitle, pCtx);
    if (rv == LMQRV_OK) {
        char* pPref = SDL_GetPrefPath(pOrg, pTitle);
        rv = pPref ? lmqPath_adoptSDLText(*ppStr, pPref) : LMQRV_INTERNAL_ERROR;
    }
    if (rv != LMQRV_OK) lmqString_free(ppStr);
    return rv;
}

/*
 * Save files: the input is the file found in the per-user directory. It is
 * bound, every ID it holds is read, a few values are written (a new integer,
 * a new byte block, an existing integer overwritten) and, for some inputs,
 * the file is erased. A fresh save object then binds the same file and must
 * read back every value a write reported as stored, whatever the file held
 * before (a torn last tuple included); for a file of whole tuples it must
 * also read back every value the file held. Only files whose whole tuples
 * have valid lengths and distinct IDs are held to that (the system never
 * writes other ones); no read may run past the caller's 127-byte buffer.
 */
#include "fuzzSupport.h"

#include <Lumaq/lmqSave.h>

#include <stdlib.h>
#include <string.h>

#include <map>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;
using Values = std::map<std::string, Bytes>;

const char kFile[] = "fuzz.sav";
const int kMaxData = 127;

/* The tuples of the file in order, those with an empty ID left out; false
   when the file is not a sequence of whole tuples with distinct IDs that
   starts with the version tuple. */
bool readTuples(const uint8_t* p, size_t size, std::vector<std::pair<std::string, Bytes>>* pOut) {
    size_t at = 0;
    Values seen;
    while (at < size) {
        size_t idLen = p[at];
        if (idLen > 127 || at + 1 + idLen >= size) return false;
        std::string id((const char*)p + at + 1, idLen);
        size_t dataLen = p[at + 1 + idLen];
        size_t data = at + 2 + idLen;
        if (dataLen < 1 || dataLen > 127 || data + dataLen > size) return false;
        at = data + dataLen;
        if (idLen == 0) continue;  // an empty ID names nothing a caller can read
        Bytes value(p + data, p + data + dataLen);
        if (!seen.emplace(id, value).second) return false;
        pOut->push_back({id, value});
    }
    return !pOut->empty() && (*pOut)[0].first == "lmqSave" && (*pOut)[0].second.size() == 4;
}

/* True when the tuples that fit in the file, walked the way a search walks
   them, have lengths up to 127 (data at least 1) and distinct non-empty IDs;
   a torn last tuple may follow them. */
bool soundTuples(const uint8_t* p, size_t size) {
    std::map<std::string, int> seen;
    size_t at = 0;
    while (at < size) {
        size_t idLen = p[at];
        if (at + 1 + idLen >= size) break;
        size_t dataLen = p[at + 1 + idLen];
        size_t end = at + 2 + idLen + dataLen;
        if (end > size) break;
        if (idLen > 127 || dataLen < 1 || dataLen > 127) return false;
        if (idLen && !seen.emplace(std::string((const char*)p + at + 1, idLen), 0).second) return false;
        at = end;
    }
    return true;
}

lmqSave* bind() {
    lmqSave* pSave = nullptr;
    fuzz::check(lmqSave_getNew(&pSave) == LMQRV_OK, "save getNew");
    if (lmqSave_bind(pSave, fuzz::context(), kFile, (int)strlen(kFile)) != LMQRV_OK) {
        fuzz::check(lmqSave_free(&pSave) == LMQRV_OK, "save free");
        return nullptr;
    }
    return pSave;
}

Bytes word(int v) {
    Bytes b(4);
    for (int i = 0; i < 4; i++) b[i] = (unsigned char)((unsigned)v >> (8 * i));
    return b;
}

/* The stored value of an ID as bytes; empty when it cannot be read. */
Bytes readValue(lmqSave* pSave, const std::string& id, size_t expectLen) {
    if (expectLen == 4) {
        int v = 0;
        if (lmqSave_read(&v, pSave, id.data(), (int)id.size()) != LMQRV_OK) return {};
        return word(v);
    }
    unsigned char* pBuf = (unsigned char*)malloc(kMaxData);
    int num = -1;
    Bytes out;
    if (lmqSave_readData(pBuf, &num, pSave, id.data(), (int)id.size()) == LMQRV_OK) {
        fuzz::check(num >= 1 && num <= kMaxData, "read block length");
        out.assign(pBuf, pBuf + num);
    }
    free(pBuf);
    return out;
}

/* Writes that succeed are noted in *pWritten and update *pWant. */
void writeSome(lmqSave* pSave, const uint8_t* data, size_t size, Values* pWant, Values* pWritten) {
    const int value = size >= 4 ? (int)(data[0] | data[1] << 8 | data[2] << 16 | (unsigned)data[3] << 24) : (int)size;
    if (lmqSave_write(pSave, "fuzz.value", 10, value) == LMQRV_OK)
        (*pWant)["fuzz.value"] = (*pWritten)["fuzz.value"] = word(value);
    const int blockLen = 1 + (int)(size % kMaxData);
    Bytes block(data, data + (size < (size_t)blockLen ? size : (size_t)blockLen));
    block.resize((size_t)blockLen, 0x5a);
    if (lmqSave_writeData(pSave, "fuzz.block", 10, block.data(), blockLen) == LMQRV_OK)
        (*pWant)["fuzz.block"] = (*pWritten)["fuzz.block"] = block;
    for (auto& [id, bytes] : *pWant) {
        if (bytes.size() != 4 || id == "lmqSave" || id == "fuzz.value") continue;
        if (lmqSave_write(pSave, id.data(), (int)id.size(), ~value) == LMQRV_OK)
            bytes = (*pWritten)[id] = word(~value);
        break;
    }
}

void checkReads(lmqSave* pSave, const Values& values, const char* what) {
    for (const auto& [id, bytes] : values) fuzz::check(readValue(pSave, id, bytes.size()) == bytes, what);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::nextInput();
    fuzz::writeLocal(data, size, kFile);
    std::vector<std::pair<std::string, Bytes>> tuples;
    const bool whole = readTuples(data, size, &tuples);
    Values want(tuples.begin(), tuples.end());
    Values written;

    lmqSave* pSave = bind();
    fuzz::check(pSave || !whole, "a file of whole tuples binds");
    if (!pSave) return 0;
    for (const auto& [id, bytes] : tuples) {
        Bytes got = readValue(pSave, id, bytes.size());
        fuzz::check(!whole || got == bytes, "every stored value reads back");
    }
    if (size > 0 && (data[size - 1] & 3) == 3 && lmqSave_erase(pSave) == LMQRV_OK) {
        want = written = {{"lmqSave", word(0x00010000)}};
    }
    writeSome(pSave, data, size, &want, &written);
    fuzz::check(lmqSave_free(&pSave) == LMQRV_OK, "save free");
    if (!soundTuples(data, size)) return 0;

    pSave = bind();
    fuzz::check(pSave != nullptr, "the written file binds again");
    checkReads(pSave, written, "a new bind reads what was written");
    if (whole) checkReads(pSave, want, "a new bind reads what the file held");
    fuzz::check(lmqSave_free(&pSave) == LMQRV_OK, "save free");
    return 0;
}

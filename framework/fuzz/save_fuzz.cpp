/*
 * Save files: the input is the file found in the per-user directory. It is
 * bound, every ID it holds is read, a few values are written (a new integer,
 * a new byte block, an existing integer overwritten) and, for some inputs,
 * the file is erased. A fresh save object then binds the same file and must
 * read back every value: the ones written and the ones the file held. That
 * round trip is checked for files made only of whole tuples with distinct
 * IDs; damaged files must just never make a read run past the caller's
 * 127-byte buffer or crash.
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

/* The tuples of the file in order; false when the file is not a sequence of
   whole tuples with distinct IDs that starts with the version tuple. */
bool readTuples(const uint8_t* p, size_t size, std::vector<std::pair<std::string, Bytes>>* pOut) {
    size_t at = 0;
    Values seen;
    while (at < size) {
        size_t idLen = p[at];
        if (idLen < 1 || idLen > 127 || at + 1 + idLen >= size) return false;
        std::string id((const char*)p + at + 1, idLen);
        size_t dataLen = p[at + 1 + idLen];
        size_t data = at + 2 + idLen;
        if (dataLen < 1 || dataLen > 127 || data + dataLen > size) return false;
        Bytes value(p + data, p + data + dataLen);
        if (!seen.emplace(id, value).second) return false;
        pOut->push_back({id, value});
        at = data + dataLen;
    }
    return !pOut->empty() && (*pOut)[0].first == "lmqSave" && (*pOut)[0].second.size() == 4;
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

/* Writes that succeed update the expected contents. */
void writeSome(lmqSave* pSave, const uint8_t* data, size_t size, Values* pWant) {
    const int value = size >= 4 ? (int)(data[0] | data[1] << 8 | data[2] << 16 | (unsigned)data[3] << 24) : (int)size;
    if (lmqSave_write(pSave, "fuzz.value", 10, value) == LMQRV_OK) (*pWant)["fuzz.value"] = word(value);
    const int blockLen = 1 + (int)(size % kMaxData);
    Bytes block(data, data + (size < (size_t)blockLen ? size : (size_t)blockLen));
    block.resize((size_t)blockLen, 0x5a);
    if (lmqSave_writeData(pSave, "fuzz.block", 10, block.data(), blockLen) == LMQRV_OK)
        (*pWant)["fuzz.block"] = block;
    for (auto& [id, bytes] : *pWant) {
        if (bytes.size() != 4 || id == "lmqSave" || id == "fuzz.value") continue;
        if (lmqSave_write(pSave, id.data(), (int)id.size(), ~value) == LMQRV_OK) bytes = word(~value);
        break;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::nextInput();
    fuzz::writeLocal(data, size, kFile);
    std::vector<std::pair<std::string, Bytes>> tuples;
    const bool whole = readTuples(data, size, &tuples);
    Values want(tuples.begin(), tuples.end());

    lmqSave* pSave = bind();
    fuzz::check(pSave || !whole, "a file of whole tuples binds");
    if (!pSave) return 0;
    for (const auto& [id, bytes] : tuples) {
        Bytes got = readValue(pSave, id, bytes.size());
        fuzz::check(!whole || got == bytes, "every stored value reads back");
    }
    if (size > 0 && (data[size - 1] & 3) == 3) {
        if (lmqSave_erase(pSave) == LMQRV_OK) want = {{"lmqSave", word(0x00010000)}};
    }
    writeSome(pSave, data, size, &want);
    fuzz::check(lmqSave_free(&pSave) == LMQRV_OK, "save free");
    if (!whole) return 0;

    pSave = bind();
    fuzz::check(pSave != nullptr, "the written file binds again");
    for (const auto& [id, bytes] : want) {
        Bytes got = readValue(pSave, id, bytes.size());
        fuzz::check(got == bytes, "a new bind reads what was written");
    }
    fuzz::check(lmqSave_free(&pSave) == LMQRV_OK, "save free");
    return 0;
}

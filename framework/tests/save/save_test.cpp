// Save files: the byte layout on disk, in-place rewrites, the circular
// lookup, argument and length checks, and damaged files.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <climits>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include <Lumaq/core/lmqFile_bkend.h>
#include <Lumaq/lmqSave.h>
#include <Lumaq/lumaq.h>

#include "lmqTest.h"

namespace {

using Bytes = std::vector<unsigned char>;

// The first 13 bytes of a valid save file, which also show the tuple layout: ID length, ID bytes,
// data length, data. The data is the version 0x00010000, stored little-endian.
const Bytes kVersionTuple = {7, 'l', 'm', 'q', 'S', 'a', 'v', 'e', 4, 0x00, 0x00, 0x01, 0x00};

// Takes a by value, so appending works on a copy and kVersionTuple can be passed without being
// changed.
Bytes cat(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Fixture with an initialised context and one unbound save object. Tests bind it to a file, go
// through write and read, and then compare the raw bytes on disk with an expected list. The log is
// the second source of evidence: counting its lines shows how many tuple headers a lookup read and
// which operation reported a failure.
class Save : public ::testing::Test {
protected:
    lmqCtx* ctx = nullptr;
    lmqSave* save = nullptr;

    void SetUp() override {
        lmq_getNew(&ctx);
        ASSERT_NE(ctx, nullptr);
        ASSERT_EQ(lmq_init(ctx, "organization", 12, "base", 4), LMQRV_OK);
        ASSERT_EQ(lmqSave_getNew(&save), LMQRV_OK);
    }
    void TearDown() override {
        // The save goes before the context it may be bound to. The check is needed because a test
        // may already have freed it, which sets the pointer to null.
        if (save) lmqSave_free(&save);
        lmq_free(&ctx);
    }
    static std::string path(const char* name) { return lmqtest::userDir() + name; }
    lmqRV bind(const char* name) { return lmqSave_bind(save, ctx, name, (int)strlen(name)); }
    // An object binds once in its life, so reopening a file takes a new one. The new object starts
    // at the version tuple and has to get its values from disk.
    void rebind(const char* name) {
        lmqSave_free(&save);
        ASSERT_EQ(lmqSave_getNew(&save), LMQRV_OK);
        ASSERT_EQ(bind(name), LMQRV_OK);
    }
    lmqRV write(const char* id, int value) { return lmqSave_write(save, id, (int)strlen(id), value); }
    lmqRV read(int* value, const char* id) { return lmqSave_read(value, save, id, (int)strlen(id)); }
    // Starts from -1, so a failed query cannot be mistaken for a real position.
    int filePos() {
        int pos = -1;
        EXPECT_EQ(lmqFile_getPos(&pos, save->pFile), LMQRV_OK);
        return pos;
    }
    // The log keeps growing through a test. To measure a single step, take a count before it and
    // compare the difference.
    std::vector<std::string> log() { return lmqtest::readLines(lmqtest::userDir() + "game.log", true); }
    // The function each line of src/lmqSave.cpp names, with the line's text.
    std::vector<std::pair<std::string, std::string>> saveLines() {
        const std::string head = "[src/lmqSave.cpp - ";
        std::vector<std::pair<std::string, std::string>> out;
        for (const auto& line : log()) {
            // rfind with position 0 matches at the start of the line only, which keeps out lines
            // of other sources that merely mention this path.
            if (line.rfind(head, 0) != 0) continue;
            size_t nameEnd = line.find(" (", head.size());
            size_t textAt = line.find(")] - ");
            out.push_back({line.substr(head.size(), nameEnd - head.size()),
                           textAt == std::string::npos ? "" : line.substr(textAt + 5)});
        }
        return out;
    }
    // Counts lines, not occurrences: a line containing the text twice adds one.
    size_t countLog(const std::string& text) {
        size_t n = 0;
        for (const auto& line : log())
            if (line.find(text) != std::string::npos) n++;
        return n;
    }
};

}  // namespace

TEST_F(Save, BindingAMissingFileCreatesTheVersionTuple) {
    ASSERT_EQ(bind("new.sav"), LMQRV_OK);
    EXPECT_EQ(lmqtest::readFile(path("new.sav")), kVersionTuple);
    EXPECT_EQ(save->version, 0x00010000);
    EXPECT_EQ(std::string(save->curTuple.pId, save->curTuple.idLen), "lmqSave");
    // The version tuple is current and the position is at its data: 1 length byte + 7 ID bytes + 1
    // data length byte = 9.
    EXPECT_EQ(filePos(), 9);
    EXPECT_EQ(countLog("Binding \"new.sav\" to a save file..."), 1u);
    EXPECT_EQ(countLog("Creating a new file..."), 1u);
    EXPECT_EQ(countLog("File opened! Version 0x"), 1u);
    EXPECT_EQ(countLog("Assert failed"), 0u);

    // An existing file is opened as it is.
    rebind("new.sav");
    EXPECT_EQ(lmqtest::readFile(path("new.sav")), kVersionTuple);
    // The count covers the whole test, so it is still the one creation from the first bind.
    EXPECT_EQ(countLog("Creating a new file..."), 1u);
}

TEST_F(Save, BindingAFileWithoutVersionFails) {
    // An existing file is not filled in, even when it is empty. The version tuple is written for a
    // missing file only.
    lmqtest::writeFile(path("empty.sav"), {});
    EXPECT_EQ(bind("empty.sav"), LMQRV_SAVE_ID_NOT_FOUND);
    EXPECT_EQ(countLog("Assert failed with code 137"), 1u);

    // Another first tuple is not a version either.
    lmqSave_free(&save);
    ASSERT_EQ(lmqSave_getNew(&save), LMQRV_OK);
    // A well-formed tuple "abc" with four data bytes: the bind fails on the ID and not on the
    // layout.
    lmqtest::writeFile(path("other.sav"), {3, 'a', 'b', 'c', 4, 1, 0, 0, 0});
    EXPECT_EQ(bind("other.sav"), LMQRV_SAVE_ID_NOT_FOUND);
}

TEST_F(Save, IntegersAreAppendedOnceAndRewrittenInPlace) {
    ASSERT_EQ(bind("c.sav"), LMQRV_OK);
    ASSERT_EQ(write("res", 42), LMQRV_OK);
    EXPECT_EQ(lmqtest::readFile(path("c.sav")), cat(kVersionTuple, {3, 'r', 'e', 's', 4, 0x2A, 0, 0, 0}));
    ASSERT_EQ(write("res", 7), LMQRV_OK);
    ASSERT_EQ(write("neg", INT_MIN), LMQRV_OK);
    // Rewriting res after neg was appended shows that the value changes where it stands. -2
    // becomes FE FF FF FF in the first tuple, and neg behind it keeps its place and its bytes.
    ASSERT_EQ(write("res", -2), LMQRV_OK);
    EXPECT_EQ(lmqtest::readFile(path("c.sav")),
              cat(kVersionTuple, {3, 'r', 'e', 's', 4, 0xFE, 0xFF, 0xFF, 0xFF, 3, 'n', 'e', 'g', 4, 0, 0, 0, 0x80}));

    // A fresh binding reads the values back from the file.
    rebind("c.sav");
    int v = 0;
    ASSERT_EQ(read(&v, "res"), LMQRV_OK);
    EXPECT_EQ(v, -2);
    ASSERT_EQ(read(&v, "neg"), LMQRV_OK);
    EXPECT_EQ(v, INT_MIN);
    // The version is an ordinary tuple with four data bytes, so it can be read like any other
    // integer.
    ASSERT_EQ(read(&v, "lmqSave"), LMQRV_OK);
    EXPECT_EQ(v, 0x00010000);
}

TEST_F(Save, AMissingIdClearsTheTupleAndKeepsThePosition) {
    ASSERT_EQ(bind("m.sav"), LMQRV_OK);
    ASSERT_EQ(write("a", 1), LMQRV_OK);
    ASSERT_EQ(write("b", 2), LMQRV_OK);
    int v = 5;
    ASSERT_EQ(read(&v, "a"), LMQRV_OK);
    // The version tuple takes 13 bytes and a's tuple 1 + 1 + 1 + 4 = 7, so b's header starts at
    // offset 20.
    const int startOfB = 13 + 7;  // after a's data
    const size_t misses = countLog("Failed to find ID");
    EXPECT_EQ(read(&v, "zz"), LMQRV_SAVE_ID_NOT_FOUND);
    // A failed read leaves the output alone; 1 is the value from the read of a.
    EXPECT_EQ(v, 1);
    EXPECT_EQ(save->curTuple.idLen, 0);
    EXPECT_EQ(save->curTuple.dataLen, 0);
    // The search has gone all the way round the file and put the position back to where it began.
    // With the tuple cleared, this position is the only thing that tells the next lookup where to
    // start.
    EXPECT_EQ(filePos(), startOfB);
    EXPECT_EQ(countLog("Failed to find ID") - misses, 1u);
    // A missing ID is a normal outcome, logged with its own text and not as a failed assert.
    EXPECT_EQ(countLog("Assert failed"), 0u);

    // The next lookup starts right there: b is the first header it reads.
    const size_t headersBefore = countLog("Just found tuple");
    ASSERT_EQ(read(&v, "b"), LMQRV_OK);
    EXPECT_EQ(v, 2);
    EXPECT_EQ(countLog("Just found tuple") - headersBefore, 1u);
}

TEST_F(Save, IdsMatchByLengthAndBytes) {
    ASSERT_EQ(bind("p.sav"), LMQRV_OK);
    ASSERT_EQ(write("res", 1), LMQRV_OK);
    int v = 0;
    // "res" is a prefix of "resX" but the lengths differ, so it is no match. The next line has the
    // right length but a different first byte.
    EXPECT_EQ(read(&v, "resX"), LMQRV_SAVE_ID_NOT_FOUND);
    EXPECT_EQ(read(&v, "Res"), LMQRV_SAVE_ID_NOT_FOUND);
    ASSERT_EQ(write("resX", 2), LMQRV_OK);
    ASSERT_EQ(write("re", 3), LMQRV_OK);
    ASSERT_EQ(read(&v, "res"), LMQRV_OK);
    EXPECT_EQ(v, 1);
    ASSERT_EQ(read(&v, "resX"), LMQRV_OK);
    EXPECT_EQ(v, 2);
    ASSERT_EQ(read(&v, "re"), LMQRV_OK);
    EXPECT_EQ(v, 3);
    // IDs need no terminator: only len bytes count.
    ASSERT_EQ(lmqSave_read(&v, save, "resXYZ", 4), LMQRV_OK);
    EXPECT_EQ(v, 2);
}

// A lookup searches forward from the current tuple and wraps at the end of the file. Reading IDs
// in the order they were written therefore costs one header each, while going backwards costs a
// trip round the file.
TEST_F(Save, LookupsInFileOrderReadOneHeaderEach) {
    ASSERT_EQ(bind("o.sav"), LMQRV_OK);
    ASSERT_EQ(write("a", 1), LMQRV_OK);
    ASSERT_EQ(write("b", 2), LMQRV_OK);
    ASSERT_EQ(write("c", 3), LMQRV_OK);
    rebind("o.sav");  // the version tuple is current

    const size_t headers = countLog("Just found tuple");
    const size_t loops = countLog("Just looped!");
    int v = 0;
    for (const char* id : {"a", "b", "c"}) ASSERT_EQ(read(&v, id), LMQRV_OK);
    EXPECT_EQ(v, 3);
    EXPECT_EQ(countLog("Just found tuple") - headers, 3u);
    EXPECT_EQ(countLog("Just looped!") - loops, 0u);

    // Going back to a wraps once: past the end, then version and a.
    ASSERT_EQ(read(&v, "a"), LMQRV_OK);
    EXPECT_EQ(v, 1);
    // Three headers from the reads in order, plus version and a after the wrap, make five.
    EXPECT_EQ(countLog("Just found tuple") - headers, 5u);
    EXPECT_EQ(countLog("Just looped!") - loops, 1u);

    // The current tuple costs nothing.
    ASSERT_EQ(read(&v, "a"), LMQRV_OK);
    // This is an absolute count, so it also shows that none of the earlier writes and reads took
    // the shortcut.
    EXPECT_EQ(countLog("Already pointing to it!"), 1u);
    EXPECT_EQ(countLog("Just found tuple") - headers, 5u);
}

TEST_F(Save, BlocksKeepTheirLength) {
    ASSERT_EQ(bind("d.sav"), LMQRV_OK);
    const unsigned char two[2] = {0xAB, 0xCD};
    ASSERT_EQ(lmqSave_writeData(save, "blk", 3, two, 2), LMQRV_OK);
    const Bytes afterBlock = cat(kVersionTuple, {3, 'b', 'l', 'k', 2, 0xAB, 0xCD});
    EXPECT_EQ(lmqtest::readFile(path("d.sav")), afterBlock);

    int v = 0;
    // An integer needs four bytes and blk has two. The length of a tuple is fixed when it is first
    // written, because a different one would shift or overwrite whatever follows it.
    EXPECT_EQ(write("blk", 9), LMQRV_SAVE_INVALID_DATA_LEN);
    EXPECT_EQ(read(&v, "blk"), LMQRV_SAVE_INVALID_DATA_LEN);
    const unsigned char three[3] = {1, 2, 3};
    EXPECT_EQ(lmqSave_writeData(save, "blk", 3, three, 3), LMQRV_SAVE_INVALID_DATA_LEN);
    // The length is checked before anything is written, so the refused calls leave the bytes as
    // they were.
    EXPECT_EQ(lmqtest::readFile(path("d.sav")), afterBlock);
    EXPECT_EQ(countLog("Assert failed with code 140"), 3u);

    const unsigned char other[2] = {0x01, 0x02};
    ASSERT_EQ(lmqSave_writeData(save, "blk", 3, other, 2), LMQRV_OK);
    unsigned char buf[LMQ_SAVE_MAX_LEN] = {};
    int n = 0;
    ASSERT_EQ(lmqSave_readData(buf, &n, save, "blk", 3), LMQRV_OK);
    EXPECT_EQ(n, 2);
    EXPECT_EQ(buf[0], 0x01);
    EXPECT_EQ(buf[1], 0x02);

    // An integer is a block of four bytes, little-endian.
    ASSERT_EQ(write("int", 0x04030201), LMQRV_OK);
    ASSERT_EQ(lmqSave_readData(buf, &n, save, "int", 3), LMQRV_OK);
    EXPECT_EQ(n, 4);
    EXPECT_EQ(Bytes(buf, buf + 4), (Bytes{1, 2, 3, 4}));

    // The largest block goes through whole.
    unsigned char big[LMQ_SAVE_MAX_LEN];
    // Multiplying by 7 gives a different value for each index, modulo 256, so a shifted, repeated
    // or cut copy fails the comparison.
    for (int i = 0; i < LMQ_SAVE_MAX_LEN; i++) big[i] = (unsigned char)(i * 7);
    ASSERT_EQ(lmqSave_writeData(save, "big", 3, big, LMQ_SAVE_MAX_LEN), LMQRV_OK);
    rebind("d.sav");
    ASSERT_EQ(lmqSave_readData(buf, &n, save, "big", 3), LMQRV_OK);
    EXPECT_EQ(n, LMQ_SAVE_MAX_LEN);
    EXPECT_EQ(memcmp(buf, big, LMQ_SAVE_MAX_LEN), 0);
}

TEST_F(Save, ArgumentChecksComeInOrder) {
    // Filled with 'i' to the end and never terminated, so the explicit length alone decides what
    // an ID is. 127 is the longest allowed and 128 the first that is refused.
    char id128[129];
    memset(id128, 'i', sizeof(id128));
    unsigned char data[200] = {};
    int v = 0, n = 0;

    // Unbound: the argument checks come before the binding check.
    struct Case {
        // The calls are made while the table is being built, from top to bottom, on an object that
        // is not yet bound. The loop after it only compares the stored results.
        const char* what;
        lmqRV got;
        lmqRV want;
    } unbound[] = {
        {"find null id", lmqSave_findId(save, nullptr, 1), LMQRV_ARGUMENTS_BAD},
        {"find len 0", lmqSave_findId(save, "a", 0), LMQRV_ARGUMENTS_BAD},
        {"find len 128", lmqSave_findId(save, id128, 128), LMQRV_SAVE_ID_TOO_LONG},
        {"find unbound", lmqSave_findId(save, id128, 127), LMQRV_SAVE_NOT_BOUND},
        {"write unbound", lmqSave_write(save, "a", 1, 1), LMQRV_SAVE_NOT_BOUND},
        {"read null value", lmqSave_read(nullptr, save, nullptr, 0), LMQRV_ARGUMENTS_BAD},
        {"read unbound", lmqSave_read(&v, save, "a", 1), LMQRV_SAVE_NOT_BOUND},
        {"writeData id first", lmqSave_writeData(save, id128, 128, nullptr, 0), LMQRV_SAVE_ID_TOO_LONG},
        {"writeData null data", lmqSave_writeData(save, "a", 1, nullptr, 200), LMQRV_ARGUMENTS_BAD},
        {"writeData 0 bytes", lmqSave_writeData(save, "a", 1, data, 0), LMQRV_ARGUMENTS_BAD},
        {"writeData 128 bytes", lmqSave_writeData(save, "a", 1, data, 128), LMQRV_SAVE_DATA_TOO_LONG},
        {"writeData unbound", lmqSave_writeData(save, "a", 1, data, 127), LMQRV_SAVE_NOT_BOUND},
        {"readData null data", lmqSave_readData(nullptr, nullptr, save, nullptr, 0), LMQRV_ARGUMENTS_BAD},
        {"readData null count", lmqSave_readData(data, nullptr, save, nullptr, 0), LMQRV_ARGUMENTS_BAD},
        {"readData null id", lmqSave_readData(data, &n, save, nullptr, 1), LMQRV_ARGUMENTS_BAD},
        {"readData len 128", lmqSave_readData(data, &n, save, id128, 128), LMQRV_SAVE_ID_TOO_LONG},
        {"readData unbound", lmqSave_readData(data, &n, save, "a", 1), LMQRV_SAVE_NOT_BOUND},
        {"erase unbound", lmqSave_erase(save), LMQRV_SAVE_NOT_BOUND},
        {"close unbound", lmqSave_close(save), LMQRV_OK},
        {"bind null ctx", lmqSave_bind(save, nullptr, "x", 1), LMQRV_ARGUMENTS_BAD},
        {"bind null name", lmqSave_bind(save, ctx, nullptr, 1), LMQRV_ARGUMENTS_BAD},
        {"bind len 0", lmqSave_bind(save, ctx, "x", 0), LMQRV_ARGUMENTS_BAD},
        {"null object", lmqSave_write(nullptr, "a", 1, 1), LMQRV_ARGUMENTS_BAD},
        {"getNew null", lmqSave_getNew(nullptr), LMQRV_ARGUMENTS_BAD},
        {"free null", lmqSave_free(nullptr), LMQRV_ARGUMENTS_BAD},
    };
    for (const auto& c : unbound) EXPECT_EQ(c.got, c.want) << c.what;
    lmqSave* none = nullptr;
    EXPECT_EQ(lmqSave_free(&none), LMQRV_ARGUMENTS_BAD);

    // Bound: the same limits, each logged, the file untouched.
    ASSERT_EQ(bind("a.sav"), LMQRV_OK);
    const size_t asserts = countLog("Assert failed");
    EXPECT_EQ(lmqSave_write(save, id128, 128, 1), LMQRV_SAVE_ID_TOO_LONG);
    EXPECT_EQ(lmqSave_writeData(save, "a", 1, data, 128), LMQRV_SAVE_DATA_TOO_LONG);
    EXPECT_EQ(lmqSave_writeData(save, "a", 1, data, 0), LMQRV_ARGUMENTS_BAD);
    EXPECT_EQ(lmqSave_read(&v, save, "a", -1), LMQRV_ARGUMENTS_BAD);
    // One line for each of the four refused calls above.
    EXPECT_EQ(countLog("Assert failed") - asserts, 4u);
    EXPECT_EQ(lmqtest::readFile(path("a.sav")), kVersionTuple);
    // The refused calls did not search either: the version tuple is still current, as it was right
    // after the bind.
    EXPECT_EQ(std::string(save->curTuple.pId, save->curTuple.idLen), "lmqSave");
}

TEST_F(Save, EraseStartsAfresh) {
    ASSERT_EQ(bind("e.sav"), LMQRV_OK);
    ASSERT_EQ(write("a", 1), LMQRV_OK);
    ASSERT_EQ(write("b", 2), LMQRV_OK);
    // The file shrinks back to the 13 bytes of the version tuple and the object stays bound, so it
    // can be used again without a new bind.
    ASSERT_EQ(lmqSave_erase(save), LMQRV_OK);
    EXPECT_EQ(lmqtest::readFile(path("e.sav")), kVersionTuple);
    int v = 0;
    EXPECT_EQ(read(&v, "a"), LMQRV_SAVE_ID_NOT_FOUND);
    ASSERT_EQ(write("b", 3), LMQRV_OK);
    // b had been the second tuple. After the erase it is appended as a new one, directly behind
    // the version.
    EXPECT_EQ(lmqtest::readFile(path("e.sav")), cat(kVersionTuple, {1, 'b', 4, 3, 0, 0, 0}));
}

TEST_F(Save, AnObjectBindsOnce) {
    ASSERT_EQ(bind("once.sav"), LMQRV_OK);
    // Refused while the file is open, and again further down after the close: closing does not
    // make the object bindable again.
    EXPECT_EQ(bind("once.sav"), LMQRV_ARGUMENTS_BAD);
    ASSERT_EQ(lmqSave_close(save), LMQRV_OK);
    EXPECT_EQ(save->curTuple.idLen, 0);
    EXPECT_EQ(countLog("Save file closed"), 1u);
    // A second close is an error, whereas closing an object that was never bound returns OK.
    EXPECT_EQ(lmqSave_close(save), LMQRV_FILE_NOT_OPEN);
    EXPECT_EQ(bind("once.sav"), LMQRV_ARGUMENTS_BAD);
    int v = 0;
    // After a close the answer is FILE_NOT_OPEN and not SAVE_NOT_BOUND, so the object still counts
    // as bound.
    EXPECT_EQ(read(&v, "lmqSave"), LMQRV_FILE_NOT_OPEN);
    EXPECT_EQ(lmqSave_free(&save), LMQRV_OK);
    EXPECT_EQ(save, nullptr);
}

// Damaged files: every lookup ends with a code, never reads or writes out of
// bounds, and the current tuple is cleared.
TEST_F(Save, DamagedFilesSurfaceAsReadFailures) {
    struct Case {
        const char* what;
        // In "header cut after the ID", for example, the length byte promises 5 ID bytes and 2
        // follow, so the read runs into the end of the file. In "data past the end" the header is
        // complete, and skipping 100 bytes just ends the search.
        Bytes tail;  // bytes after the version tuple
        const char* id;
        lmqRV want;
    } cases[] = {
        {"header cut after the ID", {5, 'a', 'b'}, "zz", LMQRV_FILE_EOF_REACHED},
        {"ID length 0", {0, 4, 1, 2, 3, 4}, "zz", LMQRV_FILE_EOF_REACHED},
        {"cut before the data length", {2, 'a', 'b'}, "zz", LMQRV_FILE_EOF_REACHED},
        {"data past the end", {1, 'a', 100, 1, 2}, "zz", LMQRV_SAVE_ID_NOT_FOUND},
        {"ID longer than allowed", cat(cat({255}, Bytes(255, 'q')), {1, 9}), "zz", LMQRV_SAVE_ID_NOT_FOUND},
    };
    int i = 0;
    for (const auto& c : cases) {
        const std::string name = "dmg" + std::to_string(i++) + ".sav";
        lmqtest::writeFile(path(name.c_str()), cat(kVersionTuple, c.tail));
        lmqSave_free(&save);
        ASSERT_EQ(lmqSave_getNew(&save), LMQRV_OK);
        // The bind has to succeed, because the damage lies behind an intact version tuple. It
        // comes to light when a search walks over it.
        ASSERT_EQ(bind(name.c_str()), LMQRV_OK) << c.what;
        EXPECT_EQ(lmqSave_findId(save, c.id, (int)strlen(c.id)), c.want) << c.what;
        // Whichever code is returned, no half-read tuple may stay current, or a later call could
        // take its lengths for valid ones.
        EXPECT_EQ(save->curTuple.idLen, 0) << c.what;
    }
}

TEST_F(Save, DamagedDataLengthsNeverOverrunTheBuffer) {
    // "bk" claims 200 bytes: more than any caller's 127-byte buffer.
    lmqtest::writeFile(path("big.sav"), cat(kVersionTuple, cat({2, 'b', 'k', 200}, Bytes(200, 0x55))));
    ASSERT_EQ(bind("big.sav"), LMQRV_OK);
    unsigned char buf[LMQ_SAVE_MAX_LEN + 16];
    // The pattern differs from the 0x55 of the file's data, and the 16 extra bytes would show a
    // write past the allowed length.
    memset(buf, 0xEE, sizeof(buf));
    int n = -1;
    // The stored length is checked before any copying, so both the count and the whole buffer keep
    // their old contents.
    EXPECT_EQ(lmqSave_readData(buf, &n, save, "bk", 2), LMQRV_SAVE_DATA_TOO_LONG);
    EXPECT_EQ(n, -1);
    for (unsigned char b : buf) ASSERT_EQ(b, 0xEE);

    // Data cut short by the end of the file.
    lmqSave_free(&save);
    ASSERT_EQ(lmqSave_getNew(&save), LMQRV_OK);
    // s claims 10 data bytes and 8 are left. The bytes 1, 'i', 4, 7, 7 look like another tuple but
    // fall within the claimed data of s.
    lmqtest::writeFile(path("short.sav"), cat(kVersionTuple, {1, 's', 10, 1, 2, 3, 1, 'i', 4, 7, 7}));
    ASSERT_EQ(bind("short.sav"), LMQRV_OK);
    EXPECT_EQ(lmqSave_readData(buf, &n, save, "s", 1), LMQRV_INTERNAL_ERROR);
    lmqSave_free(&save);
    ASSERT_EQ(lmqSave_getNew(&save), LMQRV_OK);
    // i claims four bytes and has two. Reading it as an integer gives READ_ERROR, while the block
    // read of cut data above gives INTERNAL_ERROR.
    lmqtest::writeFile(path("short2.sav"), cat(kVersionTuple, {1, 'i', 4, 7, 7}));
    ASSERT_EQ(bind("short2.sav"), LMQRV_OK);
    int v = 0;
    EXPECT_EQ(read(&v, "i"), LMQRV_READ_ERROR);
}

// Lines name the operation that was called: the search's are findId's, the
// shared checks and steps are their caller's, appending the ID is writeID's.
TEST_F(Save, LinesNameTheCalledOperation) {
    ASSERT_EQ(bind("n.sav"), LMQRV_OK);
    const unsigned char two[2] = {1, 2};
    ASSERT_EQ(lmqSave_writeData(save, "blk", 3, two, 2), LMQRV_OK);
    // This call and the next two fail on purpose, each in a different operation. Their order is
    // the order expected in asserts at the end.
    EXPECT_EQ(write("blk", 1), LMQRV_SAVE_INVALID_DATA_LEN);
    EXPECT_EQ(lmqSave_findId(save, "x", 0), LMQRV_ARGUMENTS_BAD);
    int v = 0;
    EXPECT_EQ(lmqSave_read(&v, save, "x", 128), LMQRV_SAVE_ID_TOO_LONG);
    const std::set<std::string> operations = {"lmqSave_bind",   "lmqSave_findId", "lmqSave_write",
                                              "lmqSave_read",   "lmqSave_writeData", "lmqSave_writeID"};
    std::vector<std::pair<std::string, std::string>> lines = saveLines();
    // Without a minimum number of lines, a log that could not be read or parsed would let the loop
    // below pass without checking anything.
    ASSERT_GE(lines.size(), 20u);
    std::vector<std::string> asserts;
    for (const auto& l : lines) {
        EXPECT_TRUE(operations.count(l.first)) << l.first << ": " << l.second;
        if (l.second.rfind("Assert failed", 0) == 0) asserts.push_back(l.first);
        // Only findId is called directly just once here; the other searches are started by the
        // writes, and their lines must still carry findId's name.
        if (l.second.rfind("Searching tuple", 0) == 0) {
            EXPECT_EQ(l.first, "lmqSave_findId");
        }
        if (l.second.rfind("Creating a new file", 0) == 0) {
            EXPECT_EQ(l.first, "lmqSave_bind");
        }
    }
    EXPECT_EQ(asserts, (std::vector<std::string>{"lmqSave_write", "lmqSave_findId", "lmqSave_read"}));
}

// A failure while creating the file is logged once, by bind.
TEST_F(Save, AFailedCreationIsLoggedOnce) {
    // A directory under the file's name makes it impossible to open or create the save there,
    // whatever the contents of the user directory.
    ASSERT_EQ(mkdir(path("dir.sav").c_str(), 0700), 0);
    EXPECT_EQ(bind("dir.sav"), LMQRV_FILE_NOT_FOUND);
    std::vector<std::pair<std::string, std::string>> asserts;
    for (const auto& l : saveLines())
        if (l.second.rfind("Assert failed", 0) == 0) asserts.push_back(l);
    // This stops the test if the count is wrong, so that asserts[0] below is not read from an
    // empty list.
    ASSERT_EQ(asserts.size(), 1u);
    EXPECT_EQ(asserts[0].first, "lmqSave_bind");
}

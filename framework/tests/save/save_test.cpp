// Save files: the byte layout on disk, in-place rewrites, the circular
// lookup, argument and length checks, and damaged files.
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include <Lumaq/core/lmqFile_bkend.h>
#include <Lumaq/lmqSave.h>
#include <Lumaq/lumaq.h>

#include "lmqTest.h"

// Faults at the C library's file calls. This binary's own definitions of
// fflush, fclose, fsync and rename come first in the lookup, so the save
// code's calls reach them; unless a plan is armed for the watched file (or
// its ".tmp" beside it) they pass straight on.
namespace faults {

enum class Act { none, killBefore, killAfter, fail };
struct Plan {
    const char* call = nullptr;
    Act act = Act::none;
    std::string file;  // base name of the watched save file
};
Plan plan;

bool isWatched(const char* path) {
    if (!path || plan.act == Act::none) return false;
    const char* base = strrchr(path, '/');
    base = base ? base + 1 : path;
    return plan.file == base || plan.file + ".tmp" == base;
}

bool fdWatched(int fd) {
    if (plan.act == Act::none) return false;
    char link[64];
    char target[4096];
    snprintf(link, sizeof(link), "/proc/self/fd/%d", fd);
    ssize_t n = readlink(link, target, sizeof(target) - 1);
    if (n <= 0) return false;
    target[n] = '\0';
    return isWatched(target);
}

// The planned act when `call` reaches a watched file: a kill before the
// call ends the process at once; a failure is reported as EIO.
bool before(const char* call, bool watched) {
    if (!watched || !plan.call || strcmp(plan.call, call) != 0) return false;
    if (plan.act == Act::killBefore) kill(getpid(), SIGKILL);
    if (plan.act != Act::fail) return false;
    errno = EIO;
    return true;
}

void after(const char* call, bool watched) {
    if (watched && plan.call && strcmp(plan.call, call) == 0 && plan.act == Act::killAfter) kill(getpid(), SIGKILL);
}

template <typename F>
F next(const char* name) {
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

}  // namespace faults

// Tests build with hidden symbols: these must reach the dynamic table.
#define FAULT_EXPORT __attribute__((visibility("default")))

extern "C" FAULT_EXPORT int fflush(FILE* fp) {
    static auto real = faults::next<int (*)(FILE*)>("fflush");
    bool watched = fp && faults::fdWatched(fileno(fp));
    if (faults::before("fflush", watched)) return EOF;
    int rv = real(fp);
    faults::after("fflush", watched);
    return rv;
}

extern "C" FAULT_EXPORT int fclose(FILE* fp) {
    static auto real = faults::next<int (*)(FILE*)>("fclose");
    bool watched = fp && faults::fdWatched(fileno(fp));
    bool failed = faults::before("fclose", watched);
    int rv = real(fp);  // a failing close still releases the stream
    return failed ? EOF : rv;
}

extern "C" FAULT_EXPORT int fsync(int fd) {
    static auto real = faults::next<int (*)(int)>("fsync");
    bool watched = faults::fdWatched(fd);
    if (faults::before("fsync", watched)) return -1;
    int rv = real(fd);
    faults::after("fsync", watched);
    return rv;
}

extern "C" FAULT_EXPORT int rename(const char* from, const char* to) {
    static auto real = faults::next<int (*)(const char*, const char*)>("rename");
    bool watched = faults::isWatched(to);
    if (faults::before("rename", watched)) return -1;
    int rv = real(from, to);
    faults::after("rename", watched);
    return rv;
}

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
        Bytes tail;  // bytes after the version tuple
        const char* id;
        lmqRV want;
    } cases[] = {
        {"header cut after the ID", {5, 'a', 'b'}, "zz", LMQRV_FILE_EOF_REACHED},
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
        ASSERT_EQ(bind(name.c_str()), LMQRV_OK) << c.what;
        EXPECT_EQ(lmqSave_findId(save, c.id, (int)strlen(c.id)), c.want) << c.what;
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
    ASSERT_EQ(mkdir(path("dir.sav").c_str(), 0700), 0);
    EXPECT_EQ(bind("dir.sav"), LMQRV_FILE_NOT_FOUND);
    struct stat st;
    EXPECT_EQ(stat(path("dir.sav").c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_NE(access(path("dir.sav.tmp").c_str(), F_OK), 0);
    std::vector<std::pair<std::string, std::string>> asserts;
    for (const auto& l : saveLines())
        if (l.second.rfind("Assert failed", 0) == 0) asserts.push_back(l);
    ASSERT_EQ(asserts.size(), 1u);
    EXPECT_EQ(asserts[0].first, "lmqSave_bind");
}

namespace {

// The file of the damaged-file cases: the version, "a" and "b".
const Bytes kAB = cat(kVersionTuple, {1, 'a', 4, 0x11, 0x22, 0x33, 0x44, 1, 'b', 4, 0x55, 0x66, 0x77, 0x88});
const int kAValue = 0x44332211;

Bytes cut(const Bytes& b, size_t n) { return Bytes(b.begin(), b.begin() + (long)n); }

}  // namespace

// A tuple with an empty ID (no caller can write one) is passed over like any
// other: the tuples behind it stay readable from every position, so a write
// never reports a value stored where a new bind cannot find it.
TEST_F(Save, AnEmptyIdHidesNoTuple) {
    const Bytes a = {1, 'a', 4, 0x11, 0x22, 0x33, 0x44};
    const Bytes empty = {0, 2, 9, 9};
    struct Case {
        const char* what;
        Bytes file;
    } cases[] = {
        {"after the version tuple", cat(cat(a, kVersionTuple), empty)},
        {"before the last tuple", cat(cat(kVersionTuple, empty), a)},
        {"last", cat(cat(kVersionTuple, a), empty)},
    };
    int i = 0;
    for (const auto& c : cases) {
        const std::string name = "empty" + std::to_string(i++) + ".sav";
        lmqtest::writeFile(path(name.c_str()), c.file);
        rebind(name.c_str());
        int v = 0;
        EXPECT_EQ(lmqSave_findId(save, "zz", 2), LMQRV_SAVE_ID_NOT_FOUND) << c.what;
        ASSERT_EQ(read(&v, "a"), LMQRV_OK) << c.what;
        EXPECT_EQ(v, 0x44332211) << c.what;
        ASSERT_EQ(write("new", 8), LMQRV_OK) << c.what;
        ASSERT_EQ(write("a", 7), LMQRV_OK) << c.what;
        rebind(name.c_str());
        EXPECT_EQ(read(&v, "new"), LMQRV_OK) << c.what;
        EXPECT_EQ(v, 8) << c.what;
        EXPECT_EQ(read(&v, "a"), LMQRV_OK) << c.what;
        EXPECT_EQ(v, 7) << c.what;
        EXPECT_EQ(lmqtest::readFile(path(name.c_str())).size(), c.file.size() + 9) << c.what;  // "new" appended once
    }
}

// A search that fails inside a torn last tuple goes back to the tuple
// boundary it started from (no tuple is current), so the next search reads
// headers again, not data bytes.
TEST_F(Save, AFailedSearchLeavesThePositionWhereItStarted) {
    const Bytes file = cat(kAB, {5, 'a', 'b'});  // the last header is cut
    lmqtest::writeFile(path("torn.sav"), file);
    rebind("torn.sav");
    int v = 0;
    ASSERT_EQ(read(&v, "a"), LMQRV_OK);
    const int start = filePos() + 4;  // the search for the next ID starts behind "a"'s data
    for (int attempt = 0; attempt < 3; attempt++) {
        EXPECT_EQ(lmqSave_findId(save, "zz", 2), LMQRV_FILE_EOF_REACHED) << attempt;
        EXPECT_EQ(save->curTuple.idLen, 0) << attempt;
        EXPECT_EQ(filePos(), start) << attempt;
    }
    EXPECT_EQ(read(&v, "b"), LMQRV_OK);
    EXPECT_EQ(v, (int)0x88776655);
}

// Damaged last tuples, as a crash in the middle of an append leaves them.
// Reads keep their codes; a write of "b" itself lands on b's data, and a
// write of a new ID goes right after the last whole tuple, so a new bind
// finds both it and everything before it.
TEST_F(Save, DamagedLastTuples) {
    struct Case {
        const char* what;
        Bytes file;
        lmqRV readB;       // lmqSave_read of "b"
        lmqRV readDataB;   // lmqSave_readData of "b"
        lmqRV writeB;      // lmqSave_write of "b"
        lmqRV bAfterC;     // a new bind reading "b" after "c" was written
    } cases[] = {
        {"whole file", kAB, LMQRV_OK, LMQRV_OK, LMQRV_OK, LMQRV_OK},
        {"cut at 20: b gone", cut(kAB, 20), LMQRV_SAVE_ID_NOT_FOUND, LMQRV_SAVE_ID_NOT_FOUND, LMQRV_OK,
         LMQRV_SAVE_ID_NOT_FOUND},
        {"cut at 21: b's ID length only", cut(kAB, 21), LMQRV_FILE_EOF_REACHED, LMQRV_FILE_EOF_REACHED, LMQRV_OK,
         LMQRV_SAVE_ID_NOT_FOUND},
        {"cut at 22: no data length", cut(kAB, 22), LMQRV_FILE_EOF_REACHED, LMQRV_FILE_EOF_REACHED, LMQRV_OK,
         LMQRV_SAVE_ID_NOT_FOUND},
        {"cut at 23: no data", cut(kAB, 23), LMQRV_READ_ERROR, LMQRV_FILE_EOF_REACHED, LMQRV_OK,
         LMQRV_SAVE_ID_NOT_FOUND},
        {"cut at 25: half the data", cut(kAB, 25), LMQRV_READ_ERROR, LMQRV_INTERNAL_ERROR, LMQRV_OK,
         LMQRV_SAVE_ID_NOT_FOUND},
        {"cut at 26: one byte short", cut(kAB, 26), LMQRV_READ_ERROR, LMQRV_INTERNAL_ERROR, LMQRV_OK,
         LMQRV_SAVE_ID_NOT_FOUND},
        {"declares 127, holds 2", cat(cut(kAB, 22), {127, 1, 2}), LMQRV_SAVE_INVALID_DATA_LEN,
         LMQRV_INTERNAL_ERROR, LMQRV_SAVE_INVALID_DATA_LEN, LMQRV_SAVE_ID_NOT_FOUND},
        {"declares 200, holds 3", cat(cut(kAB, 22), {200, 1, 2, 3}), LMQRV_SAVE_INVALID_DATA_LEN,
         LMQRV_SAVE_DATA_TOO_LONG, LMQRV_SAVE_INVALID_DATA_LEN, LMQRV_SAVE_ID_NOT_FOUND},
    };
    int i = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int v = 0;
        unsigned char buf[LMQ_SAVE_MAX_LEN];
        int n = 0;

        // The same ID again: a failed read leaves the position at b's data.
        const std::string same = "same" + std::to_string(i) + ".sav";
        lmqtest::writeFile(path(same.c_str()), c.file);
        rebind(same.c_str());
        EXPECT_EQ(read(&v, "b"), c.readB);
        EXPECT_EQ(write("b", 0x0A0B0C0D), c.writeB);
        rebind(same.c_str());
        ASSERT_EQ(read(&v, "a"), LMQRV_OK);
        EXPECT_EQ(v, kAValue);
        if (c.writeB == LMQRV_OK) {
            ASSERT_EQ(read(&v, "b"), LMQRV_OK);
            EXPECT_EQ(v, 0x0A0B0C0D);
        }

        // A new ID: appended after the last whole tuple.
        const std::string other = "new" + std::to_string(i++) + ".sav";
        lmqtest::writeFile(path(other.c_str()), c.file);
        rebind(other.c_str());
        EXPECT_EQ(lmqSave_readData(buf, &n, save, "b", 1), c.readDataB);
        const size_t cuts = countLog("Cutting a torn tuple off at 20 (file size " + std::to_string(c.file.size()) + ")");
        ASSERT_EQ(write("c", 0x01020304), LMQRV_OK);
        // A torn tail is cut off once, with a line saying where.
        const bool torn = c.file.size() > 20 && c.file != kAB;
        EXPECT_EQ(countLog("Cutting a torn tuple off at 20 (file size " + std::to_string(c.file.size()) + ")") - cuts,
                  torn ? 1u : 0u);
        EXPECT_EQ(lmqtest::readFile(path(other.c_str())),
                  cat(torn ? cut(kAB, 20) : c.file, {1, 'c', 4, 0x04, 0x03, 0x02, 0x01}));
        ASSERT_EQ(read(&v, "c"), LMQRV_OK);
        EXPECT_EQ(v, 0x01020304);
        rebind(other.c_str());
        ASSERT_EQ(read(&v, "c"), LMQRV_OK);
        EXPECT_EQ(v, 0x01020304);
        ASSERT_EQ(read(&v, "a"), LMQRV_OK);
        EXPECT_EQ(v, kAValue);
        EXPECT_EQ(read(&v, "b"), c.bAfterC);
    }
}

// Cut at every offset after the version tuple: what came before the cut
// stays readable, and a new ID written then is found by a new bind.
TEST_F(Save, TruncatedAnywhereKeepsTheWholeTuples) {
    for (size_t at = kVersionTuple.size(); at <= kAB.size(); at++) {
        SCOPED_TRACE("cut at " + std::to_string(at));
        const std::string name = "t" + std::to_string(at) + ".sav";
        lmqtest::writeFile(path(name.c_str()), cut(kAB, at));
        rebind(name.c_str());
        ASSERT_EQ(write("new", -5), LMQRV_OK);
        rebind(name.c_str());
        int v = 0;
        ASSERT_EQ(read(&v, "new"), LMQRV_OK);
        EXPECT_EQ(v, -5);
        if (at >= 20) {
            ASSERT_EQ(read(&v, "a"), LMQRV_OK);
            EXPECT_EQ(v, kAValue);
        }
        EXPECT_EQ(read(&v, "lmqSave"), LMQRV_OK);
    }
}

// Files a bind cannot use keep their bytes: empty, cut inside the version,
// garbage, or a file this process may not open.
TEST_F(Save, UnusableFilesAreLeftAsTheyAre) {
    Bytes garbage(1 << 20);
    uint32_t x = 12345;
    for (auto& b : garbage) b = (unsigned char)((x = x * 1103515245u + 12345u) >> 24);
    struct Case {
        std::string what;
        Bytes file;
    };
    std::vector<Case> cases = {{"empty", {}}, {"1 MiB of garbage", garbage}};
    for (size_t at = 1; at < kVersionTuple.size(); at++) cases.push_back({"version cut at " + std::to_string(at), cut(kAB, at)});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        lmqtest::writeFile(path("bad.sav"), c.file);
        lmqSave_free(&save);
        ASSERT_EQ(lmqSave_getNew(&save), LMQRV_OK);
        EXPECT_NE(bind("bad.sav"), LMQRV_OK);
        EXPECT_EQ(lmqSave_free(&save), LMQRV_OK);
        EXPECT_EQ(lmqtest::readFile(path("bad.sav")) == c.file, true);
        ASSERT_EQ(lmqSave_getNew(&save), LMQRV_OK);
    }
    // A file that cannot be opened for update is not replaced by a new one.
    if (geteuid() != 0) {
        lmqtest::writeFile(path("locked.sav"), kAB);
        ASSERT_EQ(chmod(path("locked.sav").c_str(), 0200), 0);
        EXPECT_EQ(bind("locked.sav"), LMQRV_FILE_NOT_FOUND);
        ASSERT_EQ(chmod(path("locked.sav").c_str(), 0600), 0);
        EXPECT_EQ(lmqtest::readFile(path("locked.sav")), kAB);
        lmqSave_free(&save);
        ASSERT_EQ(lmqSave_getNew(&save), LMQRV_OK);
    }
    // Nor is a link that points nowhere.
    ASSERT_EQ(symlink("nowhere.sav", path("dangling.sav").c_str()), 0);
    EXPECT_EQ(bind("dangling.sav"), LMQRV_FILE_NOT_FOUND);
    struct stat st;
    ASSERT_EQ(lstat(path("dangling.sav").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_NE(access(path("nowhere.sav").c_str(), F_OK), 0);
}

// Through a link, values go to the file it names, and erase replaces that
// file: the link stays a link.
TEST_F(Save, ALinkedSaveFileStaysLinked) {
    lmqtest::writeFile(path("real.sav"), kAB);
    ASSERT_EQ(symlink("real.sav", path("link.sav").c_str()), 0);
    ASSERT_EQ(bind("link.sav"), LMQRV_OK);
    int v = 0;
    ASSERT_EQ(read(&v, "a"), LMQRV_OK);
    EXPECT_EQ(v, kAValue);
    ASSERT_EQ(write("c", 3), LMQRV_OK);
    ASSERT_EQ(lmqSave_close(save), LMQRV_OK);
    EXPECT_EQ(lmqtest::readFile(path("real.sav")), cat(kAB, {1, 'c', 4, 3, 0, 0, 0}));
    rebind("link.sav");
    ASSERT_EQ(lmqSave_erase(save), LMQRV_OK);
    struct stat st;
    ASSERT_EQ(lstat(path("link.sav").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_EQ(lmqtest::readFile(path("real.sav")), kVersionTuple);
    EXPECT_EQ(read(&v, "a"), LMQRV_SAVE_ID_NOT_FOUND);
    ASSERT_EQ(write("d", 4), LMQRV_OK);
    EXPECT_EQ(lmqtest::readFile(path("real.sav")), cat(kVersionTuple, {1, 'd', 4, 4, 0, 0, 0}));
}

// A failed flush, sync, close or rename of the file being written is a
// write error (logged), never success; a new file then does not exist, an
// erased one keeps its bytes, and no temporary file is left behind.
TEST_F(Save, FailedFlushSyncCloseOrRenameIsAWriteError) {
    enum Op { create, erase, close, freeIt, cutTorn };
    struct Case {
        const char* what;
        Op op;
        const char* call;
    } cases[] = {
        {"create, flush fails", create, "fflush"}, {"create, sync fails", create, "fsync"},
        {"create, close fails", create, "fclose"}, {"create, rename fails", create, "rename"},
        {"erase, sync fails", erase, "fsync"},     {"erase, rename fails", erase, "rename"},
        {"close, flush fails", close, "fflush"},   {"close, sync fails", close, "fsync"},
        {"free, flush fails", freeIt, "fflush"},   {"free, close fails", freeIt, "fclose"},
        {"cutting a torn tuple, flush fails", cutTorn, "fflush"},
    };
    int i = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string name = "f" + std::to_string(i++) + ".sav";
        const Bytes before = c.op == cutTorn ? cat(kAB, {5, 'a', 'b'}) : kAB;
        if (c.op != create) lmqtest::writeFile(path(name.c_str()), before);
        lmqSave_free(&save);
        ASSERT_EQ(lmqSave_getNew(&save), LMQRV_OK);
        if (c.op != create) {
            ASSERT_EQ(bind(name.c_str()), LMQRV_OK);
            ASSERT_EQ(write("a", 7), LMQRV_OK);  // in place, still in the stream's buffer
        }
        const size_t asserts = countLog("Assert failed with code 120");
        faults::plan = {c.call, faults::Act::fail, name};
        lmqRV rv = c.op == create  ? bind(name.c_str())
                   : c.op == erase ? lmqSave_erase(save)
                   : c.op == close ? lmqSave_close(save)
                   : c.op == cutTorn ? write("new", 1)
                                   : lmqSave_free(&save);
        faults::plan = {};
        EXPECT_EQ(rv, LMQRV_FILE_WRITE_ERROR);
        // free returns its code without a line: the context's logger may be gone
        EXPECT_EQ(countLog("Assert failed with code 120") - asserts, c.op == freeIt ? 0u : 1u);
        EXPECT_NE(access(path((name + ".tmp").c_str()).c_str(), F_OK), 0);
        if (c.op == create) {
            EXPECT_NE(access(path(name.c_str()).c_str(), F_OK), 0);
        } else if (c.op == erase) {
            int v = 0;
            ASSERT_EQ(read(&v, "b"), LMQRV_OK) << "still bound to the old file";
            EXPECT_EQ(v, 0x88776655);
        }
        if (!save) {
            ASSERT_EQ(lmqSave_getNew(&save), LMQRV_OK);
        }
    }
}

// The creating and erasing steps, each killed in a child process at one of
// its steps: the file is then absent (created) or as before (erased) up to
// the rename, and the fresh 13 bytes from the rename on. Never a part.
TEST(SaveCrash, AKilledWriteLeavesTheOldFileOrTheNewOne) {
    struct Case {
        const char* what;
        bool erase;
        const char* call;
        faults::Act act;
        bool replaced;
    } cases[] = {
        {"create, killed at its flush", false, "fflush", faults::Act::killBefore, false},
        {"create, killed at its sync", false, "fsync", faults::Act::killBefore, false},
        {"create, killed at its close", false, "fclose", faults::Act::killBefore, false},
        {"create, killed before its rename", false, "rename", faults::Act::killBefore, false},
        {"create, killed after its rename", false, "rename", faults::Act::killAfter, true},
        {"erase, killed at its flush", true, "fflush", faults::Act::killBefore, false},
        {"erase, killed at its sync", true, "fsync", faults::Act::killBefore, false},
        {"erase, killed before its rename", true, "rename", faults::Act::killBefore, false},
        {"erase, killed after its rename", true, "rename", faults::Act::killAfter, true},
    };
    auto path = [](const std::string& name) { return lmqtest::userDir() + name; };
    int i = 0;
    std::vector<std::string> names;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string name = "crash" + std::to_string(i++) + ".sav";
        names.push_back(name);
        if (c.erase) lmqtest::writeFile(path(name), kAB);
        fflush(nullptr);
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            lmqCtx* ctx = nullptr;
            lmqSave* s = nullptr;
            if (lmq_getNew(&ctx) != LMQRV_OK || lmq_init(ctx, "organization", 12, "base", 4) != LMQRV_OK) _exit(2);
            lmqSave_getNew(&s);
            if (c.erase && lmqSave_bind(s, ctx, name.c_str(), (int)name.size()) != LMQRV_OK) _exit(3);
            faults::plan = {c.call, c.act, name};
            if (c.erase)
                lmqSave_erase(s);
            else
                lmqSave_bind(s, ctx, name.c_str(), (int)name.size());
            lmqSave_free(&s);  // pending bytes reach the file here at the latest
            _exit(0);
        }
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the step was never reached";
        if (c.replaced)
            EXPECT_EQ(lmqtest::readFile(path(name)), kVersionTuple);
        else if (c.erase)
            EXPECT_EQ(lmqtest::readFile(path(name)), kAB);
        else
            EXPECT_NE(access(path(name).c_str(), F_OK), 0);
    }
    // The next start binds every one of them, and leaves no temporary file.
    lmqCtx* ctx = nullptr;
    ASSERT_EQ(lmq_getNew(&ctx), LMQRV_OK);
    ASSERT_EQ(lmq_init(ctx, "organization", 12, "base", 4), LMQRV_OK);
    for (size_t k = 0; k < names.size(); k++) {
        SCOPED_TRACE(cases[k].what);
        lmqSave* s = nullptr;
        ASSERT_EQ(lmqSave_getNew(&s), LMQRV_OK);
        ASSERT_EQ(lmqSave_bind(s, ctx, names[k].c_str(), (int)names[k].size()), LMQRV_OK);
        EXPECT_EQ(s->version, 0x00010000);
        if (cases[k].erase) {
            ASSERT_EQ(lmqSave_erase(s), LMQRV_OK);
        }
        ASSERT_EQ(lmqSave_write(s, "x", 1, 9), LMQRV_OK);
        EXPECT_EQ(lmqSave_free(&s), LMQRV_OK);
        EXPECT_EQ(lmqtest::readFile(path(names[k])), cat(kVersionTuple, {1, 'x', 4, 9, 0, 0, 0}));
        EXPECT_NE(access(path(names[k] + ".tmp").c_str(), F_OK), 0);
    }
    lmq_free(&ctx);
}

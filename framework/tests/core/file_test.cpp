// Files: opening assets and per-user files, the position stack, the unread,
// word and byte I/O, and the read/write switching on one stream.
#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <cstring>
#include <string>
#include <vector>

#include <Lumaq/core/lmqFile_bkend.h>
#include <Lumaq/lumaq.h>

#include "lmqTest.h"

namespace {

// Drives one lmqFile object through its calls and compares the return codes, and in several tests
// the bytes on disk, with fixed expectations. SetUp initialises a context and makes a closed file
// object; a test then usually writes known content into the user directory and opens it through
// openLocal. The offset, the unread byte and the saved positions carry over from one check to the
// next, so the order of calls within a test matters. Since lmq_init succeeds once per process,
// each test needs a process of its own.
class File : public ::testing::Test {
protected:
    lmqCtx* ctx = nullptr;
    lmqFile* file = nullptr;

    void SetUp() override {
        lmq_getNew(&ctx);
        ASSERT_NE(ctx, nullptr);
        ASSERT_EQ(lmq_init(ctx, "organization", 12, "base", 4), LMQRV_OK);
        ASSERT_EQ(lmqFile_getNew(&file), LMQRV_OK);
    }
    // GoogleTest calls this even when an assertion stopped SetUp, so file may still be null here.
    // The file goes before the context it was opened through.
    void TearDown() override {
        if (file) lmqFile_free(&file);
        lmq_free(&ctx);
    }
    // A failed assertion in here returns from this helper only; the calling test carries on with a
    // closed file.
    void openLocal(const char* name, const char* mode) {
        ASSERT_EQ(lmqFile_openLocal(file, ctx, name, (int)strlen(name), mode), LMQRV_OK);
    }
    // Reads the file by its path and not through the open stream, so buffered writes have to be
    // flushed or closed before they show up.
    std::vector<unsigned char> localBytes(const char* name) { return lmqtest::readFile(lmqtest::userDir() + name); }
};

}  // namespace

// Every refused call must leave the file closed, or the next one would stop at the already-open
// check instead of its own.
TEST_F(File, OpenChecksComeInOrder) {
    EXPECT_EQ(lmqFile_openLocal(file, ctx, "x.bin", 5, nullptr), LMQRV_ARGUMENTS_BAD);
    EXPECT_EQ(lmqFile_openLocal(file, ctx, nullptr, 5, "wb"), LMQRV_ARGUMENTS_BAD);
    EXPECT_EQ(lmqFile_openLocal(file, ctx, "x.bin", 0, "wb"), LMQRV_ARGUMENTS_BAD);
    // This mode is refused with another code than a null mode, which counts as a bad argument.
    EXPECT_EQ(lmqFile_openLocal(file, ctx, "x.bin", 5, "w+bx"), LMQRV_INTERNAL_ERROR);
    EXPECT_EQ(lmqFile_isOpen(file), LMQRV_FALSE);
    EXPECT_EQ(lmqFile_openAsset(file, ctx, "missing.bmp", 11, 0), LMQRV_FILE_NOT_FOUND);
    EXPECT_EQ(lmqFile_isOpen(file), LMQRV_FALSE);
    char* path = nullptr;
    EXPECT_EQ(lmqFile_getPath(&path, file), LMQRV_FILE_NOT_OPEN);

    openLocal("x.bin", "wb");
    EXPECT_EQ(lmqFile_isOpen(file), LMQRV_TRUE);
    // The arguments are valid this time, so the open state alone causes the refusal, and the path
    // of the open file stays readable afterwards.
    EXPECT_EQ(lmqFile_openLocal(file, ctx, "x.bin", 5, "wb"), LMQRV_FILE_ALREADY_OPEN);
    ASSERT_EQ(lmqFile_getPath(&path, file), LMQRV_OK);
    EXPECT_EQ(std::string(path), lmqtest::userDir() + "x.bin");
}

TEST_F(File, AssetsOpenBesideTheExecutableAndThePathIsCutBack) {
    lmqtest::writeText(lmqtest::assetsDir() + "note.txt", "hi");
    // The name is bounded by its length: "note.txtGARBAGE" with 8 opens note.txt.
    ASSERT_EQ(lmqFile_openAsset(file, ctx, "note.txtGARBAGE", 8, 1), LMQRV_OK);
    char c = 0;
    ASSERT_EQ(lmqFile_readChar(&c, file), LMQRV_OK);
    EXPECT_EQ(c, 'h');
    // Opening an asset must not leave "assets/" on the context's binary path. The second check
    // searches the whole path, so the test needs a build directory without "assets" in its name.
    lmqString* bin = nullptr;
    ASSERT_EQ(lmq_getBinaryPath(&bin, ctx), LMQRV_OK);
    std::string dir(bin->self, (size_t)bin->len);
    EXPECT_EQ(dir + "assets/", lmqtest::assetsDir());
    EXPECT_EQ(dir.find("assets"), std::string::npos);
}

TEST_F(File, WordsAreLittleEndian) {
    openLocal("words.bin", "w+b");
    // 258 is 0x00000102 and gives the bytes 2, 1, 0, 0; -1 gives four bytes of 255; INT_MIN is
    // 0x80000000 and puts 0x80 last.
    ASSERT_EQ(lmqFile_writeWord(file, 258), LMQRV_OK);
    ASSERT_EQ(lmqFile_writeWord(file, -1), LMQRV_OK);
    ASSERT_EQ(lmqFile_writeWord(file, INT_MIN), LMQRV_OK);
    ASSERT_EQ(lmqFile_flush(file), LMQRV_OK);
    EXPECT_EQ(localBytes("words.bin"),
              (std::vector<unsigned char>{2, 1, 0, 0, 255, 255, 255, 255, 0, 0, 0, 0x80}));
    ASSERT_EQ(lmqFile_rewind(file), LMQRV_OK);
    int v = 0;
    ASSERT_EQ(lmqFile_readWord(&v, file), LMQRV_OK);
    EXPECT_EQ(v, 258);
    ASSERT_EQ(lmqFile_readWord(&v, file), LMQRV_OK);
    EXPECT_EQ(v, -1);
    ASSERT_EQ(lmqFile_readWord(&v, file), LMQRV_OK);
    EXPECT_EQ(v, INT_MIN);
}

TEST_F(File, ShortReadsAtTheEnd) {
    lmqtest::writeFile(lmqtest::userDir() + "six.bin", {1, 2, 3, 4, 5, 6});
    openLocal("six.bin", "rb");
    int v = 0, pos = -1, size = -1;
    ASSERT_EQ(lmqFile_readWord(&v, file), LMQRV_OK);
    // Only the bytes 5 and 6 are left for a four-byte word. The read fails but still consumes
    // them, which is why the position is 6 and not 4.
    EXPECT_EQ(lmqFile_readWord(&v, file), LMQRV_READ_ERROR);
    ASSERT_EQ(lmqFile_getPos(&pos, file), LMQRV_OK);
    EXPECT_EQ(pos, 6);

    ASSERT_EQ(lmqFile_rewind(file), LMQRV_OK);
    // Seek counts from the current position, so the rewind has to come first: from 6 it would land
    // on 9 instead of 3.
    ASSERT_EQ(lmqFile_seek(file, 3), LMQRV_OK);
    unsigned char buf[10];
    int got = -1;
    // A partial read counts as success: from offset 3 it delivers 4, 5 and 6 and reports 3. End of
    // file is returned only once nothing could be read.
    ASSERT_EQ(lmqFile_readBytes(buf, &got, file, 10), LMQRV_OK);
    EXPECT_EQ(got, 3);
    EXPECT_EQ(buf[0], 4);
    EXPECT_EQ(lmqFile_readBytes(buf, &got, file, 10), LMQRV_FILE_EOF_REACHED);
    EXPECT_EQ(got, 0);
    EXPECT_EQ(lmqFile_didFinish(file), LMQRV_TRUE);
    // A negative count is refused before the end of the file matters, while a count of 0 at the
    // end reports the end.
    EXPECT_EQ(lmqFile_readBytes(buf, &got, file, -1), LMQRV_ARGUMENTS_BAD);
    EXPECT_EQ(lmqFile_readBytes(buf, &got, file, 0), LMQRV_FILE_EOF_REACHED);

    ASSERT_EQ(lmqFile_getSize(&size, file), LMQRV_OK);
    EXPECT_EQ(size, 6);
}

TEST_F(File, UnreadOnlyRightAfterARead) {
    lmqtest::writeFile(lmqtest::userDir() + "ab.bin", {'a', 'b'});
    openLocal("ab.bin", "r+b");
    char c = 0;
    EXPECT_EQ(lmqFile_unreadChar(file), LMQRV_FILE_CANT_UNREAD);
    ASSERT_EQ(lmqFile_readChar(&c, file), LMQRV_OK);
    // Only one byte can be put back, so a second unread without a read in between fails and the
    // next read returns 'a' again.
    ASSERT_EQ(lmqFile_unreadChar(file), LMQRV_OK);
    EXPECT_EQ(lmqFile_unreadChar(file), LMQRV_FILE_CANT_UNREAD);
    ASSERT_EQ(lmqFile_readChar(&c, file), LMQRV_OK);
    EXPECT_EQ(c, 'a');

    // Anything that moves the stream or writes to it forgets the byte.
    const struct {
        const char* what;
        // Returns LMQRV_OK when the step went as intended, so the loop can assert one value for
        // all rows.
        lmqRV (*move)(lmqFile*);
    } movers[] = {
        {"seek", [](lmqFile* f) { return lmqFile_seek(f, 0); }},
        {"rewind", [](lmqFile* f) { return lmqFile_rewind(f); }},
        {"write", [](lmqFile* f) { return lmqFile_writeChar(f, 'z'); }},
        {"short word read", [](lmqFile* f) {
             // After the loop's one-byte read a two-byte file has one byte left, so the word read
             // is meant to fail. That failure is turned into OK and other results pass through.
             int word = 0;
             lmqRV rv = lmqFile_readWord(&word, f);
             return rv == LMQRV_READ_ERROR ? LMQRV_OK : rv;
         }},
        {"pop", [](lmqFile* f) {
             // Push and pop bring the stream back to the same offset, 1, yet the byte is
             // forgotten: the pop itself counts, not the distance moved.
             lmqRV rv = lmqFile_pushPos(f);
             return rv == LMQRV_OK ? lmqFile_popPos(f) : rv;
         }},
    };
    for (const auto& m : movers) {
        // Each round starts from offset 0 with a fresh read, so a refused unread can only come
        // from the step under test.
        ASSERT_EQ(lmqFile_rewind(file), LMQRV_OK);
        ASSERT_EQ(lmqFile_readChar(&c, file), LMQRV_OK) << m.what;
        ASSERT_EQ(m.move(file), LMQRV_OK) << m.what;
        EXPECT_EQ(lmqFile_unreadChar(file), LMQRV_FILE_CANT_UNREAD) << m.what;
    }

    // The last row left the offset at 1, so this moves to 11, beyond the two bytes. A read that
    // hits the end stores nothing to put back.
    ASSERT_EQ(lmqFile_seek(file, 10), LMQRV_OK);
    EXPECT_EQ(lmqFile_readChar(&c, file), LMQRV_FILE_EOF_REACHED);
    EXPECT_EQ(lmqFile_unreadChar(file), LMQRV_FILE_CANT_UNREAD);
}

TEST_F(File, PositionStackHoldsFour) {
    // Each byte is its offset plus 10, so a read value tells where the stream stood.
    lmqtest::writeFile(lmqtest::userDir() + "p.bin", {10, 11, 12, 13, 14, 15});
    openLocal("p.bin", "rb");
    int left = -1, pos = -1, size = -1;
    char c = 0;
    EXPECT_EQ(lmqFile_popPos(file), LMQRV_FILE_STACK_EMPTY);
    // Dropping the newest entry of an empty stack is accepted, unlike popping it.
    EXPECT_EQ(lmqFile_clearLastPosStack(file), LMQRV_OK);
    ASSERT_EQ(lmqFile_getPosStackLeft(&left, file), LMQRV_OK);
    EXPECT_EQ(left, 4);
    // Saves the offsets 0, 1, 2 and 3 and leaves the stream at 4.
    for (int i = 0; i < 4; i++) {
        ASSERT_EQ(lmqFile_pushPos(file), LMQRV_OK);
        ASSERT_EQ(lmqFile_readChar(&c, file), LMQRV_OK);
    }
    ASSERT_EQ(lmqFile_getPosStackLeft(&left, file), LMQRV_OK);
    EXPECT_EQ(left, 0);
    EXPECT_EQ(lmqFile_pushPos(file), LMQRV_FILE_MAX_STACK_POS);
    // Size needs a free slot: refused, and the file is rewound.
    EXPECT_EQ(lmqFile_getSize(&size, file), LMQRV_FILE_MAX_STACK_POS);
    ASSERT_EQ(lmqFile_getPos(&pos, file), LMQRV_OK);
    EXPECT_EQ(pos, 0);

    ASSERT_EQ(lmqFile_popPos(file), LMQRV_OK);  // newest: before the 4th read
    ASSERT_EQ(lmqFile_readChar(&c, file), LMQRV_OK);
    EXPECT_EQ(c, 13);
    // The stack holds 0, 1 and 2 here. Dropping 2 leaves 1 on top, so the next pop leads to the
    // byte 11.
    ASSERT_EQ(lmqFile_clearLastPosStack(file), LMQRV_OK);
    ASSERT_EQ(lmqFile_popPos(file), LMQRV_OK);  // oldest but one: before the 2nd read
    ASSERT_EQ(lmqFile_readChar(&c, file), LMQRV_OK);
    EXPECT_EQ(c, 11);
    // Offset 0 is still saved at this point, so the refused pop shows that clearing removed it.
    // The stream stays at 2, which the size query below must preserve.
    ASSERT_EQ(lmqFile_clearPosStack(file), LMQRV_OK);
    EXPECT_EQ(lmqFile_popPos(file), LMQRV_FILE_STACK_EMPTY);

    // Size keeps the position and leaves the stack as it was.
    ASSERT_EQ(lmqFile_getSize(&size, file), LMQRV_OK);
    EXPECT_EQ(size, 6);
    ASSERT_EQ(lmqFile_getPos(&pos, file), LMQRV_OK);
    EXPECT_EQ(pos, 2);
    ASSERT_EQ(lmqFile_getPosStackLeft(&left, file), LMQRV_OK);
    EXPECT_EQ(left, 4);
}

TEST_F(File, WritesAfterReadsLandWhereTheReadsStopped) {
    lmqtest::writeFile(lmqtest::userDir() + "rw.bin", {'a', 'b', 'c', 'd'});
    openLocal("rw.bin", "r+b");
    char c = 0;
    ASSERT_EQ(lmqFile_readChar(&c, file), LMQRV_OK);
    ASSERT_EQ(lmqFile_readChar(&c, file), LMQRV_OK);
    // C streams need a reposition or flush between reading and writing. The write must land on
    // offset 2, replacing 'c', and the following read must continue at 3 with 'd'.
    ASSERT_EQ(lmqFile_writeChar(file, 'X'), LMQRV_OK);
    ASSERT_EQ(lmqFile_readChar(&c, file), LMQRV_OK);
    EXPECT_EQ(c, 'd');
    ASSERT_EQ(lmqFile_close(file), LMQRV_OK);
    EXPECT_EQ(localBytes("rw.bin"), (std::vector<unsigned char>{'a', 'b', 'X', 'd'}));
    EXPECT_EQ(lmqFile_close(file), LMQRV_FILE_NOT_OPEN);
}

TEST_F(File, EraseEmptiesTheFileAndReopensInItsMode) {
    lmqtest::writeFile(lmqtest::userDir() + "e.bin", {1, 2, 3, 4, 5});
    openLocal("e.bin", "r+b");
    char c = 0;
    // The read and the push leave an unread byte and a saved position behind, so the refusals
    // after the erase show that both were dropped.
    ASSERT_EQ(lmqFile_readChar(&c, file), LMQRV_OK);
    ASSERT_EQ(lmqFile_pushPos(file), LMQRV_OK);
    ASSERT_EQ(lmqFile_erase(file), LMQRV_OK);
    EXPECT_EQ(lmqFile_isOpen(file), LMQRV_TRUE);
    EXPECT_TRUE(localBytes("e.bin").empty());
    // Positions and the unread byte of the closed stream are gone.
    EXPECT_EQ(lmqFile_popPos(file), LMQRV_FILE_STACK_EMPTY);
    EXPECT_EQ(lmqFile_unreadChar(file), LMQRV_FILE_CANT_UNREAD);
    ASSERT_EQ(lmqFile_writeWord(file, 7), LMQRV_OK);  // "r+b" still writes
    ASSERT_EQ(lmqFile_rewind(file), LMQRV_OK);
    int v = 0;
    ASSERT_EQ(lmqFile_readWord(&v, file), LMQRV_OK);
    EXPECT_EQ(v, 7);
}

TEST_F(File, BadCountsAndClosedStreams) {
    unsigned char b[4] = {0};
    int n = 0;
    char c = 0;
    EXPECT_EQ(lmqFile_writeBytes(file, b, 1), LMQRV_FILE_NOT_OPEN);
    EXPECT_EQ(lmqFile_readChar(&c, file), LMQRV_FILE_NOT_OPEN);
    EXPECT_EQ(lmqFile_getSize(&n, file), LMQRV_FILE_NOT_OPEN);
    EXPECT_EQ(lmqFile_pushPos(file), LMQRV_FILE_NOT_OPEN);
    // The file is closed here as well, so this code shows that arguments are checked before the
    // open state.
    EXPECT_EQ(lmqFile_readChar(nullptr, file), LMQRV_ARGUMENTS_BAD);
    openLocal("w.bin", "wb");
    EXPECT_EQ(lmqFile_writeBytes(file, b, 0), LMQRV_ARGUMENTS_BAD);
    EXPECT_EQ(lmqFile_writeBytes(file, b, -4), LMQRV_ARGUMENTS_BAD);
    EXPECT_EQ(lmqFile_writeBytes(file, nullptr, 4), LMQRV_ARGUMENTS_BAD);
    EXPECT_EQ(lmqFile_isOpen(file), LMQRV_TRUE);
    lmqFile* none = nullptr;
    EXPECT_EQ(lmqFile_free(&none), LMQRV_ARGUMENTS_BAD);
    EXPECT_EQ(lmqFile_isOpen(nullptr), LMQRV_ARGUMENTS_BAD);
}

TEST_F(File, SizesBeyondIntAreRefusedNotWrapped) {
    const std::string path = lmqtest::userDir() + "big.bin";
    lmqtest::writeFile(path, {1});
    // 3 GiB is 3221225472 bytes, above the INT_MAX of 2147483647 that an int result can hold.
    std::filesystem::resize_file(path, 3ull << 30);  // sparse: nothing is written
    openLocal("big.bin", "rb");
    // Moves off offset 0 so that the rewind done by the failed size query can be seen.
    ASSERT_EQ(lmqFile_seek(file, 1), LMQRV_OK);
    int size = 123, pos = -1, left = -1;
    EXPECT_EQ(lmqFile_getSize(&size, file), LMQRV_INTERNAL_ERROR);
    EXPECT_EQ(size, 123);
    // The failed query rewound the file and took its saved position back.
    ASSERT_EQ(lmqFile_getPos(&pos, file), LMQRV_OK);
    EXPECT_EQ(pos, 0);
    ASSERT_EQ(lmqFile_getPosStackLeft(&left, file), LMQRV_OK);
    EXPECT_EQ(left, 4);
    // One int offset cannot pass INT_MAX, but two relative seeks reach 2147483657. That lies
    // inside the file, yet the position no longer fits the result.
    ASSERT_EQ(lmqFile_seek(file, INT_MAX), LMQRV_OK);
    ASSERT_EQ(lmqFile_seek(file, 10), LMQRV_OK);
    EXPECT_EQ(lmqFile_getPos(&pos, file), LMQRV_INTERNAL_ERROR);
}

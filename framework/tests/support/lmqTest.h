/*
 * Test support: each test process runs with its own fresh XDG_DATA_HOME, so
 * "game.log" and save files land in a directory nobody else touches.
 */
#ifndef LMQ_TEST_H
#define LMQ_TEST_H

#include <string>
#include <vector>

namespace lmqtest {

/* The fresh XDG_DATA_HOME of this process. */
const std::string& dataHome();
/* Per-user directory of organisation "organization", title "base". */
std::string userDir();
/* The "assets/" folder beside the test binary (created on demand). */
std::string assetsDir();
/* Whole file as bytes; empty when it cannot be read. */
std::vector<unsigned char> readFile(const std::string& path);
std::string readText(const std::string& path);
void writeFile(const std::string& path, const std::vector<unsigned char>& bytes);
void writeText(const std::string& path, const std::string& text);
/* Lines of a file without their "\n"; the date-time prefix is cut when asked. */
std::vector<std::string> readLines(const std::string& path, bool cutTime);

/* One line of this process's "game.log" as the debug library writes it:
   "[file - function (line)] - text". Lines of another shape keep only text. */
struct LogLine {
    std::string file;
    std::string func;
    std::string text;
};
std::vector<LogLine> logLines();

}  // namespace lmqtest

#endif

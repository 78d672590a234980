/*
 * Gives tests a data directory of their own, the shared assets folder, and whole-file reads and
 * writes. The first dataHome() call creates the directory and sets XDG_DATA_HOME, so it has to run
 * before code that looks that variable up. Log parsing runs from readFile through readText and
 * readLines to logLines.
 */
#include "lmqTest.h"

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <unistd.h>

namespace lmqtest {

const std::string& dataHome() {
    // The static initializer runs once per process, so later calls return the same directory.
    static const std::string home = [] {
        char tmpl[] = "/tmp/lmqtest.XXXXXX";
        const char* dir = mkdtemp(tmpl);
        std::string d = dir ? dir : "/tmp";
        setenv("XDG_DATA_HOME", d.c_str(), 1);
        return d;
    }();
    return home;
}

std::string userDir() { return dataHome() + "/organization/base/"; }

std::string assetsDir() {
    char buf[PATH_MAX] = {0};
    // readlink writes no terminator, so n bounds the string. If it fails, the path "." has an
    // empty parent and the result is the relative "assets/".
    ssize_t n = readlink("/proc/self/exe", buf, sizeof(buf) - 1);
    std::filesystem::path exe(n > 0 ? std::string(buf, (size_t)n) : std::string("."));
    std::filesystem::path dir = exe.parent_path() / "assets";
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    return dir.string() + "/";
}

std::vector<unsigned char> readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), {});
}

std::string readText(const std::string& path) {
    std::vector<unsigned char> b = readFile(path);
    return std::string(b.begin(), b.end());
}

/* Test processes run in parallel and share the assets folder beside the
 * binaries: a file is written under a name of this process's own and renamed
 * into place, so a reader never sees another process's half-written copy. */
void writeFile(const std::string& path, const std::vector<unsigned char>& bytes) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::string tmp = path + ".part" + std::to_string(getpid());
    {
        // This scope closes the stream, flushing its buffer, before the rename puts the file in
        // place.
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), (std::streamsize)bytes.size());
    }
    std::error_code ec;
    std::filesystem::rename(tmp, path, ec);
    if (ec) std::filesystem::remove(tmp, ec);
}

void writeText(const std::string& path, const std::string& text) {
    writeFile(path, std::vector<unsigned char>(text.begin(), text.end()));
}

std::vector<std::string> readLines(const std::string& path, bool cutTime) {
    std::vector<std::string> lines;
    std::istringstream in(readText(path));
    std::string line;
    const size_t timeLen = sizeof("YYYY/MM/DD HH:MM:SS ") - 1;
    while (std::getline(in, line)) {
        // A line shorter than the 20-character prefix becomes empty, since substr would throw past
        // its end; the line count stays that of the file.
        if (cutTime) line = line.size() >= timeLen ? line.substr(timeLen) : std::string();
        lines.push_back(line);
    }
    return lines;
}

std::vector<LogLine> logLines() {
    std::vector<LogLine> lines;
    for (const std::string& raw : readLines(userDir() + "game.log", true)) {
        LogLine line;
        // For "[a.c - run (12)] - ok" the positions are 4, 10 and 14, which cut out "a.c", "run"
        // and "ok".
        size_t fileEnd = raw.find(" - ");
        size_t funcEnd = raw.find(" (", fileEnd == std::string::npos ? 0 : fileEnd);
        size_t textAt = raw.find(")] - ");
        if (raw.rfind("[", 0) == 0 && fileEnd != std::string::npos && funcEnd != std::string::npos &&
            textAt != std::string::npos && fileEnd < funcEnd && funcEnd < textAt) {
            line.file = raw.substr(1, fileEnd - 1);
            line.func = raw.substr(fileEnd + 3, funcEnd - fileEnd - 3);
            line.text = raw.substr(textAt + 5);
        } else {
            line.text = raw;
        }
        lines.push_back(line);
    }
    return lines;
}

}  // namespace lmqtest

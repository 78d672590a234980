/*
 * Test entry point: a fresh XDG_DATA_HOME per process and headless SDL
 * drivers unless the test's environment chose others.
 */
#include <cstdlib>
#include <string>
#include <filesystem>
#include <gtest/gtest.h>

#include "lmqTest.h"

/* "NAME=value" lines a test binary was built with; absent for binaries
   that set none. */
extern const char* const lmqTestEnvironment __attribute__((weak));

static void applyTestEnvironment() {
    if (&lmqTestEnvironment == nullptr || !lmqTestEnvironment) return;
    std::string all = lmqTestEnvironment;
    size_t start = 0;
    while (start < all.size()) {
        size_t end = all.find('\n', start);
        if (end == std::string::npos) end = all.size();
        std::string line = all.substr(start, end - start);
        size_t eq = line.find('=');
        if (eq != std::string::npos) setenv(line.substr(0, eq).c_str(), line.substr(eq + 1).c_str(), 1);
        start = end + 1;
    }
}

int main(int argc, char** argv) {
    applyTestEnvironment();
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_RENDER_DRIVER", "software", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    const std::string home = lmqtest::dataHome();
    ::testing::InitGoogleTest(&argc, argv);
    int rc = RUN_ALL_TESTS();
    std::error_code ec;
    if (!getenv("LMQ_TEST_KEEP")) std::filesystem::remove_all(home, ec);
    return rc;
}

/*
 * Test entry point: a fresh XDG_DATA_HOME per process and headless SDL
 * drivers unless the test's environment chose others.
 */
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>

#include "lmqTest.h"

int main(int argc, char** argv) {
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

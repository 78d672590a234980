#include <gtest/gtest.h>
TEST(Gl3Window, Placeholder) { SUCCEED(); }

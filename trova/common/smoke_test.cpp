/*
 * Checks that SmokeAnswer links, runs and returns 42.
 */
#include <gtest/gtest.h>
int SmokeAnswer();
TEST(Smoke, Runs) { EXPECT_EQ(42, SmokeAnswer()); }

/*
 * Pins the numbers the generator gives for a seed and their range, so anything built on a seeded
 * sequence stays repeatable.
 */
#include <gtest/gtest.h>

#include "sys/os/Random.h"

TEST(Random, ClassicSequenceAfterSeedOne) {
    sys::os::SRand(1);
    const int expected[] = {41, 18467, 6334, 26500, 19169, 15724, 11478, 29358, 26962, 24464};
    for (int e : expected) EXPECT_EQ(sys::os::Rand(), e);
}

TEST(Random, SeedRestartsTheSequenceAndValuesStayIn15Bits) {
    sys::os::SRand(12345);
    int first[4];
    for (int& v : first) v = sys::os::Rand();
    // Seeding again must discard the four steps already taken and start over.
    sys::os::SRand(12345);
    for (int v : first) EXPECT_EQ(sys::os::Rand(), v);
    for (int i = 0; i < 10000; ++i) {
        int v = sys::os::Rand();
        ASSERT_GE(v, 0);
        ASSERT_LE(v, sys::os::kRandMax);
    }
}

/*
 * Checks that a flag byte over the masks 1, 2 and 4 starts empty, changes just the bits given, and
 * answers test(1 | 2) with true when only bit 1 is set.
 */
#include "Zava/Zava_Main/FlagByte.h"

#include <gtest/gtest.h>

namespace {

TEST(FlagByteTest, MasksSetTestAndClearTheirOwnBits) {
    FlagByte flags({1, 2, 4});
    EXPECT_TRUE(flags.isEmpty());
    flags.set(flags.mask(0), true);
    flags.set(flags.mask(2), true);
    EXPECT_TRUE(flags.test(1));
    EXPECT_FALSE(flags.test(2));
    EXPECT_TRUE(flags.test(4));
    EXPECT_TRUE(flags.test(1 | 2));
    flags.set(flags.mask(0), false);
    EXPECT_FALSE(flags.test(1));
    EXPECT_FALSE(flags.isEmpty());
    flags.clear();
    EXPECT_TRUE(flags.isEmpty());
    EXPECT_FALSE(flags.test(4));
}

}  // namespace

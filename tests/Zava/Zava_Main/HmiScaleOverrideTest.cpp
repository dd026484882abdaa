/*
 * Checks that a positive override gives its reciprocal, 4.0 becoming 0.25, with or without a
 * dispatcher, while zero or a negative one leaves 1.4 with the dispatcher and no factor without
 * it.
 */
#include "Zava/Zava_Main/HmiScaleOverride.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

TEST(HmiScaleOverrideTest, TheOverrideWinsOverTheDispatcherScale) {
    struct Case {
        bool dispatcher;
        double override;
        std::optional<double> factor;
    };
    for (const Case& c : {Case{false, 0.0, std::nullopt}, Case{true, 0.0, 1.4}, Case{true, 2.0, 0.5},
                          Case{false, 4.0, 0.25}, Case{true, -1.0, 1.4}, Case{false, -1.0, std::nullopt}}) {
        SCOPED_TRACE(testing::Message() << c.dispatcher << " " << c.override);
        EXPECT_EQ(hmiScaleFactor(c.dispatcher, c.override), c.factor);
    }
}

}  // namespace

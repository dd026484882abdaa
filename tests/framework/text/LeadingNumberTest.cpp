// The decoders read numbers without exceptions, and must read exactly what std::stoi and
// std::stod read: the same value, as much of the text, and a refusal where they throw.
#include "framework/text/LeadingNumber.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>

namespace leadingnumbertest {
namespace {

// Mixes plain numbers with edges: -2147483648 is the lowest int and 2147483648 one past the
// highest; 0x1p3 is 8 as a double, but as a decimal int only its leading 0 is read.
const char* const kTexts[] = {
    "42",  " 12", "\t7 kt", "+5", "-0", "-17.5", "3x", "x", "", " ", "+-3", "99999999999", "-2147483648",
    "2147483648", "1e999", "1e-400", "0x1p3", "0x", "inf", "-nan", ".5", "5.", "1,5", "1e", "0047",
};

// Turns the outcome of std::stoi into the enum: no digits give None, a value beyond int gives
// OutOfRange. used is set only when a number was read.
LeadingNumber standardInt(const std::string& text, int& value, std::size_t& used) {
    try {
        value = std::stoi(text, &used);
        return LeadingNumber::Read;
    } catch (const std::invalid_argument&) {
        return LeadingNumber::None;
    } catch (const std::out_of_range&) {
        return LeadingNumber::OutOfRange;
    }
}

LeadingNumber standardDouble(const std::string& text, double& value) {
    try {
        value = std::stod(text);
        return LeadingNumber::Read;
    } catch (const std::invalid_argument&) {
        return LeadingNumber::None;
    } catch (const std::out_of_range&) {
        return LeadingNumber::OutOfRange;
    }
}

TEST(LeadingNumberTest, ReadsWhatTheStandardConversionsReadAndRefusesWhereTheyThrow) {
    for (const char* text : kTexts) {
        int expected = 0;
        std::size_t expectedUsed = 0;
        int value = 0;
        std::size_t used = 0;
        const LeadingNumber standard = standardInt(text, expected, expectedUsed);
        ASSERT_EQ(readLeadingInt(text, value, &used), standard) << '"' << text << '"';
        if (standard == LeadingNumber::Read) {
            EXPECT_EQ(value, expected) << text;
            EXPECT_EQ(used, expectedUsed) << text;
        }

        double expectedDouble = 0.0;
        double readDouble = 0.0;
        // The expected result comes from the library at run time, not from a table, so it follows
        // the platform in cases such as 1e-400.
        const LeadingNumber standardD = standardDouble(text, expectedDouble);
        ASSERT_EQ(readLeadingDouble(text, readDouble), standardD) << '"' << text << '"';
        // NaN equals nothing, itself included, so -nan is compared by its status alone.
        if (standardD == LeadingNumber::Read && !std::isnan(expectedDouble)) {
            EXPECT_EQ(readDouble, expectedDouble) << text;
        }
    }
}

TEST(LeadingNumberTest, ARefusedNumberLeavesTheValueAlone) {
    int value = 7;
    EXPECT_EQ(readLeadingInt("x", value), LeadingNumber::None);
    EXPECT_EQ(readLeadingInt("99999999999", value), LeadingNumber::OutOfRange);
    // Checked after both kinds of refusal: no digits, and eleven digits that exceed an int.
    EXPECT_EQ(value, 7);
    double number = 7.0;
    EXPECT_EQ(readLeadingDouble("1e999", number), LeadingNumber::OutOfRange);
    EXPECT_EQ(number, 7.0);
}

}  // namespace
}  // namespace leadingnumbertest

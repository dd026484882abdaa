/*
 * Checks the typed references through which clients reach pool values, and the conversions between
 * numbers and text. References are tested unbound, then bound through a client's accessor, where
 * they report their data id and owner and deliver a default value before anything is written. The
 * conversion tests call valueToString and stringToValue directly and need no registered client.
 */
#include "PeltoCore/PeltoSer/DataPool/include/IDataPoolDataRef.h"
#include "tests/PeltoCore/DataPool/DataPoolTestSupport.h"
#include "tests/support/CapturingLogWriter.h"

#include <gtest/gtest.h>

namespace zuz {
namespace {

using kivtest::catchDataPoolException;

class DataRefTest : public kivtest::DataPoolFixture {};

TEST_F(DataRefTest, UnboundReference) {
    DataRef<int> ref;
    EXPECT_FALSE(ref.isRegistered());
    EXPECT_EQ(ref.getDataId(), "");
    EXPECT_EQ(ref.getOwnerName(), "");
    EXPECT_FALSE(ref.isWritable());
    EXPECT_EQ(ref.getType(), std::type_index(typeid(int)));
    // Being writable comes from the reference's type and needs no registration.
    EXPECT_TRUE(DataRefWritable<int>().isWritable());

    // The capture must be in place before get() throws, because the warning checked below is
    // logged while the exception is raised.
    kivtest::CapturingLogWriter log;
    const auto e = catchDataPoolException([&] { ref.get(); });
    EXPECT_EQ(e.exType(), 4);
    EXPECT_EQ(e.message(), "DataRef is not registered\n");
    EXPECT_NE(e.file().find("IDataPoolDataRef"), std::string::npos);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].level, LOG_WARN);
    EXPECT_EQ(log.lines()[0].module, MODULE_MAIN);
    EXPECT_EQ(log.lines()[0].text, "Throwing exception: \n" + e.fullText() + "\n");
}

// The owner is the name of the client whose accessor made the registration. The id is spelled
// differently from the client name, so swapping the two would be noticed.
TEST_F(DataRefTest, BoundReferenceNamesItsBinding) {
    IDataAccessor* gps = pool.registerClient("LocatorGpsBuiltIn");
    DataRefWritable<DpPairDoubleBool> writer;
    gps->registerReadWrite(writer.holder(), "altitude.LocatorGpsBuildIn");
    EXPECT_TRUE(writer.isRegistered());
    EXPECT_EQ(writer.getDataId(), "altitude.LocatorGpsBuildIn");
    EXPECT_EQ(writer.getOwnerName(), "LocatorGpsBuiltIn");
}

// Nothing is written between registration and reading, so the readers see the value each type
// starts with: {0.0, false}, an empty string and 0.
TEST_F(DataRefTest, InitialValuesOfValueObjects) {
    IDataAccessor* c = pool.registerClient("c");
    DataRefWritable<DpPairDoubleBool> pair;
    DataRefWritable<std::string> text;
    DataRefWritable<int> number;
    c->registerReadWrite(pair.holder(), "p");
    c->registerReadWrite(text.holder(), "t");
    c->registerReadWrite(number.holder(), "n");
    DataRef<DpPairDoubleBool> readPair;
    DataRef<std::string> readText;
    DataRef<int> readNumber;
    c->registerRead(readPair.holder(), "p");
    c->registerRead(readText.holder(), "t");
    c->registerRead(readNumber.holder(), "n");
    EXPECT_EQ(readPair.get(), (DpPairDoubleBool{0.0, false}));
    EXPECT_EQ(readText.get(), "");
    EXPECT_EQ(readNumber.get(), 0);
}

// Numbers are right-aligned to 24 characters, and floating-point values get eight decimals:
// "1.50000000" has 10 characters and so 14 spaces before it. The width is a minimum, as 1e20 gives
// 30 characters and is not cut. Reusing one string shows that each call replaces the old text.
TEST_F(DataRefTest, ValueToString) {
    std::string text;
    valueToString(42, text);
    EXPECT_EQ(text, std::string(22, ' ') + "42");
    valueToString(-7, text);
    EXPECT_EQ(text, std::string(22, ' ') + "-7");
    valueToString(0, text);
    EXPECT_EQ(text, std::string(23, ' ') + "0");
    valueToString(1.5f, text);
    EXPECT_EQ(text, std::string(14, ' ') + "1.50000000");
    valueToString(0.0f, text);
    EXPECT_EQ(text, std::string(14, ' ') + "0.00000000");
    valueToString(-0.5, text);
    EXPECT_EQ(text, std::string(13, ' ') + "-0.50000000");
    valueToString(3.14159265358979, text);
    EXPECT_EQ(text, std::string(14, ' ') + "3.14159265");
    valueToString(1e20, text);
    EXPECT_EQ(text, "1" + std::string(20, '0') + ".00000000");
}

TEST_F(DataRefTest, StringToValue) {
    struct IntCase {
        std::string text;
        int expected;
    };
    for (const IntCase& c : {IntCase{"  12abc", 12}, IntCase{"3.5", 3}, IntCase{"-4", -4},
                             IntCase{std::string(22, ' ') + "42", 42}, IntCase{"abc", 0},
                             IntCase{"", 0}}) {
        // Starting from 99 shows that text without a leading number really stores 0 and does not
        // leave the value alone.
        int value = 99;
        stringToValue(c.text, value);
        EXPECT_EQ(value, c.expected) << "text '" << c.text << "'";
    }
    double d = 0;
    stringToValue(std::string("1e3"), d);
    EXPECT_DOUBLE_EQ(d, 1000.0);
    stringToValue(std::string("          2.5"), d);
    EXPECT_DOUBLE_EQ(d, 2.5);
    float f = 0;
    stringToValue(std::string("-0.25xyz"), f);
    EXPECT_FLOAT_EQ(f, -0.25f);

    // The text form of a number reads back as the number.
    std::string text;
    // Eight decimals are enough for this value: it becomes 11 spaces and "-123.45600000", and
    // reading skips the spaces.
    valueToString(-123.456, text);
    stringToValue(text, d);
    EXPECT_DOUBLE_EQ(d, -123.456);
}

}  // namespace
}  // namespace zuz

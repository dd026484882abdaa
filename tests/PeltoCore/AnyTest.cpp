/*
 * Pins down how Any prints, compares types, casts and copies, and how getProperty reads a typed
 * value out of a ServiceProperties set. The casts demand the exact held type and throw
 * BadAnyCastException otherwise; getProperty builds on that by turning the failure into a logged
 * BaseException that names the key. A missing key is a normal case and yields the default, while a
 * present value of the wrong type is an error.
 */
#include "PeltoCore/PeltoSer/include/Any.h"
#include "PeltoCore/PeltoSer/include/ServiceProperties.h"
#include "tests/support/CapturingLogWriter.h"

#include <gtest/gtest.h>

namespace zuz {
namespace {

struct TextCase {
    Any value;
    std::string text;
};

// Doubles print with six significant digits, so 1234567.0 becomes 1.23457e+06 and 2.0 loses its
// point. Containers print their elements through the same conversion, which is why a list nested
// in a set still reads (a,2).
TEST(AnyTest, TextFormsOfEveryHeldType) {
    const std::vector<TextCase> cases = {
        {Any(-5), "-5"},
        {Any(5u), "5"},
        {Any(1.5), "1.5"},
        {Any(1234567.0), "1.23457e+06"},
        {Any(2.0), "2"},
        {Any(std::string("abc")), "abc"},
        {Any(-9000000000LL), "-9000000000"},
        {Any(18000000000000000000ULL), "18000000000000000000"},
        {Any(true), "1"},
        {Any(false), "0"},
        {Any(AnyList{Any(1), Any(2), Any(3)}), "(1,2,3)"},
        {Any(AnyList{}), "()"},
        {Any(ServiceProperties{}), "{\n}"},
        {Any(ServiceProperties{{"x", Any(5)}}), "{\n\"x\" : 5\n}"},
        {Any(ServiceProperties{{"l", Any(AnyList{Any("a"), Any(2)})}}), "{\n\"l\" : (a,2)\n}"},
        {Any(), ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.value.ToString(), c.text);
    }
}

TEST(AnyTest, SetWithTwoEntriesSeparatesWithComma) {
    const ServiceProperties set{{"a", Any(1)}, {"b", Any(2)}};
    const std::string text = Any(set).ToString();
    // Either entry may come first, so the test does not depend on the set's iteration order. The
    // separating comma opens the second entry's line instead of ending the first one.
    EXPECT_TRUE(text == "{\n\"a\" : 1\n, \"b\" : 2\n}" || text == "{\n\"b\" : 2\n, \"a\" : 1\n}") << text;
}

TEST(AnyTest, TypeAndEmpty) {
    Any value;
    EXPECT_TRUE(value.Empty());
    // An empty value reports typeid(void) as its type, so Type() may be called without checking
    // Empty() first.
    EXPECT_EQ(value.Type(), typeid(void));
    value = 7;
    EXPECT_FALSE(value.Empty());
    EXPECT_EQ(value.Type(), typeid(int));
    value = std::string("now text");
    EXPECT_EQ(value.Type(), typeid(std::string));
}

TEST(AnyTest, CastsSucceedOnlyForTheExactType) {
    const Any constValue(5u);
    EXPECT_EQ(any_cast<unsigned int>(constValue), 5u);
    try {
        (void)any_cast<int>(constValue);
        // Reached only when the cast did not throw; without it a cast that wrongly succeeds would
        // pass unnoticed.
        FAIL();
    } catch (const BadAnyCastException& e) {
        // The const and non-const overloads carry different texts, as do the two RefAnyCast forms,
        // so the message tells which one failed.
        EXPECT_STREQ(e.what(), "Failed to convert between const Any types");
    }
    Any value(5u);
    try {
        (void)any_cast<long long>(value);
        FAIL();
    } catch (const BadAnyCastException& e) {
        EXPECT_STREQ(e.what(), "Failed to convert between Any types");
    }
    try {
        (void)RefAnyCast<AnyList>(value);
        FAIL();
    } catch (const BadAnyCastException& e) {
        EXPECT_STREQ(e.what(), "RefAnyCast: Failed to convert between Any types");
    }
    try {
        (void)RefAnyCast<AnyList>(constValue);
        FAIL();
    } catch (const BadAnyCastException& e) {
        EXPECT_STREQ(e.what(), "RefAnyCast: Failed to convert between const Any types");
    }
    EXPECT_THROW((void)any_cast<int>(Any()), BadAnyCastException);
    // The held int 1 is not widened to double. Catching std::bad_cast works because
    // BadAnyCastException derives from it.
    EXPECT_THROW((void)any_cast<double>(Any(1)), std::bad_cast);
}

TEST(AnyTest, CopyIsDeep) {
    Any original(ServiceProperties{{"inner", Any(ServiceProperties{{"k", Any(1)}})}});
    Any copy = original;
    // RefAnyCast gives a reference into the held value, so the writes below change the set nested
    // inside the copy. Had the copy shared that set, the original would show k as 2 and the added
    // key.
    auto& inner = RefAnyCast<ServiceProperties>(RefAnyCast<ServiceProperties>(copy)["inner"]);
    inner["k"] = 2;
    inner["added"] = std::string("x");
    const auto& originalInner = RefAnyCast<ServiceProperties>(RefAnyCast<ServiceProperties>(original).at("inner"));
    EXPECT_EQ(any_cast<int>(originalInner.at("k")), 1);
    EXPECT_EQ(originalInner.count("added"), 0u);
}

// A second insert under a present key is dropped, as with the standard maps; replacing a value
// takes operator[].
TEST(AnyTest, InsertKeepsTheFirstValue) {
    ServiceProperties set;
    set.insert({"a", Any(1)});
    set.insert({"a", Any(2)});
    EXPECT_EQ(any_cast<int>(set.at("a")), 1);
}

TEST(GetPropertyTest, MissingKeyGivesDefaultSilently) {
    kivtest::CapturingLogWriter log;
    const ServiceProperties set{{"b", Any(3)}};
    EXPECT_EQ(getProperty<int>(set, "a", 42), 42);
    EXPECT_EQ(getProperty(set, "s", "dflt"), "dflt");
    EXPECT_TRUE(log.lines().empty());
}

TEST(GetPropertyTest, PresentKeyOfTheRightTypeIsRead) {
    const ServiceProperties set{{"a", Any(3)}, {"s", Any("text")}, {"f", Any(true)}};
    EXPECT_EQ(getProperty<int>(set, "a", 42), 3);
    EXPECT_EQ(getProperty<std::string>(set, "s", ""), "text");
    EXPECT_TRUE(getProperty<bool>(set, "f", false));
}

// The text "5" is not parsed into the int 5: a present value of another type raises instead of
// falling back to the default 42.
TEST(GetPropertyTest, MistypedOrEmptyValueRaisesAndLogs) {
    kivtest::CapturingLogWriter log;
    const ServiceProperties set{{"a", Any("5")}, {"e", Any()}};
    try {
        (void)getProperty<int>(set, "a", 42);
        FAIL();
    } catch (const BaseException& e) {
        EXPECT_EQ(e.what(),
                  "BadAnyCastException for item: key=\"a\" Failed to convert between const Any types\n\n");
    }
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].level, LOG_WARN);
    EXPECT_EQ(log.lines()[0].module, MODULE_MAIN);
    // A prefix comparison, since the rest of the line holds the place of the throw.
    EXPECT_EQ(log.lines()[0].text.rfind("Throwing exception: \"", 0), 0u);
    // A key that is present with an empty value counts as mistyped, not as missing.
    EXPECT_THROW((void)getProperty<int>(set, "e", 1), BaseException);
}

}  // namespace
}  // namespace zuz

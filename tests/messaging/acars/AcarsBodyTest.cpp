/*
 * Checks the body text of an ACARS message: the meta entries as a JSON object, followed directly
 * by the payload. A key that is set again keeps its place and takes the new value. Quotes,
 * backslashes and control characters are escaped in the meta, while the payload is copied byte for
 * byte.
 */
#include "messaging/acars/AcarsBody.h"

#include <gtest/gtest.h>

#include <string>

namespace zuz::com {
namespace {

TEST(AcarsBodyTest, MetaKeepsTheOrderKeysWereFirstSet) {
    AcarsBody::Meta meta;
    AcarsBody::setMeta(meta, "username", "crew1");
    AcarsBody::setMeta(meta, "cid", "C-1");
    AcarsBody::setMeta(meta, "username", "crew2");
    EXPECT_EQ(meta, (AcarsBody::Meta{{"username", "crew2"}, {"cid", "C-1"}}));
}

TEST(AcarsBodyTest, ShorterBodies) {
    struct Case {
        const char* what;
        AcarsBody::Meta meta;
        std::string payload;
        std::string expected;
    };
    // An empty part leaves nothing behind, not even braces. The payload with a zero byte needs its
    // length given, as the literal would otherwise end there.
    const Case cases[] = {
        {"nothing", {}, "", ""},
        {"payload only", {}, "abc", "abc"},
        {"meta only", {{"a", "1"}}, "", R"({"a":"1"})"},
        {"meta then payload", {{"a", "1"}, {"b", "2"}}, "x{y", R"({"a":"1","b":"2"}x{y)"},
        {"quotes and backslashes escaped", {{"q\"k", "v\\w"}}, "", R"({"q\"k":"v\\w"})"},
        {"control characters escaped", {{"k", std::string("a\nb\x01", 4)}}, "", R"({"k":"a\u000Ab\u0001"})"},
        {"payload bytes as they are", {}, std::string("\0\x02z", 3), std::string("\0\x02z", 3)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(AcarsBody::shorter(c.meta, c.payload), c.expected) << c.what;
    }
}

TEST(AcarsBodyTest, EntriesAppendToWhatIsThere) {
    std::string text = "x";
    AcarsBody::appendMetaBlock(text, {});
    EXPECT_EQ(text, "x");
    // The last argument marks the first entry, which gets no comma before it. Entries bring no
    // braces of their own.
    AcarsBody::appendMetaEntry(text, "a", "1", true);
    AcarsBody::appendMetaEntry(text, "b", "2", false);
    EXPECT_EQ(text, R"(x"a":"1","b":"2")");
}

}  // namespace
}  // namespace zuz::com

/*
 * Checks how message bodies are cut into ACARS texts and put back together. On the way out,
 * fragmentMessage turns a body into texts that fit a given size, or into none when it cannot. On
 * the way back, addFragment stores texts under the id it reads from them and returns true once a
 * message is complete; concatenateMessage must follow with that id, since it delivers the body and
 * removes the stored entry. The maker keeps partial messages between calls, so the receiving tests
 * use a maker of their own for each scenario. Several tests write the texts out literally, which
 * pins the wire format and not just the round trip.
 */
#include "messaging/acars/FragmentMaker.h"

#include "tests/support/FakeTime.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <list>
#include <string>
#include <vector>

using zuz::com::FragmentMaker;
using zuz::com::Message;

namespace {

// The default id 0x2A appears in the texts as the two hex digits "2A". An empty result means the
// maker refused to send.
std::vector<std::string> split(const std::string& body, unsigned fragmentSize, int type = 40,
                               int contentType = 10001, std::uint8_t messageId = 0x2A) {
    FragmentMaker maker;
    maker.setAppType("Kiv");
    // Of this message only the type shows up in the expected texts. The characters sent come from
    // the separate body argument, so the word "payload" never appears in them.
    const Message message(type, std::string("payload"), nullptr, false);
    std::list<std::string> fragments;
    maker.fragmentMessage(fragments, message, body, fragmentSize, contentType, messageId);
    return {fragments.begin(), fragments.end()};
}

std::string letters(std::size_t count) {
    std::string text;
    for (std::size_t i = 0; i < count; ++i) {
        // The alphabet repeats every 26 characters while later fragments take 37 in the size-50
        // tests, so neighbouring fragments start at different letters and a swapped or lost piece
        // changes the rebuilt text.
        text += static_cast<char>('a' + i % 26);
    }
    return text;
}

struct Joined {
    bool ok = false;
    std::string body;
    unsigned char code = 0;
    // Starts at -1 because 0 and 1 are both real results, so a flag that was never written stays
    // recognisable.
    int metaFlag = -1;
    std::string type;
    std::unique_ptr<Message::AbstractMetaData> meta;
};

/// Feeds the texts in order; joins when the last one completes the message.
Joined collect(FragmentMaker& maker, const std::vector<std::string>& texts) {
    Joined joined;
    std::string id;
    bool complete = false;
    for (const std::string& text : texts) {
        // Each call overwrites the result, so only the answer to the last text decides whether the
        // join is tried. A message completed earlier in the list would not be joined.
        complete = maker.addFragment(text, id);
    }
    if (complete) {
        joined.ok = maker.concatenateMessage(joined.body, id, joined.code, joined.metaFlag, joined.type, joined.meta);
    }
    return joined;
}


}  // namespace

TEST(FragmentMakerTest, ShortMessageGoesWhole) {
    // Size 0 means no splitting at all, while 200 is simply larger than the 31 characters of this
    // text; both must give the same single text.
    for (const unsigned size : {0u, 200u}) {
        const auto fragments = split("{\"cid\":\"1\"}hello", size);
        ASSERT_EQ(fragments.size(), 1u);
        EXPECT_EQ(fragments[0], "-  Kiv12A1-140-{\"cid\":\"1\"}hello");
    }
}

TEST(FragmentMakerTest, DiscardMessageHasNoMetaFlag) {
    // After the prefix "-  Kiv" come "1", the id "00", the content code "3", a dash, the meta flag
    // "0", the type "99" and a dash. Type 6 in the next lines has flag 1, hence "16". Content type
    // 10004 maps to code 3, 10006 to 4, and 10003 falls back to 0.
    EXPECT_EQ(split("", 0, 99, 10004, 0)[0], "-  Kiv1003-099-");
    EXPECT_EQ(split("", 0, 6, 10006, 0)[0], "-  Kiv1004-16-");
    EXPECT_EQ(split("", 0, 6, 10003, 0)[0], "-  Kiv1000-16-") << "zlib has no code of its own";
}

TEST(FragmentMakerTest, SplitsIntoFragmentsOfTheSize) {
    struct Case {
        std::size_t bodyLength;
        std::vector<std::size_t> shares;
    };
    // Fragment size 50, tail "1-140-" is 6 characters: the first fragment holds 29, the others 37.
    const Case cases[] = {
        {200, {29, 37, 37, 37, 37, 23}},
        {177, {29, 37, 37, 37, 37}},
        {42, {29, 13}},
    };
    // The count is one plus the rounded-up quotient of body + 21 - 50 by 37. For 200 characters
    // that is 171 / 37, rounded up to 5, so 6 fragments; for 177 it is exactly 148 / 37 = 4, so 5
    // with the last one full.
    for (const Case& c : cases) {
        const std::string body = letters(c.bodyLength);
        const auto fragments = split(body, 50);
        ASSERT_EQ(fragments.size(), c.shares.size()) << c.bodyLength;
        std::string rebuilt;
        for (std::size_t i = 0; i < fragments.size(); ++i) {
            EXPECT_LE(fragments[i].size(), 50u);
            // The first header is 15 characters, made of the prefix, "1", the id, the fragment
            // number and the fragment count, plus the tail of 6. Later ones carry no count and no
            // tail, only the number and a dash, which makes 13.
            const std::size_t header = i == 0 ? 15 + 6 : 13;
            EXPECT_EQ(fragments[i].size() - header, c.shares[i]) << "fragment " << i + 1;
            rebuilt += fragments[i].substr(header);
        }
        EXPECT_EQ(rebuilt, body);
        EXPECT_EQ(fragments[0].substr(0, 21), "-  Kiv12A001" + std::string("00") +
                                                   std::to_string(fragments.size()) + "1-140-");
        EXPECT_EQ(fragments[1].substr(0, 13), "-  Kiv12A002-");
    }
}

TEST(FragmentMakerTest, PartExampleWithFiveCharacterTail) {
    // Type 6 gives the five-character tail "1-16-": 30 characters first, then 37 each.
    const auto six = split(letters(200), 50, 6);
    ASSERT_EQ(six.size(), 6u);
    EXPECT_EQ(six[0].size() - 20, 30u);
    EXPECT_EQ(six[5].size() - 13, 22u);
    const auto five = split(letters(178), 50, 6);
    ASSERT_EQ(five.size(), 5u);
    EXPECT_EQ(five[4].size() - 13, 37u);
}

TEST(FragmentMakerTest, CountUsesSinglePrecision) {
    // Later fragments take 8192 characters. A numerator of 2^24 + 1 is not a
    // float and rounds to 2^24, which 8192 divides: single precision counts
    // 2049 fragments where exact arithmetic would count 2050, and the last
    // fragment carries the one character left over.
    const unsigned size = 8192 + 13;
    const std::uint32_t numerator = (1u << 24) + 1;
    // Solves numerator = body + 6 + 15 - size for the body length. The quotient 2^24 / 8192 is
    // 2048, and the first fragment makes it 2049.
    const std::size_t bodyLength = numerator - 6 - 15 + size;
    const std::string body(bodyLength, 'x');
    const auto fragments = split(body, size);
    ASSERT_EQ(fragments.size(), 2049u);
    EXPECT_EQ(fragments.front().size(), size);
    // The leftover character goes into the last fragment, which therefore exceeds the requested
    // size by one. The sum below proves that nothing is dropped.
    EXPECT_EQ(fragments.back().size(), size + 1);
    std::size_t carried = 0;
    for (std::size_t i = 0; i < fragments.size(); ++i) {
        carried += fragments[i].size() - (i == 0 ? 21 : 13);
    }
    EXPECT_EQ(carried, bodyLength);
}

TEST(FragmentMakerTest, MoreThan4095FragmentsAreRefused) {
    const unsigned size = 1000;
    const std::size_t share = size - 13;
    // The largest body that still fits: 979 characters in the first fragment and 987 in each of
    // the 4094 others, 4041757 in total. Number and count are three hex digits each, so FFF, or
    // 4095, is the highest they can express.
    const std::size_t fits = (size - 21) + share * (FragmentMaker::MAX_FRAGMENTS - 1);
    const auto most = split(std::string(fits, 'x'), size);
    ASSERT_EQ(most.size(), 4095u);
    EXPECT_EQ(most.front().substr(9, 6), "001FFF");
    EXPECT_EQ(most.back().substr(9, 4), "FFF-");
    EXPECT_TRUE(split(std::string(fits + 1, 'x'), size).empty());
}

TEST(FragmentMakerTest, SizeTooSmallForTheHeaderSendsNothing) {
    // The first header with its tail takes 21 characters, so size 21 leaves no room for the body.
    // At 22 the first fragment holds 1 character and the others 9, so the remaining 99 need 11
    // more, 12 in all.
    EXPECT_TRUE(split(letters(100), 21).empty());
    EXPECT_EQ(split(letters(100), 22).size(), 1u + 99u / 9u + (99 % 9 ? 1u : 0u));
}

TEST(FragmentMakerTest, ReassemblesInAnyOrderAndWithDuplicates) {
    const std::string body = "{\"username\":\"u\",\"cid\":\"c7\"}" + letters(150);
    const auto fragments = split(body, 50);
    ASSERT_GE(fragments.size(), 4u);

    std::vector<std::vector<std::string>> orders;
    orders.push_back(fragments);
    std::vector<std::string> reversed(fragments.rbegin(), fragments.rend());
    orders.push_back(reversed);
    std::vector<std::string> withDuplicate = fragments;
    // Sends the second fragment twice in a row. If duplicates counted towards completion, the
    // message would seem complete one text too early and the loop below would catch it.
    withDuplicate.insert(withDuplicate.begin() + 2, fragments[1]);
    orders.push_back(withDuplicate);
    // The total travels only in the first fragment, so here the maker must hold the later ones
    // without knowing how many to expect.
    std::vector<std::string> laterFirst(fragments.begin() + 1, fragments.end());
    laterFirst.push_back(fragments[0]);
    orders.push_back(laterFirst);

    for (const auto& order : orders) {
        FragmentMaker maker;
        maker.setAppType("Kiv");
        std::string id;
        for (std::size_t i = 0; i + 1 < order.size(); ++i) {
            EXPECT_FALSE(maker.addFragment(order[i], id)) << "complete too early at " << i;
        }
        const Joined joined = collect(maker, {order.back()});
        ASSERT_TRUE(joined.ok);
        // The leading JSON object has moved into the meta headers, so only the text after it is
        // left as the body.
        EXPECT_EQ(joined.body, letters(150));
        EXPECT_EQ(joined.code, '1');
        EXPECT_EQ(joined.metaFlag, 1);
        EXPECT_EQ(joined.type, "40");
        EXPECT_EQ(joined.meta->mContentType, 10000);
        EXPECT_EQ(joined.meta->mHeaders.at("cid"), "c7");
        EXPECT_EQ(joined.meta->mHeaders.at("username"), "u");
        EXPECT_EQ(maker.partialMessageCount(), 0u);
    }
}

TEST(FragmentMakerTest, LostFragmentNeverCompletes) {
    const auto fragments = split(letters(150), 50);
    FragmentMaker maker;
    maker.setAppType("Kiv");
    std::string id;
    for (std::size_t i = 0; i < fragments.size(); ++i) {
        if (i != 2) {
            EXPECT_FALSE(maker.addFragment(fragments[i], id));
        }
    }
    EXPECT_EQ(id, "2A");
    EXPECT_EQ(maker.partialMessageCount(), 1u);
}

TEST(FragmentMakerTest, UnfragmentedTextCompletesAtOnce) {
    FragmentMaker maker;
    maker.setAppType("Kiv");
    const Joined joined = collect(maker, {"noise-  Kiv1074-099-PAYLOAD"});
    ASSERT_TRUE(joined.ok);
    EXPECT_EQ(joined.body, "PAYLOAD");
    EXPECT_EQ(joined.metaFlag, 0);
    EXPECT_EQ(joined.type, "99");
    EXPECT_TRUE(joined.meta->mHeaders.empty());
}

TEST(FragmentMakerTest, UnreadableTextsAreNotStored) {
    FragmentMaker maker;
    maker.setAppType("Kiv");
    std::string id;
    EXPECT_FALSE(maker.addFragment("-  Kiv2014-140-x", id));
    // The three texts fail in different ways: a "2" where readable texts have "1", no prefix at
    // all, and "zz" where a number or code should stand.
    EXPECT_FALSE(maker.addFragment("garbage", id));
    EXPECT_FALSE(maker.addFragment("-  Kiv101zz-x", id));
    EXPECT_EQ(maker.partialMessageCount(), 0u);
}

TEST(FragmentMakerTest, UnreadableTailIsReportedNotJoined) {
    FragmentMaker maker;
    maker.setAppType("Kiv");
    std::string id;
    // Being unfragmented, the text counts as complete although its tail lacks a valid flag and
    // type. The fault shows only on joining, which must clear the old body and still remove the
    // entry.
    ASSERT_TRUE(maker.addFragment("-  Kiv1074-9-", id));
    std::string body = "left";
    unsigned char code = 0;
    int metaFlag = -1;
    std::string type;
    std::unique_ptr<Message::AbstractMetaData> meta;
    EXPECT_FALSE(maker.concatenateMessage(body, id, code, metaFlag, type, meta));
    EXPECT_TRUE(body.empty());
    EXPECT_EQ(maker.partialMessageCount(), 0u);
}

TEST(FragmentMakerTest, StalePartialMessagesExpireAfterHalfAnHour) {
    kivtest::FakeTime clock;
    FragmentMaker maker;
    maker.setAppType("Kiv");
    std::string id;
    const std::string body = "{\"k\":\"v\"}" + letters(100);
    const auto stale = split(body, 50, 40, 10001, 1);
    const auto fresh = split(body, 50, 40, 10001, 2);
    EXPECT_FALSE(maker.addFragment(stale[0], id));
    clock.advance(1);
    EXPECT_FALSE(maker.addFragment(fresh[0], id));
    clock.advance(1800);
    // Now the first is 1801 s old and the second exactly 1800 s.
    const Joined joined = collect(maker, {"-  Kiv1091-140-x"});
    ASSERT_TRUE(joined.ok);
    EXPECT_EQ(maker.partialMessageCount(), 1u);
    for (std::size_t i = 1; i < fresh.size(); ++i) {
        maker.addFragment(fresh[i], id);
    }
    EXPECT_EQ(id, "02");
    Joined rest;
    EXPECT_TRUE(maker.concatenateMessage(rest.body, "02", rest.code, rest.metaFlag, rest.type, rest.meta));
    EXPECT_EQ(rest.body, letters(100));
}

TEST(FragmentMakerTest, WholeTextReplacesALeftoverPartialWithTheSameId) {
    FragmentMaker maker;
    maker.setAppType("Kiv");
    const auto fragments = split(letters(100), 50, 40, 10001, 5);
    std::string id;
    EXPECT_FALSE(maker.addFragment(fragments[1], id));
    // Carries id 05 like the stored fragment. The old partial must neither mix into the new body
    // nor stay behind after the join.
    const Joined joined = collect(maker, {"-  Kiv1051-040-whole"});
    ASSERT_TRUE(joined.ok);
    EXPECT_EQ(joined.body, "whole");
    EXPECT_EQ(maker.partialMessageCount(), 0u);
}

/*
 * Checks the size limits that the weather descriptor decoder keeps, and what it logs when it
 * refuses or skips something. Small text builders nest into one another to give JSON with an exact
 * number of elements. The text goes through DecodeWxDescriptor, and the outcome is checked by
 * counting what the descriptor holds or by encoding it again. Where log lines matter, a capturing
 * writer is set up before the decode, because their number is part of the expectation. Further
 * tests fill a descriptor with catalogue products up to the limits, compare time reading with
 * GetTimeMember, and look at how a long text is cut in the log.
 */
#include "messaging/payloads/WxDescriptorBounds.h"
#include "messaging/payloads/WxDescriptorCodec.h"

#include "tests/support/CapturingLogWriter.h"
#include "tests/support/WxPackageBuilder.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace zuz::com {
namespace wxdescriptorboundstest {
namespace {

using Bounds = WxDescriptorBounds;
// Reads as 20231114T221320 in the descriptor's time format.
constexpr std::int64_t kTime = 1700000000;

std::string timeText(std::int64_t seconds) {
    return kivtest::WxPackageBuilder::timeText(seconds);
}

// Calls element with the index 0 to count - 1, so a caller can give each element its own ID or
// time. The comma goes before each element but the first: a count of 3 with "0" gives 0,0,0, and a
// count of 0 gives an empty text.
std::string joined(std::size_t count, const std::function<std::string(std::size_t)>& element) {
    std::string text;
    for (std::size_t i = 0; i < count; ++i) {
        text += (i == 0 ? "" : ",") + element(i);
    }
    return text;
}

// The rest lands inside "Weather", after the closed "Products" array, so it has to bring its own
// leading comma, as in ,"X":[0].
std::string wrap(const std::string& products, const std::string& rest = {}) {
    return R"({"Weather":{"Products":[)" + products + "]" + rest + "}}";
}

// Gives a bare member without braces or commas around it; the caller puts it into a frame object.
std::string validity(std::int64_t from, std::int64_t to) {
    return R"("Validity":{"From":")" + timeText(from) + R"(","To":")" + timeText(to) + R"("})";
}

/// One product ("MetRadar") with one issue holding `frames`.
std::string oneIssue(const std::string& frames) {
    return wrap(R"({"Type":"MetRadar","Issues":[{"Time":")" + timeText(kTime) + R"(","Frames":[)" + frames + "]}]}");
}

/// One frame holding `members` ("Tiles" and "Fragments").
std::string oneFrame(const std::string& members) {
    return oneIssue("{" + validity(kTime, kTime + 300) + "," + members + "}");
}

// The IDs e0, e1, e2 and so on differ on purpose: entries with the same ID would merge into one,
// and the count held after reading would fall short of the count sent.
std::string entries(std::size_t count) {
    return joined(count, [](std::size_t i) { return R"({"ID":"e)" + std::to_string(i) + R"("})"; });
}

// One row of the edge test: how to build a descriptor of a chosen size, where its limit lies, and
// what to expect on either side of it.
struct Form {
    const char* name;
    /// The descriptor at the bound (n = the bound) and one beyond (n = the bound + 1).
    std::function<std::string(std::size_t)> make;
    // The largest n that is still accepted; the test builds with this value and with one more.
    std::size_t bound;
    // The reason whose text the log line must carry when n is one too many.
    WxDescriptorRefusal refusal;
    /// What the one at the bound holds, once read.
    std::function<std::size_t(const WxDescriptor&)> held;
};

std::size_t productsOf(const WxDescriptor& d) {
    return d.size() - 1;
}  // beside the one the test puts in first

// Leaves out the product "Kept" by name, because the test puts it in before decoding and its issue
// did not come from the text.
std::size_t issuesOf(const WxDescriptor& d) {
    std::size_t count = 0;
    for (const auto& [name, issues] : d) count += name == "Kept" ? 0 : issues.size();
    return count;
}

// The one taken off is the frame that holdingOneProduct puts in.
std::size_t framesOf(const WxDescriptor& d) {
    return d.countFrames() - 1;
}

// Takes the first frame of the first issue, so "MetRadar" must hold an issue with a frame. The
// reference points into the descriptor, which has to outlive it.
const WxFrame& onlyFrame(const WxDescriptor& d) {
    return d.at("MetRadar").begin()->second.begin()->second;
}

// Each make turns n into a text that counts exactly n towards its own limit, with fixed wrapping
// taken off first. For "depth" the root and "Weather" use two levels, so n = 5 would leave three
// brackets; for "values" four values are already there, so n = 10 would leave six zeros. Both sit
// in a member "X" that leaves nothing in the descriptor to count, which is why their held function
// gives back the limit itself.
std::vector<Form> forms() {
    return {
        {"products",
         [](std::size_t n) {
             // The types P0, P1 and so on keep the products apart; with one shared name they would
             // merge and productsOf would count one.
             return wrap(joined(n, [](std::size_t i) { return R"({"Type":"P)" + std::to_string(i) + R"("})"; }));
         },
         Bounds::maxProducts, WxDescriptorRefusal::TooManyProducts, productsOf},
        {"issues",
         [](std::size_t n) {
             return wrap(R"({"Type":"MetRadar","Issues":[)" +
                         joined(n,
                                [](std::size_t i) {
                                    // Issues are keyed by their time, so each starts 60 seconds
                                    // after the one before to remain a separate issue.
                                    return R"({"Time":")" + timeText(kTime + 60 * static_cast<std::int64_t>(i)) +
                                           R"("})";
                                }) +
                         "]}");
         },
         Bounds::maxIssues, WxDescriptorRefusal::TooManyIssues, issuesOf},
        {"frames",
         [](std::size_t n) {
             return oneIssue(joined(n, [](std::size_t i) {
                 // Frame i covers kTime + 60 * i to 60 seconds later. The ranges touch but differ,
                 // so no two frames merge.
                 const auto from = kTime + 60 * static_cast<std::int64_t>(i);
                 return "{" + validity(from, from + 60) + "}";
             }));
         },
         Bounds::maxFrames, WxDescriptorRefusal::TooManyFrames, framesOf},
        {"tiles in a frame", [](std::size_t n) { return oneFrame(R"("Tiles":[)" + entries(n) + "]"); },
         Bounds::maxTilesPerFrame, WxDescriptorRefusal::TooManyTilesInFrame,
         [](const WxDescriptor& d) { return onlyFrame(d).tiles.size(); }},
        {"fragments", [](std::size_t n) { return oneFrame(R"("Fragments":[)" + entries(n) + "]"); }, Bounds::maxEntries,
         WxDescriptorRefusal::TooManyEntries, [](const WxDescriptor& d) { return onlyFrame(d).fragments.size(); }},
        {"tiles and fragments",
         [](std::size_t n) {
             // Fills the tiles of the frame to their own limit and sends the rest as fragments, so
             // that the refusal one step further comes from the sum of both. n must not be below
             // maxTilesPerFrame, or the unsigned subtraction would wrap round.
             return oneFrame(R"("Tiles":[)" + entries(Bounds::maxTilesPerFrame) + R"(],"Fragments":[)" +
                             entries(n - Bounds::maxTilesPerFrame) + "]");
         },
         Bounds::maxEntries, WxDescriptorRefusal::TooManyEntries,
         [](const WxDescriptor& d) { return onlyFrame(d).tiles.size() + onlyFrame(d).fragments.size(); }},
        {"depth",
         // The root object and "Weather" are the first two levels.
         [](std::size_t n) { return wrap("", R"(,"X":)" + std::string(n - 2, '[') + std::string(n - 2, ']')); },
         Bounds::maxDepth, WxDescriptorRefusal::TooDeep, [](const WxDescriptor&) { return Bounds::maxDepth; }},
        {"values",
         // The root object, "Weather", "Products" and "X" are four.
         [](std::size_t n) { return wrap("", R"(,"X":[)" + joined(n - 4, [](std::size_t) { return "0"; }) + "]"); },
         Bounds::maxValues, WxDescriptorRefusal::TooManyValues, [](const WxDescriptor&) { return Bounds::maxValues; }},
    };
}

/// The lines the decoder logged.
std::vector<std::string> decoderLines(const kivtest::CapturingLogWriter& log) {
    std::vector<std::string> lines;
    for (const auto& line : log.lines()) {
        // Selects by the function name in the text, so lines that other code writes during the
        // decode do not disturb the exact comparisons.
        if (line.text.find("DecodeWxDescriptor") != std::string::npos) {
            lines.push_back(line.text);
        }
    }
    return lines;
}

// Gives a descriptor that is not empty before decoding, so that a refusal which cleared it or
// added to it would show. It is filled from the inside out: tile, frame, issue, product. The name
// "Kept" appears in none of the texts that forms builds, so nothing decoded merges into it.
WxDescriptor holdingOneProduct() {
    WxDescriptor descriptor;
    WxIssue issue;
    WxFrame frame;
    frame.mergeTile("20-0", WxTileEntry("kept.wdp", ""));
    issue.mergeFrame(WxTimeRange(kTime, kTime + 60), frame);
    WxProductIssues issues;
    issues.mergeIssue(WxTimeRange(kTime), issue, "Kept");
    descriptor.mergeProduct("Kept", issues);
    return descriptor;
}

// Turns a descriptor into text so that two of them can be compared as a whole, and a failure shows
// both. The document is made an object first, because the encoder adds its member to it.
std::string encoded(const WxDescriptor& descriptor) {
    JsonDocument document;
    document.SetObject();
    EncodeWxDescriptor(descriptor, document);
    return JsonToString(document);
}

// Each bound at its edge, in the text and the value form: the descriptor at the bound is read
// whole; one more is refused whole with one line that says why, and adds nothing.
TEST(WxDescriptorBoundsTest, EachBoundHoldsAtItsEdge) {
    for (const Form& form : forms()) {
        SCOPED_TRACE(form.name);
        // The same edges are expected of both forms. The value form is handed the value of
        // "Weather" alone, yet the sizes for depth and values include the root object, so it has
        // to allow for that level too.
        for (const bool valueForm : {false, true}) {
            SCOPED_TRACE(valueForm ? "value form" : "text form");
            const auto decode = [valueForm](const std::string& text, WxDescriptor& descriptor) {
                if (!valueForm) {
                    return DecodeWxDescriptor(text, descriptor);
                }
                JsonDocument document;
                // EXPECT rather than ASSERT, because ASSERT returns without a value and cannot be
                // used in a lambda that returns bool.
                EXPECT_TRUE(StringToJson(text, document));
                return DecodeWxDescriptor(document["Weather"], descriptor);
            };
            // A fresh log for each form and limit. The accepted descriptor must leave it empty, so
            // the one line found after the refusal belongs to the refusal.
            kivtest::CapturingLogWriter log;
            WxDescriptor within = holdingOneProduct();
            EXPECT_TRUE(decode(form.make(form.bound), within));
            EXPECT_EQ(form.held(within), form.bound);
            EXPECT_EQ(decoderLines(log), std::vector<std::string>{});

            WxDescriptor beyond = holdingOneProduct();
            EXPECT_FALSE(decode(form.make(form.bound + 1), beyond));
            // The refused text must leave the descriptor just as holdingOneProduct built it,
            // including elements that came before the one too many.
            EXPECT_EQ(encoded(beyond), encoded(holdingOneProduct()));
            EXPECT_EQ(decoderLines(log),
                      std::vector<std::string>{"DecodeWxDescriptor: descriptor refused, " + refusalText(form.refusal) +
                                               "; nothing of it is read\n"});
        }
    }
}

// Members the decoder skips count as well: a descriptor cannot pass a bound by naming its
// elements wrongly, or by sending what it names twice.
TEST(WxDescriptorBoundsTest, WhatIsSkippedOrNamedTwiceCountsToo) {
    // Here the number sent is over a limit while the number that would be kept is not: bare zeros
    // are no products, and repeated "MetRadar" products or "20-0" tiles would merge into one. Two
    // "Tiles" arrays of 60 make 120, too many for one frame though neither is alone. In the last
    // case the frame object is at level 8, so its ten brackets reach level 18.
    const std::vector<std::pair<std::string, WxDescriptorRefusal>> cases = {
        {wrap(joined(Bounds::maxProducts + 1, [](std::size_t) { return "0"; })), WxDescriptorRefusal::TooManyProducts},
        {wrap(joined(Bounds::maxProducts + 1, [](std::size_t) { return R"({"Type":"MetRadar"})"; })),
         WxDescriptorRefusal::TooManyProducts},
        {oneFrame(R"("Tiles":[)" + joined(Bounds::maxTilesPerFrame + 1, [](std::size_t) { return "[]"; }) + "]"),
         WxDescriptorRefusal::TooManyTilesInFrame},
        {oneFrame(R"("Tiles":[)" +
                  joined(Bounds::maxTilesPerFrame + 1, [](std::size_t) { return R"({"ID":"20-0"})"; }) + "]"),
         WxDescriptorRefusal::TooManyTilesInFrame},
        // Two "Tiles" members in one frame count together.
        {oneFrame(R"("Tiles":[)" + entries(60) + R"(],"Tiles":[)" + entries(60) + "]"),
         WxDescriptorRefusal::TooManyTilesInFrame},
        // A second "Weather" is not read, but parsed all the same.
        {R"({"Weather":{},"Weather":{"Products":[)" + joined(Bounds::maxProducts + 1, [](std::size_t) { return "1"; }) +
             "]}}",
         WxDescriptorRefusal::TooManyProducts},
        {R"({"Weather":{"Products":[{"Type":"A","Issues":[{"Time":"x","Frames":[{"Validity":{},"X":)" +
             std::string(10, '[') + std::string(10, ']') + "}]}]}]}}",
         WxDescriptorRefusal::TooDeep},
    };
    for (const auto& [text, refusal] : cases) {
        // These texts can be very long, so the trace shows just the first 120 characters.
        SCOPED_TRACE(text.substr(0, 120));
        kivtest::CapturingLogWriter log;
        WxDescriptor descriptor;
        EXPECT_FALSE(DecodeWxDescriptor(text, descriptor));
        EXPECT_TRUE(descriptor.empty());
        // Exactly one line: elements skipped before the limit was reached are not reported beside
        // the refusal.
        EXPECT_EQ(decoderLines(log).size(), 1u);
        EXPECT_TRUE(log.contains(refusalText(refusal))) << log.all();
    }
}

// One line for each reason, with the number of elements it skipped, and no more.
TEST(WxDescriptorBoundsTest, SkippedElementsAreToldOnceForEachReasonWithTheirNumber) {
    kivtest::CapturingLogWriter log;
    // Holds three products that are no objects, two with an empty Type, two issues that are no
    // objects, one without a time, a frame without Validity and 90 tiles that are no objects. The
    // tiles number exactly maxTilesPerFrame, so the descriptor is still within its limits.
    const std::string text = wrap(
        R"(0,0,0,{"Type":""},{"Type":""},{"Type":"MetRadar","Issues":[1,2,{"Frames":[]},)"
        R"({"Time":")" +
        timeText(kTime) + R"(","Frames":[{},)" + "{" + validity(kTime, kTime + 300) + R"(,"Tiles":[)" +
        joined(Bounds::maxTilesPerFrame, [](std::size_t i) { return i < 90 ? "7" : R"({"ID":"20-0"})"; }) + "]}]}]}");
    WxDescriptor descriptor;
    ASSERT_TRUE(DecodeWxDescriptor(text, descriptor));
    // The tiles after the first 90 share the ID "20-0" and merge into one.
    EXPECT_EQ(onlyFrame(descriptor).tiles.size(), 1u);
    // The lines are compared in order. A reason met once carries no number; from two on, "(n
    // times)" follows.
    EXPECT_EQ(decoderLines(log), (std::vector<std::string>{
                                     "DecodeWxDescriptor: jsonWxProduct is not valid JSON object (3 times)\n",
                                     "DecodeWxDescriptor: invalid or missing wx product Type (2 times)\n",
                                     "DecodeWxDescriptor: jsonWxIssue is not valid JSON object (2 times)\n",
                                     "DecodeWxDescriptor: invalid or missing wx issue time\n",
                                     "DecodeWxDescriptor: jsonWxFrame has no member Validity\n",
                                     "DecodeWxDescriptor: jsonWxTile is not valid JSON object (90 times)\n",
                                 }));

    // A second descriptor is told on its own.
    log.clear();
    // Says 2 and not 5: the counting starts anew with each decode, even into the same descriptor.
    ASSERT_TRUE(DecodeWxDescriptor(wrap("0,0"), descriptor));
    EXPECT_EQ(decoderLines(log),
              std::vector<std::string>{"DecodeWxDescriptor: jsonWxProduct is not valid JSON object (2 times)\n"});
}

// A real descriptor with every product of the catalogue over the whole grid, as many frames as
// the bound on tiles leaves room for, is read whole.
TEST(WxDescriptorBoundsTest, TheLargestRealDescriptorIsReadWhole) {
    // 96 is the whole grid, 8 rows of 12 tiles. The division rounds down, so products * frames *
    // 96 stays within maxEntries.
    const std::size_t frames = Bounds::maxEntries / (Bounds::maxProducts * 96);
    WxDescriptor real;
    for (const auto& source : WxProductCatalogue::rows()) {
        WxIssue issue;
        for (std::size_t f = 0; f < frames; ++f) {
            const std::int64_t from = kTime + static_cast<std::int64_t>(f) * 900;
            WxFrame frame;
            for (int tile = 0; tile < 96; ++tile) {
                // Tile 0 becomes "20-0", tile 13 "21-1" and tile 95 "27-11": the row follows the
                // leading 2, the column follows the dash.
                const std::string id = "2" + std::to_string(tile / 12) + "-" + std::to_string(tile % 12);
                const std::string stem =
                    source.downloadName + "/" + source.downloadName + "_" + id + "_" + timeText(from);
                frame.mergeTile(id, WxTileEntry(stem + ".wdp", "data/" + source.downloadName, stem + ".json", ""));
            }
            // Frames follow each other every 900 seconds, and each product's frames go into a
            // single issue at kTime.
            issue.mergeFrame(WxTimeRange(from, from + 900), frame);
        }
        WxProductIssues issues;
        issues.mergeIssue(WxTimeRange(kTime), issue, source.downloadName);
        real.mergeProduct(source.downloadName, issues);
    }
    const std::string text = encoded(real);
    kivtest::CapturingLogWriter log;
    WxDescriptor decoded;
    ASSERT_TRUE(DecodeWxDescriptor(text, decoded));
    EXPECT_EQ(encoded(decoded), text);
    // This holds only while the catalogue has exactly maxProducts rows with different download
    // names; a product added there needs the limit raised with it.
    EXPECT_EQ(decoded.countFrames(), Bounds::maxProducts * frames);
    EXPECT_EQ(decoderLines(log), std::vector<std::string>{});
}

// Times are read as GetTimeMember reads them, also where they carry over or are no time at all.
TEST(WxDescriptorBoundsTest, TimesAreReadAsGetTimeMemberReadsThem) {
    for (const char* time : {"20231114T221320",
                             "19700101T000000",
                             "00000101T000000",
                             "99991231T235959",
                             "20240229T120000",
                             "20230229T000000",
                             "20231100T000000",
                             "20231131T240000",
                             "20231114T995999",
                             "20231114T006099",
                             "20231300T000000",
                             "20230001T000000",
                             "2023111T4221320",
                             "+2023114T221320",
                             " 2023114T221320",
                             "20231114 221320",
                             "2023-11-14T22:13:20",
                             "20231114T22132",
                             "x",
                             "20231114t221320"}) {
        SCOPED_TRACE(time);
        JsonDocument expected;
        ASSERT_TRUE(StringToJson(std::string(R"({"t":")") + time + R"("})", expected));
        // The expectation comes from GetTimeMember itself and not from fixed numbers, so the two
        // readers are held to the same answer even for texts that are no proper time.
        const std::int64_t seconds = GetTimeMember(expected, "t");
        WxDescriptor decoded;
        const std::string text =
            wrap(std::string(R"({"Type":"MetRadar","Issues":[{"Time":")") + time +
                 R"(","Frames":[{"Validity":{"From":")" + time + R"(","To":")" + time + R"("}}]}]})");
        ASSERT_TRUE(DecodeWxDescriptor(text, decoded));
        const auto& issue = *decoded.at("MetRadar").begin();
        // Even "x" must leave an issue to look at, keyed by whatever GetTimeMember gave. Just the
        // start is compared, as the text names no end for an issue.
        EXPECT_EQ(issue.first.start, seconds);
        EXPECT_EQ(issue.second.begin()->first, WxTimeRange(seconds, seconds));
    }
}

// A text that is no object is named in its log line only as far as a line may hold.
TEST(WxDescriptorBoundsTest, ATextThatIsNoObjectIsShownCut) {
    kivtest::CapturingLogWriter log;
    WxDescriptor decoded;
    // 100000 zeros, 99999 commas and two brackets make 200001 bytes.
    const std::string text = "[" + joined(100000, [](std::size_t) { return "0"; }) + "]";
    EXPECT_FALSE(DecodeWxDescriptor(text, decoded));
    ASSERT_EQ(decoderLines(log).size(), 1u);
    const std::string line = decoderLines(log).front();
    // The first 256 bytes are shown, then the full size. The last bracket closes the one opened
    // after "object".
    EXPECT_EQ(line, "DecodeWxDescriptor: String does not contain valid JSON object (" + text.substr(0, 256) + "... (" +
                        std::to_string(text.size()) + " bytes))\n");
}

}  // namespace
}  // namespace wxdescriptorboundstest
}  // namespace zuz::com

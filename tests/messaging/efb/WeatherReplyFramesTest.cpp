#include "messaging/efb/WeatherReplyFrames.h"
#include "messaging/payloads/WxDescriptorBounds.h"

#include "tests/support/CapturingLogWriter.h"
#include "tests/support/WxPackageBuilder.h"
#include "tools/groundsim/lib/WeatherPackage.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

using zuz::com::textFramesOfReply;

std::vector<char> bytesOf(const std::string& text) {
    return std::vector<char>(text.begin(), text.end());
}

// The ground's own packages, one frame each as the "frame" policy answers, and packages that name nothing.
TEST(WeatherReplyFramesTest, AReplyNamesTheTextFramesItAnswersAndNothingElse) {
    constexpr std::int64_t kAsked = 1797084000;
    WxDescriptor request;
    request["Tafsi"][WxTimeRange(kAsked - 7200, kAsked)][WxTimeRange(kAsked - 7200, kAsked)].tiles["26-6"];
    request["Sigmetsi"][WxTimeRange(0, kAsked)][WxTimeRange(0, kAsked)].tiles["26-6"];
    request["MetRadar"][WxTimeRange(kAsked - 300, kAsked)][WxTimeRange(kAsked - 300, kAsked)].tiles["26-6"];
    const groundsim::WeatherPackageGenerator ground;
    std::map<std::string, std::int32_t> answered;
    for (const WxDescriptor& frame : groundsim::WeatherPackageGenerator::splitByFrame(request)) {
        for (const auto& [product, frames] : textFramesOfReply(bytesOf(ground.makePackage(frame)))) {
            answered[product] += frames;
        }
    }
    EXPECT_EQ(answered, (std::map<std::string, std::int32_t>{{"Sigmetsi", 1}, {"Tafsi", 1}}));
    EXPECT_EQ(textFramesOfReply(bytesOf(ground.makePackage(request))),
              (std::map<std::string, std::int32_t>{{"Sigmetsi", 1}, {"Tafsi", 1}}));

    const std::string noDescriptor = kivtest::WxPackageBuilder()
                                         .tile("Tafsi", kAsked, kAsked, kAsked, {"26-6", "TAF", false, "", "", ""})
                                         .withoutDescriptor()
                                         .bytes();
    for (const std::string& broken : {std::string(), std::string("PK not a package"), noDescriptor}) {
        EXPECT_TRUE(textFramesOfReply(bytesOf(broken)).empty());
    }
}

/// `count` elements that `element` appends, separated by commas.
template <typename Element>
std::string repeated(std::size_t count, Element element) {
    std::string text;
    for (std::size_t i = 0; i < count; ++i) {
        if (i != 0) {
            text += ',';
        }
        element(text, i);
    }
    return text;
}

std::string wrap(const std::string& products) {
    return "{\"Weather\":{\"Products\":[" + products + "]}}";
}

std::string timeText(std::size_t minute) {
    return kivtest::WxPackageBuilder::timeText(1797084000 + static_cast<std::int64_t>(minute) * 60);
}

/// A package as the ground service would send it, with the descriptor given and `entries` more
/// (empty) entries.
std::vector<char> packageOf(const std::string& descriptor, std::size_t entries = 0) {
    kivtest::WxPackageBuilder builder;
    builder.storeOnly().descriptorText(descriptor);
    for (std::size_t i = 0; i < entries; ++i) {
        builder.rawEntry("e" + std::to_string(i), "");
    }
    return bytesOf(builder.bytes());
}

// Each descriptor a hostile reply was seen to carry, in a package made here: refused at once, in
// one log line that says why, and nothing is counted from it.
TEST(WeatherReplyFramesTest, AHostileDescriptorIsRefusedInOneLine) {
    struct Case {
        const char* name;
        std::string descriptor;
        const char* why;
    };
    const Case cases[] = {
        {"8,388,580 zeros as products", wrap(repeated(8388580, [](std::string& text, std::size_t) { text += '0'; })),
         "more than 19 products"},
        {"1,000,000 different tile ids",
         wrap("{\"Type\":\"Tafsi\",\"Issues\":[{\"Time\":\"" + timeText(0) + "\",\"Frames\":[{\"Validity\":{}," +
              "\"Tiles\":[" +
              repeated(1000000,
                       [](std::string& text, std::size_t i) {
                           text.append("{\"ID\":\"").append(std::to_string(i)).append("\"}");
                       }) +
              "]}]}]}"),
         "more than 97 tiles in a frame"},
        {"16 MiB of [", std::string(16 * 1024 * 1024, '['), "nested deeper than 16 levels"},
        {"150,000 issues",
         wrap("{\"Type\":\"Tafsi\",\"Issues\":[" +
              repeated(150000,
                       [](std::string& text, std::size_t i) {
                           text.append("{\"Time\":\"")
                               .append(timeText(i))
                               .append("\",\"Frames\":[{\"Validity\":{\"From\":\"");
                           text.append(timeText(i)).append("\",\"To\":\"").append(timeText(i + 5)).append("\"}}]}");
                       }) +
              "]}"),
         "more than 23959 issues"},
        {"the same product 600,000 times",
         wrap(repeated(600000, [](std::string& text, std::size_t) { text += "{\"Type\":\"Tafsi\"}"; })),
         "more than 19 products"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_LE(c.descriptor.size(), 16u * 1024 * 1024);
        const std::vector<char> package = packageOf(c.descriptor);
        kivtest::CapturingLogWriter log;
        EXPECT_TRUE(textFramesOfReply(package).empty());
        ASSERT_EQ(log.lines().size(), 1u) << log.all();
        EXPECT_EQ(log.lines().front().text,
                  std::string("DecodeWxDescriptor: descriptor refused, ") + c.why + "; nothing of it is read\n");
    }
}

// A descriptor that inflates beyond the package's own bounds (2 MiB out of 2 KB) is not inflated here, and
// not told: the store refuses that package, and tells it. The same descriptor stored as it is, is read.
TEST(WeatherReplyFramesTest, ADescriptorBeyondThePackagesRatioIsNotRead) {
    const std::string descriptor =
        "{\"Weather\":{\"X\":\"" + std::string(2 * 1024 * 1024, ' ') + "\",\"Products\":[{\"Type\":\"Tafsi\"," +
        "\"Issues\":[{\"Time\":\"" + timeText(0) + "\",\"Frames\":[{\"Validity\":{}}]}]}]}}";
    const std::map<std::string, std::int32_t> tafs{{"Tafsi", 1}};
    EXPECT_EQ(textFramesOfReply(packageOf(descriptor)), tafs);
    const std::vector<char> deflated = bytesOf(kivtest::WxPackageBuilder().descriptorText(descriptor).bytes());
    ASSERT_LT(deflated.size() * 100, descriptor.size());
    kivtest::CapturingLogWriter log;
    EXPECT_TRUE(textFramesOfReply(deflated).empty());
    EXPECT_EQ(log.all(), "");
}

// A package of as many entries as the store takes is read; one more is refused before libzip
// reads its directory, and so is a smaller one whose directory libzip would read again and again.
TEST(WeatherReplyFramesTest, APackageOfMoreEntriesThanTheStoreTakesIsNotOpened) {
    const std::string descriptor =
        wrap("{\"Type\":\"Tafsi\",\"Issues\":[{\"Time\":\"" + timeText(0) + "\",\"Frames\":[{\"Validity\":{}}]}]}");
    constexpr std::size_t kFiles = zuz::com::WxDescriptorBounds::maxPackageFiles;
    const std::map<std::string, std::int32_t> tafs{{"Tafsi", 1}};
    {
        kivtest::CapturingLogWriter log;
        EXPECT_EQ(textFramesOfReply(packageOf(descriptor, kFiles - 1)), tafs);
        EXPECT_EQ(log.all(), "");
    }
    kivtest::CapturingLogWriter log;
    EXPECT_TRUE(textFramesOfReply(packageOf(descriptor, kFiles)).empty());
    EXPECT_EQ(log.all(), "Wx ExtractArchive: Refused archive (its directory holds more than the limit of " +
                             std::to_string(kFiles) + " entries)\n");

    // 2,000 entries behind 25 more copies of their end record.
    std::vector<char> again = packageOf(descriptor, 1999);
    EXPECT_EQ(textFramesOfReply(again), tafs);
    const std::vector<char> end(again.end() - 22, again.end());
    again[again.size() - 2] = static_cast<char>((25 * 22) & 0xFF);
    again[again.size() - 1] = static_cast<char>((25 * 22) >> 8);
    for (int i = 0; i < 25; ++i) {
        again.insert(again.end(), end.begin(), end.end());
    }
    log.clear();
    EXPECT_TRUE(textFramesOfReply(again).empty());
    EXPECT_TRUE(log.contains("Refused archive")) << log.all();
}

}  // namespace

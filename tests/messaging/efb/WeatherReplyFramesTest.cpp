#include "messaging/efb/WeatherReplyFrames.h"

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

}  // namespace

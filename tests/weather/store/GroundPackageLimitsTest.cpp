/*
 * Builds weather packages with the ground simulator and unpacks them under the limits the client
 * applies to received weather packages. This guards against limits so tight that ordinary packages
 * would be refused.
 */
#include "framework/files/Archive.h"
#include "tools/groundsim/lib/WeatherPackage.h"
#include "weather/store/WxDescriptorManagerParam.h"

#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <numeric>

namespace {

/// A request as the client makes it: every tile of a corridor for a few frames of each product.
WxDescriptor corridorRequest(const std::vector<const char*>& products, int tiles, int frames) {
    WxDescriptor out;
    const std::int64_t issue = 1796904000;  // 2026-12-10 12:00:00
    for (const char* product : products) {
        WxIssue& issueFrames = out[product][WxTimeRange(issue)];
        for (int f = 0; f < frames; ++f) {
            WxFrame& frame = issueFrames[WxTimeRange(issue + f * 300, issue + f * 300 + 300)];
            for (int t = 0; t < tiles; ++t) {
                // Twelve columns make a row, so tile 13 becomes "21-1". The entries stay empty
                // because a request names tiles and carries no file paths.
                frame.tiles["2" + std::to_string(t / 12) + "-" + std::to_string(t % 12)] = WxTileEntry();
            }
        }
    }
    return out;
}

TEST(GroundPackageLimitsTest, PackagesAsTheGroundSendsThemUnpackFarBelowTheArchiveBound) {
    struct Case {
        const char* what;
        std::vector<const char*> products;
        std::size_t tileBytes;
    };
    for (const Case& c : {Case{"gridded tiles", {"MetRadar"}, 1024},
                          Case{"other products of large tiles", {"Lightning", "Satellite"}, 16 * 1024}}) {
        SCOPED_TRACE(c.what);
        const std::string package =
            groundsim::WeatherPackageGenerator(c.tileBytes).makePackage(corridorRequest(c.products, 2, 2));
        kivtest::TempDir dir;
        Zava::ExtractOptions options;
        options.limits = Zava::weatherPackageLimits();
        const Zava::ExtractionResult result = Zava::ExtractArchiveBuffer(package, dir.path().string(), options);
        ASSERT_EQ(result.status, Zava::EXTRACT_OK);
        // The 64-bit start value sets the type of the sum; a plain 0 would add the sizes up as
        // int.
        const std::uint64_t unpacked = std::accumulate(result.sizes.begin(), result.sizes.end(), std::uint64_t{0});
        // Far below the ratio: what a package holds is compressed already, or stored.
        EXPECT_LT(unpacked, 10 * package.size());
    }
}

}  // namespace

// The download estimate over the tile sizes the ground simulator publishes, against the
// packages it then sends for the request the downloader makes.

#include "tests/weather/download/WxDownloaderFixture.h"
#include "tools/groundsim/lib/TileSizeTable.h"
#include "tools/groundsim/lib/WeatherPackage.h"
#include "weather/records/WxProductCatalogue.h"

namespace wxdltest {
namespace {

constexpr WPDSource::Type kLightning = 4;
constexpr WPDSource::Type kMetar = 3;

/// What the simulator's answer to the request weighs: its tile files as packed, frame by frame.
std::int64_t sentBytes(const groundsim::WeatherPackageGenerator& generator, const WxDescriptorSet& request) {
    std::int64_t bytes = 0;
    for (const WxDescriptor& part : groundsim::WeatherPackageGenerator::splitByFrame(request)) {
        std::vector<groundsim::PackedEntry> entries;
        EXPECT_TRUE(groundsim::readPackedEntries(generator.makePackage(part), entries));
        for (const groundsim::PackedEntry& entry : entries) {
            if (entry.name != "Descriptor.json") {
                bytes += entry.packedSize;
            }
        }
    }
    return bytes;
}

TEST_F(WxDownloaderTest, EstimateMatchesWhatTheGroundSimulatorThenSends) {
    bindStore();
    const groundsim::WeatherPackageGenerator generator;
    const std::string lightning = WxProductCatalogue::getDownloadName(kLightning);
    std::string error;
    ASSERT_TRUE(groundsim::TileSizeTable(generator, {lightning})
                    .write(Zava::IWxDescriptorManager::getTileSizeFilePath(), T0, error))
        << error;

    // The last hour of lightning, one frame every 15 minutes, over two tiles.
    downloader.setProducts({product(kLightning, true, -60, 15), product(kMetar, false, 0, 10)});
    downloader.setCoverage("25-5,26-6");
    const std::uint32_t estimate = downloader.estimateDownloadSize({{kLightning, -60}}, {"25-5", "26-6"});
    downloader.Download(false);
    ASSERT_TRUE(client.waitFor(1));
    const WxDescriptorSet request = client.requests()[0].descriptor;
    ASSERT_EQ(request.count(lightning), 1u);
    const std::int64_t sent = sentBytes(generator, request);

    ASSERT_GT(sent, 0);
    EXPECT_GT(estimate, 200u) << "the tile sizes were read";
    // The estimate adds 1 % and 200 bytes; the frames it counts may differ from the request's by one.
    const std::int64_t frames = static_cast<std::int64_t>(request.at(lightning).begin()->second.size());
    const std::int64_t perFrame = sent / frames;
    EXPECT_GE(static_cast<std::int64_t>(estimate), sent - perFrame) << "sent " << sent << " in " << frames << " frames";
    EXPECT_LE(static_cast<std::int64_t>(estimate), (sent + perFrame) * 101 / 100 + 200)
        << "sent " << sent << " in " << frames << " frames";
}

}  // namespace
}  // namespace wxdltest

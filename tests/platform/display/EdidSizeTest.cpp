/*
 * Checks how a monitor's physical size is read from its EDID block, how the largest of several
 * monitors is chosen, and which connector folders supply blocks. The first tests work on blocks
 * built in memory. The last one lays out a temporary folder tree with a status and an edid file
 * per connector and reads that instead of the system's own.
 */
#include "platform/display/EdidSize.h"

#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

namespace edidsizetest {

using kivplatform::SizeMm;

namespace {

// Splits each side into a low byte and four upper bits that share byte 68. For 1600 x 900, or
// 0x640 x 0x384, the three bytes are 0x40, 0x84 and 0x63. Sides above 4095 do not fit.
std::vector<unsigned char> edidOf(int widthMm, int heightMm) {
    std::vector<unsigned char> edid(128, 0);
    edid[66] = static_cast<unsigned char>(widthMm & 0xFF);
    edid[67] = static_cast<unsigned char>(heightMm & 0xFF);
    edid[68] = static_cast<unsigned char>(((widthMm >> 4) & 0xF0) | ((heightMm >> 8) & 0x0F));
    return edid;
}

TEST(EdidSize, ReadsTheFirstDetailedTimingImageSize) {
    EXPECT_EQ(kivplatform::edidSizeMm(edidOf(344, 194)), (SizeMm{344, 194}));
    EXPECT_EQ(kivplatform::edidSizeMm(edidOf(1600, 900)), (SizeMm{1600, 900}));
    EXPECT_EQ(kivplatform::edidSizeMm(edidOf(4095, 4095)), (SizeMm{4095, 4095}));
}

TEST(EdidSize, TooShortABlockHasNoSize) {
    // 68 bytes end at index 67, just short of the shared upper bits. The 0xFF filling would give a
    // large size if the length were ignored.
    const std::vector<unsigned char> shortBlock(68, 0xFF);
    EXPECT_EQ(kivplatform::edidSizeMm(shortBlock), SizeMm{});
    EXPECT_EQ(kivplatform::edidSizeMm(nullptr, 128), SizeMm{});
}

struct LargestCase {
    const char* name;
    std::vector<std::vector<unsigned char>> edids;
    SizeMm expected;
};

TEST(EdidSize, TheLargestAreaWinsAndTheEarlierOnTies) {
    // The tie is 400 x 300 against 300 x 400, both 120000 square mm. A monitor of 0 x 200 has no
    // area and so counts as none.
    const std::vector<LargestCase> cases{
        {"none", {}, {}},
        {"two monitors", {edidOf(300, 200), edidOf(600, 340)}, {600, 340}},
        {"larger first", {edidOf(600, 340), edidOf(300, 200)}, {600, 340}},
        {"tie keeps the earlier", {edidOf(400, 300), edidOf(300, 400)}, {400, 300}},
        {"zero size is no monitor", {edidOf(0, 0), edidOf(0, 200)}, {}},
        {"short block skipped", {std::vector<unsigned char>(10, 1), edidOf(200, 150)}, {200, 150}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(kivplatform::largestEdidSize(c.edids), c.expected) << c.name;
    }
}

TEST(EdidSize, ReadsOnlyConnectedConnectorsInNameOrder) {
    kivtest::TempDir drm;
    const auto connector = [&](const std::string& name, const std::string& status,
                               const std::vector<unsigned char>& edid) {
        std::filesystem::create_directories(drm / name);
        kivtest::writeFile(drm / name / "status", status + "\n");
        kivtest::writeFile(drm / name / "edid", std::string(edid.begin(), edid.end()));
    };
    connector("card0-HDMI-A-1", "connected", edidOf(500, 300));
    connector("card0-DP-1", "connected", edidOf(300, 200));
    connector("card0-DP-2", "disconnected", edidOf(900, 900));
    // Connected but with an empty EDID, so it adds no entry; neither does the bare card0 folder,
    // which has no status file.
    connector("card0-eDP-1", "connected", {});
    std::filesystem::create_directories(drm / "card0");

    const auto edids = kivplatform::readConnectedEdids(drm.path().string());
    ASSERT_EQ(edids.size(), 2U);
    // DP-1 comes first although HDMI-A-1 was created before it, so the order follows the names.
    // The 900 x 900 block is left out because its connector is disconnected.
    EXPECT_EQ(kivplatform::edidSizeMm(edids[0]), (SizeMm{300, 200}));
    EXPECT_EQ(kivplatform::edidSizeMm(edids[1]), (SizeMm{500, 300}));
    EXPECT_TRUE(kivplatform::readConnectedEdids((drm / "missing").string()).empty());
}

}  // namespace
}  // namespace edidsizetest

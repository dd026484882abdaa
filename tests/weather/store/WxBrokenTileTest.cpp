/*
 * Follows damaged tiles through the weather store at the two points where they can be noticed. A
 * manager from makeCheckingManager reads each tile on arrival and refuses what does not decode,
 * leaving the stored frames as they were. A manager from the fixture's makeManager takes such a
 * tile in, and the damage shows only when the tile is loaded, after which it counts as missing
 * data. Packages come from a builder or from the ground simulator, and describeStore gives the
 * content to compare.
 */
#include "tests/weather/store/WxStoreFixture.h"

#include "tests/support/TempDir.h"

#include "tools/groundsim/lib/WeatherPackage.h"
#include "tools/wxtiles/TileFileWriter.h"
#include "weather/tiledata/TileData2d.h"

#include <random>

namespace wxstoretest {
namespace {

class WxBrokenTileTest : public WxStoreTest {
protected:
    /// A store that reads every received tile as a radar tile before keeping it, as the program's does.
    std::unique_ptr<Zava::WxDescriptorManager> makeCheckingManager() {
        // The data folder is read from the fixture at the moment of the call, so a test that wants
        // another folder must set it before. The check captures this, so the manager must not
        // outlive the fixture; the tests hold it as a local.
        auto manager = std::make_unique<Zava::WxDescriptorManager>();
        manager->setNotificationManager(&notifications);
        Zava::WxDescriptorManagerParam param;
        param.dataFolder = dataFolder + "/";
        param.tileCheck = [this](const std::string& product, const std::string& path) {
            // Noting the product of each checked tile lets a test count how many tiles went
            // through the check.
            checked.push_back(product);
            return Zava::TileData2d<unsigned char>().LoadFromWdp(path, 0, nullptr);
        };
        manager->Init(param);
        return manager;
    }

    // One package with the single tile 24-3, in a frame that starts at its issue time and lasts
    // 300 s.
    static kivtest::WxPackageBuilder radar(std::int64_t from, const std::string& bytes) {
        kivtest::WxPackageBuilder package;
        package.tile("MetRadar", from, from, from + 300, {"24-3", bytes, false, "", "", ""});
        return package;
    }

    // Column 3 and row 4 are tile 24-3, the one that radar() sends.
    const std::string good = wxtiles::sampleTileFile("MetRadar", 3, 4, T);
    std::vector<std::string> checked;
};

// The fixed seed gives the same bytes on each run, so a failure can be repeated.
std::string randomBytes(std::size_t size) {
    std::mt19937 random(92);
    std::string bytes(size, '\0');
    for (char& byte : bytes) {
        byte = static_cast<char>(random() & 0xFF);
    }
    return bytes;
}

TEST_F(WxBrokenTileTest, TheIntakeRefusesATileThatDoesNotReadAndKeepsThePreviousFrame) {
    // An empty sample would make the damaged variants below empty too, and the cases would no
    // longer test what they say.
    ASSERT_FALSE(good.empty());
    auto manager = makeCheckingManager();
    store(*manager, radar(T, good));
    ASSERT_EQ(describeStore(*manager).size(), 1u) << log.all();
    EXPECT_EQ(checked, std::vector<std::string>{"MetRadar"});
    const std::vector<std::string> before = describeStore(*manager);

    struct Case {
        const char* name;
        std::int64_t frame;
        std::string bytes;
    };
    // A newer frame must not be added for a broken tile, and a broken tile for the stored frame
    // must not replace its file. Random bytes keep the original length, so the size alone cannot
    // give them away.
    const Case cases[] = {
        {"random bytes of the same size, newer frame", T + 300, randomBytes(good.size())},
        {"cut to a third, newer frame", T + 300, good.substr(0, good.size() / 3)},
        {"random bytes, the stored frame", T, randomBytes(good.size())},
        {"cut to a third, the stored frame", T, good.substr(0, good.size() / 3)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without clearing, the refusal logged by an earlier case would satisfy the check for this
        // one.
        log.clear();
        store(*manager, radar(c.frame, c.bytes));
        EXPECT_TRUE(log.contains("Wx tile refused (it does not read as MetRadar data): ")) << log.all();
        EXPECT_EQ(describeStore(*manager), before);
        const std::string& line = before.front();
        // In a line of describeStore the file path stands between '=' and '|'. Reading that file
        // shows that its content is unchanged, which comparing the descriptions alone might not.
        const std::size_t from = line.find('=') + 1;
        EXPECT_EQ(kivtest::readFile(line.substr(from, line.find('|') - from)), good) << "the frame's own file stays";
    }
}

TEST_F(WxBrokenTileTest, APackageOfManyBrokenTilesIsToldInTwoLines) {
    auto manager = makeCheckingManager();
    kivtest::WxPackageBuilder package;
    const std::string broken = randomBytes(good.size());
    // Eight rows of twelve columns make 96 broken tiles. The first refusal is logged in full and
    // the other 95 are summed up in a second line, so a bad package cannot flood the log.
    for (int row = 0; row < 8; ++row) {
        for (int column = 0; column < 12; ++column) {
            const std::string tile = "2" + std::to_string(row) + "-" + std::to_string(column);
            package.tile("MetRadar", T, T, T + 300, {tile, broken, false, "", "", ""});
        }
    }
    log.clear();
    store(*manager, package);
    EXPECT_EQ(checked.size(), 96u);
    std::size_t lines = 0;
    for (const auto& line : log.lines()) {
        lines += line.text.find("Wx tile") != std::string::npos ? 1 : 0;
    }
    EXPECT_EQ(lines, 2u) << log.all();
    EXPECT_TRUE(log.contains("Wx tile refused (it does not read as MetRadar data): ")) << log.all();
    EXPECT_TRUE(log.contains("Wx tiles refused: 95 more did not read as their product's data")) << log.all();
    EXPECT_TRUE(describeStore(*manager).empty());
}

TEST_F(WxBrokenTileTest, ATileThatFailsToDecodeAtLoadIsMissingDataWithNoIssueTime) {
    // This manager comes from the fixture rather than makeCheckingManager, so the undecodable tile
    // gets into the store and fails only when it is loaded.
    auto manager = makeManager();
    kivtest::WxPackageBuilder package;
    package.tile("MetRadar", T, T, T + 300, {"24-3", "BAD bytes", false, "", "", ""})
        .tile("MetRadar", T, T, T + 300, {"25-1", "radar 25-1", false, "", "", ""});
    store(*manager, package);
    const int column24 = 3, row24 = 4, column25 = 1, row25 = 5;
    // Nobody has tried to load the tile yet, so it still counts as present and no unreadable tile
    // is known.
    ASSERT_TRUE(manager->containsTile("MetRadar", T, T, column24, row24));
    EXPECT_EQ(manager->getIssueTime("MetRadar", T, T), T);
    EXPECT_EQ(manager->getUnreadableTileCount(), 0u);

    // The failed load is what marks the tile: from here on containsTile denies it and the count
    // rises to 1.
    EXPECT_EQ(manager->getTileData("MetRadar", T, T, "24-3"), nullptr);
    EXPECT_FALSE(manager->containsTile("MetRadar", T, T, column24, row24)) << "shown as missing data";
    EXPECT_EQ(manager->getUnreadableTileCount(), 1u) << "the map learns of it";
    EXPECT_TRUE(manager->containsTile("MetRadar", T, T, column25, row25));
    EXPECT_EQ(manager->getIssueTime("MetRadar", T, T), T) << "the frame's other tile is data of that issue";
    // Clearing the log first makes the next check meaningful: a second request has to be answered
    // from the mark, without reading the file again and without counting the tile twice.
    log.clear();
    EXPECT_EQ(manager->getTileData("MetRadar", T, T, "24-3"), nullptr);
    EXPECT_FALSE(log.contains("LoadFromWdp isn't successful")) << "a broken file is not read again";
    EXPECT_EQ(manager->getUnreadableTileCount(), 1u);

    kivtest::WxPackageBuilder broken;
    broken.tile("MetRadar", T + 300, T + 300, T + 600, {"24-3", "BAD again", false, "", "", ""});
    store(*manager, broken);
    const std::int64_t later = T + 300;
    // Asked before the load, the frame still reports its issue time. Its only tile then fails to
    // decode, and as no other tile is left to vouch for the issue, the time becomes 0.
    EXPECT_EQ(manager->getIssueTime("MetRadar", later, later), later);
    EXPECT_EQ(manager->getTileData("MetRadar", later, later, "24-3"), nullptr);
    EXPECT_EQ(manager->getIssueTime("MetRadar", later, later), 0) << "no data claims no issue time";

    // A new file for the tile is data again.
    kivtest::WxPackageBuilder mended;
    // Same product, frame and tile as the broken one, so this also shows that the mark goes away
    // when a new file arrives.
    mended.tile("MetRadar", T + 300, T + 300, T + 600, {"24-3", "radar mended", false, "", "", ""});
    store(*manager, mended);
    EXPECT_TRUE(manager->containsTile("MetRadar", later, later, column24, row24));
    ASSERT_NE(tileOf(*manager, "MetRadar", later, "24-3"), nullptr);
    EXPECT_EQ(manager->getIssueTime("MetRadar", later, later), later);
}

TEST_F(WxBrokenTileTest, NothingOfTheGroundSimulatorsDamagedTilesIsStored) {
    using Damage = groundsim::WeatherPackageGenerator::TileDamage;
    WxDescriptor request;
    request["MetRadar"][{T, T}][{T, T}].tiles["24-3"] = WxTileEntry();
    for (const Damage damage : {Damage::RandomBytes, Damage::CutToAThird}) {
        SCOPED_TRACE(static_cast<int>(damage));
        log.clear();
        // Each kind of damage gets a folder of its own, so the store starts empty. The folder has
        // to be set before the manager is made, since Init is given the path.
        kivtest::TempDir tree;
        dataFolder = (tree.path() / "wx").string();
        auto manager = makeCheckingManager();
        groundsim::WeatherPackageGenerator generator;
        generator.setTileDamage(damage);
        const std::string package = generator.makePackage(request);
        manager->storeReceivedData(package.data(), package.size());
        EXPECT_TRUE(log.contains("Wx tile refused (it does not read as MetRadar data): ")) << log.all();
        EXPECT_TRUE(describeStore(*manager).empty());

        // The same request without damage must be stored by the same manager. This shows that the
        // refusal came from the damage and not from the request or the setup.
        generator.setTileDamage(Damage::None);
        const std::string sound = generator.makePackage(request);
        manager->storeReceivedData(sound.data(), sound.size());
        EXPECT_EQ(describeStore(*manager).size(), 1u) << "the same tile undamaged is taken";
    }
}

}  // namespace
}  // namespace wxstoretest

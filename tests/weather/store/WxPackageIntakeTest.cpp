/*
 * These tests hand whole zip packages to a weather store and check what ends up in its index, its
 * data folder, its log and its notifications. A package is taken or refused as one: after a
 * refusal nothing of it may remain, and several tests then store a good package in the same
 * manager to show that it still works. Builders make the packages: one writes descriptor and tiles
 * together, the other single archive entries, for archives whose sizes or counts break a limit.
 * The log text tells which limit refused a package, so a test fails when another check steps in
 * first.
 */
#include "tests/weather/store/WxStoreFixture.h"

#include "tests/support/TempDir.h"
#include "tests/support/ZipBuilder.h"

#include <climits>
#include <filesystem>
#include <random>

namespace wxstoretest {
namespace {

namespace fs = std::filesystem;

constexpr std::uint64_t kMiB = 1024 * 1024;

class WxPackageIntakeTest : public WxStoreTest {
protected:
    void storeBytes(Zava::WxDescriptorManager& manager, const std::string& bytes) {
        manager.storeReceivedData(bytes.data(), bytes.size());
    }
    /// The archive a builder wrote, as the ground service would send it.
    std::string bytesOf(const kivtest::ZipBuilder& builder) {
        // The archive is written to the scratch folder, outside the data folder, so that it never
        // shows up in dataTree().
        builder.write((scratch / "package.zip").string());
        return kivtest::readFile(scratch / "package.zip");
    }
    /// Names under the data folder, the working folder included when it is left.
    std::vector<std::string> dataTree() const {
        std::vector<std::string> names;
        // This iterator throws if the data folder does not exist, so a manager has to be made
        // first.
        for (const auto& entry : fs::recursive_directory_iterator(dataFolder)) {
            names.push_back(fs::relative(entry.path(), dataFolder).string());
        }
        // Directory order is unspecified; sorting makes the list fit for comparison.
        std::sort(names.begin(), names.end());
        return names;
    }
    /// A refused package: logged as such, nothing stored, posted or left behind.
    void expectRefusedWhole(Zava::WxDescriptorManager& manager, std::size_t notified, const std::string& why) {
        EXPECT_TRUE(log.contains("Wx package refused (extraction status ")) << log.all();
        EXPECT_TRUE(log.contains(why)) << log.all();
        EXPECT_TRUE(describeStore(manager).empty());
        // `notified` is the count taken before the package was sent, so whatever was posted
        // earlier does not matter. The empty index and folder, however, are absolute: call this
        // only on a store that has taken nothing yet.
        EXPECT_EQ(notifications.taken().size(), notified);
        EXPECT_EQ(dataTree(), std::vector<std::string>{});
    }

    kivtest::TempDir scratch;
};

TEST_F(WxPackageIntakeTest, APackageDeclaringMoreThanTheTotalLimitIsRefusedWhole) {
    Zava::ArchiveLimits limits;
    // Eight entries of 100 MiB declare 800 MiB against this limit of 300. Being zeros, they
    // deflate to a small archive.
    limits.maxTotalSize = 300 * kMiB;
    auto manager = makeManager(259200, 60, limits);
    const std::size_t notified = notifications.taken().size();
    // This builder only supplies the descriptor that names the tiles; the entries themselves come
    // from the zip builder.
    kivtest::WxPackageBuilder named;
    kivtest::ZipBuilder zip;
    for (int i = 0; i < 8; ++i) {
        const std::string file = "MetRadar/MetRadar_2" + std::to_string(i) + "-0_x.wdp";
        named.tile("MetRadar", T, T, T + 300, {"2" + std::to_string(i) + "-0", "", false, "", file, ""});
        zip.addZeros(file, 100 * kMiB);
    }
    zip.add("Descriptor.json", named.descriptor());
    storeBytes(*manager, bytesOf(zip));
    expectRefusedWhole(*manager, notified, "Refused archive (its entries declare more than the limit of");
}

TEST_F(WxPackageIntakeTest, ATileInflatingBeyondTheTotalLimitTakesTheWholePackageAway) {
    Zava::ArchiveLimits limits;
    // The 8 MiB winds tile travels as a zlib stream inside the archive, so the sizes the archive
    // declares stay small and the limit is only met while the tile is inflated.
    limits.maxTotalSize = 4 * kMiB;
    auto manager = makeManager(259200, 60, limits);
    const std::size_t notified = notifications.taken().size();
    // The radar tiles are staged before the winds tile passes the limit.
    kivtest::WxPackageBuilder package = samplePackage();
    package.tile("Winds", T - 21600, T, T + 10800, {"22-0", std::string(8 * kMiB, '\0'), true, "", "", ""});
    ASSERT_LT(package.bytes().size(), kMiB);
    store(*manager, package);
    expectRefusedWhole(*manager, notified, "Refused archive (it unpacks to more than the limit of");

    // Within the limits the same store takes the next package.
    store(*manager, samplePackage());
    // The sample package makes five entries in the index, the figure the other tests count from.
    EXPECT_EQ(describeStore(*manager).size(), 5u);
}

TEST_F(WxPackageIntakeTest, TheStoreTakesWeatherSizedLimitsUnlessTold) {
    // The defaults are pinned here because the tests below pass them to makeManager and expect
    // messages that depend on their values.
    const Zava::ArchiveLimits limits = Zava::WxDescriptorManagerParam().packageLimits;
    EXPECT_EQ(limits.maxEntrySize, 16 * kMiB);
    EXPECT_EQ(limits.maxTotalSize, 256 * kMiB);
    EXPECT_EQ(limits.maxInflationRatio, 100u);
    EXPECT_LT(limits.maxEntries, Zava::ArchiveLimits::defaultMaxEntries);
}

TEST_F(WxPackageIntakeTest, ABombIsRefusedWholeByTheWeatherLimits) {
    // Bytes that do not compress, beside a bomb, make a package large enough that its own size
    // does not bound it first, so that each entry's own bounds are the ones met.
    std::mt19937 random(3);
    // 300 KiB of noise allow the package about 29 MiB at 100 times its size. A 20 MiB entry
    // therefore meets the entry limit of 16 MiB first, and an 8 MiB entry, within that limit,
    // meets the inflation ratio. The generator has a fixed seed, so the bytes are the same in each
    // run.
    std::string noise(300 * 1024, '\0');
    for (char& byte : noise) {
        byte = static_cast<char>(random());
    }
    // A small package whose one tile is a zlib stream of 64 MiB of zeros.
    const auto inflated = [this](const std::string& padding) {
        kivtest::WxPackageBuilder package = samplePackage();
        package.tile("Winds", T - 21600, T, T + 10800, {"22-0", std::string(64 * kMiB, '\0'), true, "", "", ""});
        if (!padding.empty()) {
            package.tile("Winds", T - 21600, T, T + 10800, {"22-1", padding, false, "", "", ""});
        }
        return package.bytes();
    };
    /// A radar tile of `size` zeros, deflated by the archive itself.
    const auto zeros = [this, &noise](std::uint64_t size) {
        // The tile is named without content here, and its entry is added to the zip by hand, so
        // that the archive itself declares the full size. In the lambda above, the zlib stream
        // hides it.
        kivtest::WxPackageBuilder named;
        named.tile("MetRadar", T, T, T + 300, {"20-0", "", false, "", "MetRadar/MetRadar_20-0_x.wdp", ""});
        kivtest::ZipBuilder zip;
        zip.add("Descriptor.json", named.descriptor());
        zip.addZeros("MetRadar/MetRadar_20-0_x.wdp", size);
        zip.addStored("MetRadar/noise", noise);
        return bytesOf(zip);
    };
    const std::pair<std::string, std::string> cases[] = {
        {inflated(noise), "inflates more than 100 times its compressed size"},
        {zeros(20 * kMiB), "bytes is too large"},
        {zeros(8 * kMiB), "is too much inflation"},
        {inflated(""), "it unpacks to more than the limit of 1048576 bytes, 100 times its own size"},
    };
    for (const auto& [bytes, why] : cases) {
        SCOPED_TRACE(why);
        // Cleared for each case, or the refusal of the case before would satisfy the checks.
        log.clear();
        // Each case gets a data folder of its own, set before makeManager() uses it. `tree` is
        // declared before `manager`, so it is destroyed after it and the folder outlasts the
        // store.
        kivtest::TempDir tree;
        dataFolder = (tree.path() / "wx").string();
        auto manager = makeManager(259200, 60, Zava::WxDescriptorManagerParam().packageLimits);
        const std::size_t notified = notifications.taken().size();
        ASSERT_LT(bytes.size(), kMiB);
        storeBytes(*manager, bytes);
        expectRefusedWhole(*manager, notified, why);
    }
}

// A descriptor of 2 MiB deflated to 2 KB, beyond the ratio: refused before it is inflated, in one line.
TEST_F(WxPackageIntakeTest, ADescriptorBeyondThePackagesRatioIsRefusedInOneLine) {
    auto manager = makeManager(259200, 60, Zava::WxDescriptorManagerParam().packageLimits);
    const std::size_t notified = notifications.taken().size();
    kivtest::WxPackageBuilder package = samplePackage();
    const std::string descriptor = package.descriptor();
    // The padding replaces the opening brace with a brace, a long member and a comma. The text
    // stays valid JSON, so only its size can be the reason for the refusal.
    ASSERT_EQ(descriptor.front(), '{');
    package.descriptorText("{\"X\":\"" + std::string(2 * kMiB, ' ') + "\"," + descriptor.substr(1));
    // Drops what was logged while the manager was made, as the lines are counted below.
    log.clear();
    store(*manager, package);
    expectRefusedWhole(*manager, notified,
                       "Wx package refused (extraction status " + std::to_string(Zava::EXTRACT_ENTRY_REFUSED) + ")");
    EXPECT_EQ(log.lines().size(), 1u) << log.all();

    // Within the ratio the same store takes the package.
    store(*manager, samplePackage());
    EXPECT_EQ(describeStore(*manager).size(), 5u);
}

TEST_F(WxPackageIntakeTest, APackageWithMoreEntriesThanTheLimitIsRefusedWhole) {
    Zava::ArchiveLimits limits;
    limits.maxEntries = 10000;
    auto manager = makeManager(259200, 60, limits);
    const std::size_t notified = notifications.taken().size();
    kivtest::ZipBuilder zip;
    zip.add("Descriptor.json", samplePackage().descriptor());
    for (int i = 0; i < 20000; ++i) {
        // The entries are empty, so their number, 20001 with the descriptor, is the only limit the
        // package can break.
        zip.addStored("MetRadar/extra_" + std::to_string(i), "");
    }
    storeBytes(*manager, bytesOf(zip));
    // Refused before libzip reads its directory.
    expectRefusedWhole(*manager, notified,
                       "Refused archive (its directory holds more than the limit of 10000 entries)");
}

TEST_F(WxPackageIntakeTest, AFailedWriteFailsThePackage) {
    auto manager = makeManager();
    const std::size_t notified = notifications.taken().size();
    // Tests may run as root: a folder that cannot be made, not one without rights.
    kivtest::writeFile(manager->workingFolder(), "a file where the working folder goes");
    store(*manager, samplePackage());
    EXPECT_TRUE(log.contains("Wx package refused (extraction status " +
                             std::to_string(Zava::EXTRACT_ENTRY_WRITE_ERROR) + ")"))
        << log.all();
    EXPECT_TRUE(describeStore(*manager).empty());
    EXPECT_EQ(notifications.taken().size(), notified);
    // The file placed above is still there, which is why expectRefusedWhole(), which wants an
    // empty folder, is not used here.
    EXPECT_EQ(dataTree(), std::vector<std::string>{"temp"});

    // With the obstacle gone the same manager takes the same package: the failed attempt left
    // nothing behind that blocks it.
    fs::remove(manager->workingFolder());
    store(*manager, samplePackage());
    EXPECT_EQ(describeStore(*manager).size(), 5u);
}

TEST_F(WxPackageIntakeTest, AnOverLongEntryNameIsRefusedAsTooLong) {
    std::string deep;
    // Every part of this path is short, so only its whole length is too much. With a PATH_MAX of
    // 4096 the loop stops at 586 folders, 4102 characters.
    while (deep.size() < PATH_MAX) {
        deep += "folder/";
    }
    // The first name fails by a single part: NAME_MAX + 1 characters before the extension is even
    // counted. The second fails by its total length.
    for (const std::string& name : {"MetRadar/" + std::string(NAME_MAX + 1, 'x') + ".wdp", deep + "x.wdp"}) {
        SCOPED_TRACE(name.size());
        log.clear();
        kivtest::TempDir tree;
        dataFolder = (tree.path() / "wx").string();
        auto manager = makeManager();
        const std::size_t notified = notifications.taken().size();
        kivtest::WxPackageBuilder package = samplePackage();
        package.rawEntry(name, "long");
        store(*manager, package);
        expectRefusedWhole(*manager, notified, "Refused zip entry (name too long): ");
        // The name must be refused for its length, not mistaken for a path that leads out of the
        // folder.
        EXPECT_FALSE(log.contains("leaves the root"));
    }
}

TEST_F(WxPackageIntakeTest, NewFramesArriveWholeAndKnownFramesKeepTheirFiles) {
    auto manager = makeManager();
    store(*manager, samplePackage());
    kivtest::WxPackageBuilder next;
    // The first tile joins the frame that the sample package stored, the second opens a frame 300
    // seconds later. One package thus adds to a known folder and brings a new one.
    next.tile("MetRadar", T, T, T + 300, {"24-4", "radar 24-4", true, "", "", ""})
        .tile("MetRadar", T, T + 300, T + 600, {"24-3", "radar 24-3 later", false, "", "", ""});
    store(*manager, next);

    const std::string known = dataFolder + "/MetRadar/MetRadar_20261210120000_20261210120000_000500";
    const std::string fresh = dataFolder + "/MetRadar/MetRadar_20261210120000_20261210120500_000500";
    // The tile and its descriptor from the first package must survive the arrival of 24-4 in the
    // same folder.
    EXPECT_EQ(kivtest::readFile(known + "/MetRadar_24-3_20261210120000.wdp"), "radar 24-3");
    EXPECT_EQ(kivtest::readFile(known + "/MetRadar_24-3_20261210120000.json"), "{\"Aircraft\":1}");
    EXPECT_EQ(kivtest::readFile(known + "/MetRadar_24-4_20261210120000.wdp"), "radar 24-4");
    EXPECT_EQ(kivtest::readFile(fresh + "/MetRadar_24-3_20261210120500.wdp"), "radar 24-3 later");
    EXPECT_FALSE(fs::exists(manager->workingFolder()));
    EXPECT_EQ(tileOf(*manager, "MetRadar", T, "24-4")->content, "radar 24-4");
    EXPECT_EQ(tileOf(*manager, "MetRadar", T + 300, "24-3")->content, "radar 24-3 later");
    // Five entries from the sample package and the two tiles of the second.
    EXPECT_EQ(describeStore(*manager).size(), 7u);
}

TEST_F(WxPackageIntakeTest, EmptyAndSharedFilesAreStoredAsBefore) {
    auto manager = makeManager();
    // The file names are given explicitly so that the entries can be written by hand below: an
    // empty file, a stream of nothing, and files that two tiles name.
    const std::string plainEmpty = "MetRadar/MetRadar_24-0_empty.wdp";
    const std::string inflatedEmpty = "MetRadar/MetRadar_24-1_empty.z";
    const std::string shared = "MetRadar/MetRadar_24-2_shared.wdp";
    const std::string descriptor = "MetRadar/tile.json";
    kivtest::WxPackageBuilder package;
    package.tile("MetRadar", T, T, T + 300, {"24-0", "", false, "", plainEmpty, ""})
        .tile("MetRadar", T, T, T + 300, {"24-1", "", true, "", inflatedEmpty, ""})
        .tile("MetRadar", T, T, T + 300, {"24-2", "", false, "", shared, descriptor})
        .tile("MetRadar", T, T, T + 300, {"24-5", "", false, "", shared, ""})
        .tile("MetRadar", T, T + 300, T + 600, {"24-3", "later", false, "", "", descriptor})
        .tile("MetRadar", T, T, T + 300, {"24-6", "", true, "", "MetRadar/MetRadar_24-6_folder.z", ""})
        .rawEntry("MetRadar/MetRadar_24-6_folder.z/", "")
        .rawEntry(plainEmpty, "")
        .rawEntry(inflatedEmpty, kivtest::zlibCompress(""))
        .rawEntry(shared, "shared")
        .rawEntry(descriptor, "{\"d\":1}");
    store(*manager, package);

    // Two frames of the same issue, valid from T and from T+300. Both name the same tile
    // descriptor, so it has to be copied into each folder; moving it would leave the second
    // without one.
    const std::string first = dataFolder + "/MetRadar/MetRadar_20261210120000_20261210120000_000500";
    const std::string second = dataFolder + "/MetRadar/MetRadar_20261210120000_20261210120500_000500";
    // An empty plain file is no tile; a stream that inflates to nothing is one.
    EXPECT_EQ(tileOf(*manager, "MetRadar", T, "24-0"), nullptr);
    EXPECT_FALSE(fs::exists(first + "/MetRadar_24-0_empty.wdp"));
    // A .z entry is stored inflated, under the extension .wdp, here with a size of zero.
    EXPECT_TRUE(fs::exists(first + "/MetRadar_24-1_empty.wdp"));
    EXPECT_EQ(fs::file_size(first + "/MetRadar_24-1_empty.wdp"), 0u);
    // A folder entry is no file, whatever its name.
    EXPECT_EQ(tileOf(*manager, "MetRadar", T, "24-6"), nullptr);
    EXPECT_FALSE(fs::exists(first + "/MetRadar_24-6_folder.wdp"));
    // A file named twice serves the first tile only; a tile descriptor goes beside every tile naming it.
    ASSERT_NE(tileOf(*manager, "MetRadar", T, "24-2"), nullptr);
    EXPECT_EQ(tileOf(*manager, "MetRadar", T, "24-2")->descriptor, "{\"d\":1}");
    EXPECT_EQ(tileOf(*manager, "MetRadar", T, "24-5"), nullptr);
    EXPECT_EQ(kivtest::readFile(first + "/tile.json"), "{\"d\":1}");
    EXPECT_EQ(kivtest::readFile(second + "/tile.json"), "{\"d\":1}");
    EXPECT_EQ(tileOf(*manager, "MetRadar", T + 300, "24-3")->descriptor, "{\"d\":1}");
}

}  // namespace
}  // namespace wxstoretest

/*
 * Drives Zava::WxDescriptorManager through the life of weather packages: storing them in a folder
 * tree, rebuilding the index from that tree at start, answering tile queries from a cache,
 * purging, and reading tile sizes from SQLite. A test typically gets a manager from makeManager,
 * feeds it a built package through store, then compares the tree, the query results, the log and
 * the posted notifications. dataFolder must be chosen before makeManager, because start-up already
 * scans it. T is 2026-12-10 12:00:00, as the folder names show, and other times are offsets in
 * seconds. RecordingTileData counts objects in static members, so tests compare differences, not
 * totals.
 */
#include "tests/weather/store/WxStoreFixture.h"

#include "framework/platform/IPlatformHelpers.h"
#include "messaging/payloads/DispatcherPayloads.h"
#include "tests/support/TempDir.h"
#include "tests/support/ZipBuilder.h"

#include <algorithm>
#include <filesystem>

#include <sys/stat.h>

namespace wxstoretest {
namespace {

namespace fs = std::filesystem;

// Callback target that records one entry per call, so a test can tell one call per product from
// one call per tile. Registration passes just its address, so it has to stay alive while callbacks
// can arrive.
struct Counter {
    std::vector<std::string> calls;
    std::string name;
};

// Matches the plain function pointer plus void* form that registerCallback takes. The context must
// point to a Counter, since the cast is unchecked.
void countCall(void* context) {
    auto* counter = static_cast<Counter*>(context);
    counter->calls.push_back(counter->name);
}

TEST_F(WxStoreTest, StoresAPackageIntoTheTreeAndServesItsTiles) {
    auto manager = makeManager();
    Counter radar{{}, "MetRadar"};
    Counter winds{{}, "Winds"};
    manager->registerCallback("MetRadar", {&radar, &countCall});
    manager->registerCallback("Winds", {&winds, &countCall});

    // Callbacks are registered before this call, otherwise the calls made while storing would be
    // missed.
    store(*manager, samplePackage());

    // The folder name holds the issue time, a validity time and the validity length as HHMMSS:
    // 000500 is five minutes.
    const std::string radarFolder = dataFolder + "/MetRadar/MetRadar_20261210120000_20261210120000_000500";
    EXPECT_EQ(kivtest::readFile(radarFolder + "/MetRadar_24-3_20261210120000.wdp"), "radar 24-3");
    EXPECT_EQ(kivtest::readFile(radarFolder + "/MetRadar_24-3_20261210120000.json"), "{\"Aircraft\":1}");
    EXPECT_EQ(kivtest::readFile(radarFolder + "/MetRadar_25-1_20261210120000.wdp"), "radar 25-1");
    // Issue 06:00 is T - 21600. The length 030000 is three hours, and 13:30 is the middle of the
    // 12:00 to 15:00 window that getValidity reports further down.
    EXPECT_TRUE(fs::exists(dataFolder + "/Winds/Winds_20261210060000_20261210133000_030000/Winds_21-4_20261210120000.wdp"));
    // The working folder has to be gone after a store, so nothing of one package can leak into the
    // next.
    EXPECT_FALSE(fs::exists(manager->workingFolder()));
    EXPECT_TRUE(log.contains("Stored wx file: " + radarFolder + "/MetRadar_25-1_20261210120000.wdp"));

    RecordingTileData* tile = tileOf(*manager, "MetRadar", T, "24-3");
    ASSERT_NE(tile, nullptr);
    EXPECT_EQ(tile->content, "radar 24-3");
    EXPECT_EQ(tile->descriptor, "{\"Aircraft\":1}");
    EXPECT_EQ(tile->loadedFrameTime, T);
    // The numeric form gives the part after the dash first, then the digit after the leading 2:
    // (1, 5) asks for tile "25-1".
    RecordingTileData* inflated = dynamic_cast<RecordingTileData*>(manager->getTileData("MetRadar", T, T, 1, 5));
    ASSERT_NE(inflated, nullptr);
    EXPECT_EQ(inflated->content, "radar 25-1");
    EXPECT_EQ(tileOf(*manager, "MetRadar", T, "26-6"), nullptr);
    // Tile 24-3 spans 10 S to 10 N and 96 W to 66 W.
    WxFrame frame;
    // Position 0 N, 80 W falls inside 24-3, and comparing pointers shows that the position query
    // returns the object already cached by the ID query. The frame handed back lists both radar
    // tiles, 24-3 and 25-1.
    EXPECT_EQ(manager->getTileDataAt("MetRadar", T, T, 0.0, -80.0, frame), tile);
    EXPECT_EQ(frame.tiles.size(), 2u);
    // Searches the frame filled by the previous query, so that call has to come first.
    EXPECT_EQ(manager->getTileDataInFrameAt(frame, "MetRadar", T, T, 0.0, -80.0), tile);
    EXPECT_EQ(manager->getTileDataAt("MetRadar", T, T, 30.0, -80.0), nullptr);
    // (3, 4) is tile "24-3", which is stored; (3, 5) would be "25-3", which the package does not
    // hold.
    EXPECT_TRUE(manager->containsTile("MetRadar", T, T, 3, 4));
    EXPECT_FALSE(manager->containsTile("MetRadar", T, T, 3, 5));

    std::vector<std::int64_t> issues;
    manager->getIssueTimes("Winds", issues);
    EXPECT_EQ(issues, std::vector<std::int64_t>{T - 21600});
    std::int64_t start = 0;
    std::int64_t end = 0;
    // The time asked for, 13:00, lies inside the window, and the 12:00 passed before it finds the
    // 06:00 issue. That argument therefore need not equal an issue time exactly.
    EXPECT_TRUE(manager->getValidity("Winds", T, T + 3600, start, end));
    EXPECT_EQ(start, T);
    EXPECT_EQ(end, T + 10800);
    EXPECT_EQ(manager->getIssueTime("MetRadar", T + 100, T + 100), T);

    // The radar frame has two tiles but gives one call: callbacks are counted per product, not per
    // tile.
    EXPECT_EQ(radar.calls.size(), 1u);
    EXPECT_EQ(winds.calls.size(), 1u);
    // Keyed by product, so the checks below do not depend on the order in which the notifications
    // were posted.
    std::map<std::string, zuz::com::AocEfbStateNotification> states;
    for (const auto& [type, content] : notifications.taken()) {
        ASSERT_EQ(type, "WxState");
        zuz::com::AocEfbStateNotification state;
        ASSERT_TRUE(zuz::com::DecodeAocEfbStateNotification(content, state)) << content;
        states[state.subType] = state;
    }
    // Metarsi has no callback registered and still gets a notification, which makes three. Its
    // issue time T - 600 is 11:50.
    ASSERT_EQ(states.size(), 3u);
    EXPECT_EQ(states["MetRadar"], zuz::com::AocEfbStateNotification("wx", "MetRadar", "", T, -1));
    EXPECT_EQ(states["Winds"].issueTime, T - 21600);
    EXPECT_EQ(states["Metarsi"].issueTime, T - 600);
}

// Fragments are looked up through the same query as tiles, with the fragment ID in place of the
// tile ID. Two fragments in one frame must not overwrite each other.
TEST_F(WxStoreTest, EveryFragmentOfAFrameIsKeptAndFound) {
    auto manager = makeManager();
    store(*manager, samplePackage());

    RecordingTileData* first = tileOf(*manager, "Metarsi", T, "F1");
    RecordingTileData* second = tileOf(*manager, "Metarsi", T, "F2");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first->content, "metars one");
    EXPECT_EQ(second->content, "metars two");

    // The text products ask for "0-0": every fragment of the frame is loaded.
    auto fresh = makeManager();
    // The first manager has both fragments cached already, so a new one with an empty cache is
    // needed to count the loads. The snapshot is taken just before the query because the counter
    // also includes the first manager's objects.
    const int before = RecordingTileData::created;
    EXPECT_NE(tileOf(*fresh, "Metarsi", T, "0-0"), nullptr);
    EXPECT_EQ(RecordingTileData::created - before, 2);
}

// The index lives in memory and the files on disk are its lasting form, so a second manager over
// the same tree must arrive at an identical description.
TEST_F(WxStoreTest, ARestartFindsTheSameTilesIssuesFramesAndValidity) {
    std::vector<std::string> before;
    {
        // The inner scope destroys the first manager before the second starts, so the two never
        // share the folder.
        auto manager = makeManager();
        store(*manager, samplePackage());
        before = describeStore(*manager);
    }
    Counter radar{{}, "MetRadar"};
    // Built by hand instead of with makeManager, because the notification manager and the callback
    // must be attached before Init for the events of the start-up scan to be seen.
    auto restarted = std::make_unique<Zava::WxDescriptorManager>();
    restarted->setNotificationManager(&notifications);
    restarted->registerCallback("MetRadar", {&radar, &countCall});
    // The first manager's messages are still in the list, so the three expected at restart are
    // counted from here.
    const std::size_t notified = notifications.taken().size();
    Zava::WxDescriptorManagerParam param;
    param.dataFolder = dataFolder;
    restarted->Init(param);

    EXPECT_EQ(describeStore(*restarted), before);
    EXPECT_EQ(before.size(), 5u);
    EXPECT_TRUE(restarted->isLoaded());
    // Loading from disk announces data like a fresh store does: one callback for the radar product
    // and one notification for each of the three products.
    EXPECT_EQ(radar.calls.size(), 1u);
    EXPECT_EQ(notifications.taken().size() - notified, 3u);
    std::int64_t start = 0;
    std::int64_t end = 0;
    EXPECT_TRUE(restarted->getValidity("Winds", T, T + 3600, start, end));
    EXPECT_EQ(end, T + 10800);
    ASSERT_NE(tileOf(*restarted, "MetRadar", T, "24-3"), nullptr);
    // The descriptor comes back too, so the scan has paired the tile's .json file with its .wdp
    // file again.
    EXPECT_EQ(tileOf(*restarted, "MetRadar", T, "24-3")->descriptor, "{\"Aircraft\":1}");
}

TEST_F(WxStoreTest, TheRebuildSkipsReservedFoldersStrayFilesAndTooOldFrames) {
    const std::string radarFrame = dataFolder + "/MetRadar/MetRadar_20261210120000_20261210120000_000500";
    const std::string oldFrame = dataFolder + "/MetRadar/MetRadar_20261205120000_20261205120000_000500";
    // The parent folder is Winds1 while the frame folder starts with Winds. The expected line
    // below starts with "Winds ", so the product name comes from the frame folder and not from its
    // parent.
    const std::string windsFrame = dataFolder + "/Winds1/Winds_20261210060000_20261210133000_030000";
    // The temp entry has a perfectly valid frame name and is still ignored, so folders are skipped
    // by their reserved name and not because their content fails to parse.
    for (const auto& folder : {radarFrame, oldFrame, windsFrame, dataFolder + "/temp/MetRadar_20261210120000_20261210120000_000500",
                               dataFolder + "/Current/x", dataFolder + "/Validity/y"}) {
        fs::create_directories(folder);
    }
    // A compressed file left in the tree is inflated during the scan: the index then names the
    // .wdp file, and the .z file is gone.
    kivtest::writeFile(radarFrame + "/MetRadar_24-3_a.z", kivtest::zlibCompress("inflated at start"));
    // A .json file with no matching tile file must not create an entry, and neither must the .txt
    // file or the .wdp file lying outside a frame folder.
    kivtest::writeFile(radarFrame + "/lone.json", "{}");
    kivtest::writeFile(radarFrame + "/notes.txt", "x");
    kivtest::writeFile(oldFrame + "/MetRadar_24-3_a.wdp", "old");
    kivtest::writeFile(windsFrame + "/Winds_21-4_b.wdp", "w");
    kivtest::writeFile(dataFolder + "/temp/MetRadar_20261210120000_20261210120000_000500/MetRadar_24-1_c.wdp", "t");
    kivtest::writeFile(dataFolder + "/MetRadar/not-a-frame-folder.wdp", "x");

    // 259200 seconds are three days. The old frame dates from 5 December, five days before T, so
    // it falls outside the limit.
    auto manager = makeManager(259200);

    const auto lines = describeStore(*manager);
    // Two lines remain, one for radar and one for winds. The old frame is left out of the index at
    // start although its folder stays on disk until the purge.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find("MetRadar " + std::to_string(T)), std::string::npos);
    EXPECT_NE(lines[0].find("tile:24-3=" + radarFrame + "/MetRadar_24-3_a.wdp|"), std::string::npos);
    EXPECT_EQ(lines[1].rfind("Winds ", 0), 0u);
    EXPECT_FALSE(fs::exists(radarFrame + "/MetRadar_24-3_a.z"));
    EXPECT_EQ(tileOf(*manager, "MetRadar", T, "24-3")->content, "inflated at start");

    // The frame whose issue ended more than three days ago goes with the first purge.
    EXPECT_TRUE(fs::exists(oldFrame));
    manager->purge();
    EXPECT_FALSE(fs::exists(oldFrame));
    EXPECT_TRUE(fs::exists(radarFrame));
}

// Opening a FIFO for reading normally blocks until a writer appears, so a scan that opened files
// without checking their type would hang the start.
TEST_F(WxStoreTest, AFifoInAStoredFilesPlaceIsNamedInTheLogAtStartAndNotWaitedOn) {
    const std::string windsFrame = dataFolder + "/Winds1/Winds_20261210060000_20261210133000_030000";
    const std::string radarFrame = dataFolder + "/MetRadar/MetRadar_20261210120000_20261210120000_000500";
    fs::create_directories(windsFrame);
    fs::create_directories(radarFrame);
    kivtest::writeFile(windsFrame + "/Winds_21-4_b.wdp", "w");
    // One FIFO lies beside a regular tile and the other is alone in its frame. The first must not
    // cost its neighbour, and the second must leave no empty radar frame behind.
    const std::vector<std::string> fifos = {windsFrame + "/Winds_21-5_b.wdp", radarFrame + "/MetRadar_24-3_c.wdp"};
    for (const std::string& fifo : fifos) {
        // Mode 0600 lets the owner read it, so the rejection comes from the file type and not from
        // missing permission.
        ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0) << fifo;
    }

    auto manager = makeManager(259200);

    const auto lines = describeStore(*manager);
    // The single line is the winds frame with tile 21-4.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].find("21-5"), std::string::npos) << lines[0];
    for (const std::string& fifo : fifos) {
        EXPECT_TRUE(log.contains("Stored file rejected (it is no regular file): " + fifo)) << log.all();
    }
}

TEST_F(WxStoreTest, AFreshInstallCreatesTheDataFolderAndCountsAsLoaded) {
    // Without this precondition the next checks would prove nothing, because the folder might have
    // existed already.
    ASSERT_FALSE(fs::exists(dataFolder));
    auto manager = makeManager();
    EXPECT_TRUE(fs::is_directory(dataFolder));
    // Having nothing to read still counts as a finished load, so callers waiting on isLoaded are
    // not held up by an empty store.
    EXPECT_TRUE(manager->isLoaded());
    EXPECT_TRUE(log.contains("WxDescriptorManager::LoadDataFromDisk done"));
    store(*manager, samplePackage());
    EXPECT_NE(tileOf(*manager, "MetRadar", T, "24-3"), nullptr);
}

// Puts one broken element next to a valid product in each case that can keep one, so the test
// shows both the log line and that the error costs no more than its own element.
TEST_F(WxStoreTest, EveryDescriptorErrorIsLoggedAndTheRestStillStored) {
    // This path must match the name of the raw entry added to the package below, otherwise the
    // good tile has no data and the cases expecting it would fail.
    const std::string tileFile = "\"File\":\"MetRadar/MetRadar_24-3_x.wdp\"";
    const std::string good = "{\"ID\":\"24-3\"," + tileFile + "}";
    const std::string frameOk = "{\"Validity\":{\"From\":\"20261210T120000\",\"To\":\"20261210T120500\"},\"Tiles\":[" + good + "]}";
    const std::string issueOk = "{\"Time\":\"20261210T120000\",\"Frames\":[" + frameOk + "]}";
    const std::string productOk = "{\"Type\":\"MetRadar\",\"Issues\":[" + issueOk + "]}";
    const auto wrap = [&](const std::string& products) { return "{\"Weather\":{\"Products\":[" + products + "]}}"; };
    // The broken issue goes into a second product of the same type, so the first, valid one
    // remains whole beside it. withFrame nests one level deeper in the same way.
    const auto withIssue = [&](const std::string& issue) {
        return wrap(productOk + ",{\"Type\":\"MetRadar\",\"Issues\":[" + issue + "]}");
    };
    const auto withFrame = [&](const std::string& frame) {
        return withIssue("{\"Time\":\"20261210T120000\",\"Frames\":[" + frame + "]}");
    };
    // stored tells whether tile 24-3 must be found afterwards. It is false for the first four
    // cases, where the damage lies at or above the Products array and no product can be read.
    struct Case {
        std::string text;
        std::string message;
        bool stored;
    };
    const std::vector<Case> cases = {
        {"[1]", "DecodeWxDescriptor: String does not contain valid JSON object ([1])", false},
        {"{}", "DecodeWxDescriptor: JSON does not contain Weather", false},
        {"{\"Weather\":3}", "DecodeWxDescriptor: jsonWxDescriptor is not  valid JSON object", false},
        {"{\"Weather\":{\"Products\":{}}}", "DecodeWxDescriptor: jsonWxProducts is not array", false},
        {wrap(productOk + ",7"), "DecodeWxDescriptor: jsonWxProduct is not valid JSON object", true},
        {wrap(productOk + ",{\"Type\":\"\"}"), "DecodeWxDescriptor: invalid or missing wx product Type", true},
        {wrap(productOk + ",{\"Type\":\"Winds\",\"Issues\":{}}"), "DecodeWxDescriptor: jsonWxIssues is not array", true},
        {withIssue("5"), "DecodeWxDescriptor: jsonWxIssue is not valid JSON object", true},
        {withIssue("{\"Frames\":[]}"), "DecodeWxDescriptor: invalid or missing wx issue time", true},
        {withIssue("{\"Time\":\"20261210T120000\",\"Frames\":3}"), "DecodeWxDescriptor: jsonWxProductFrames is not array", true},
        {withFrame("1"), "DecodeWxDescriptor: jsonWxFrame is not valid JSON object", true},
        {withFrame("{}"), "DecodeWxDescriptor: jsonWxFrame has no member Validity", true},
        {withFrame("{\"Validity\":{},\"Tiles\":{}}"), "DecodeWxDescriptor: jsonWxFrameTiles is not array", true},
        {withFrame("{\"Validity\":{},\"Fragments\":1}"), "DecodeWxDescriptor: jsonWxFrameFragments is not array", true},
        {withFrame("{\"Validity\":{},\"Tiles\":[1]}"), "DecodeWxDescriptor: jsonWxTile is not valid JSON object", true},
        {withFrame("{\"Validity\":{},\"Tiles\":[{\"ID\":\"\"}]}"), "DecodeWxDescriptor: empty or missing tile ID", true},
        {withFrame("{\"Validity\":{},\"Fragments\":[1]}"), "DecodeWxDescriptor: jsonWxFragment is not valid JSON object", true},
        {withFrame("{\"Validity\":{},\"Fragments\":[{}]}"), "DecodeWxDescriptor: empty or missing fragment ID", true},
    };
    // Each case gets its own folder, set before makeManager. With a shared folder, the start-up
    // scan would find tile 24-3 from an earlier case and hide a failed store.
    for (const auto& c : cases) {
        kivtest::TempDir scratch;
        dataFolder = (scratch.path() / "wx").string();
        log.clear();
        auto manager = makeManager();
        kivtest::WxPackageBuilder package;
        package.descriptorText(c.text).rawEntry("MetRadar/MetRadar_24-3_x.wdp", "radar");
        store(*manager, package);
        EXPECT_TRUE(log.contains(c.message)) << c.text;
        EXPECT_EQ(tileOf(*manager, "MetRadar", T, "24-3") != nullptr, c.stored) << c.text;
        EXPECT_FALSE(fs::exists(manager->workingFolder())) << c.text;
    }
}

// The store reads a package's descriptor as the client does: one beyond its bounds stores
// nothing and is told in one line; within them, skipped elements are told once with their number.
TEST_F(WxStoreTest, ADescriptorBeyondItsBoundsStoresNothingAndIsToldInOneLine) {
    const std::string product = "{\"Type\":\"MetRadar\",\"Issues\":[{\"Time\":\"20261210T120000\",\"Frames\":[{"
                                "\"Validity\":{\"From\":\"20261210T120000\",\"To\":\"20261210T120500\"},"
                                "\"Tiles\":[{\"ID\":\"24-3\",\"File\":\"MetRadar/MetRadar_24-3_x.wdp\"}]}]}]}";
    // Appends invalid products to one valid product, so the total is zeros + 1. The value 18 gives
    // 19 products, which is still accepted; 19 gives 20, which is over the limit.
    const auto withZeros = [&](int zeros) {
        std::string products = product;
        for (int i = 0; i < zeros; ++i) {
            products += ",0";
        }
        return "{\"Weather\":{\"Products\":[" + products + "]}}";
    };
    struct Case {
        int zeros;
        std::vector<std::string> lines;
        bool stored;
    };
    const Case cases[] = {
        {18, {"DecodeWxDescriptor: jsonWxProduct is not valid JSON object (18 times)\n"}, true},
        {19, {"DecodeWxDescriptor: descriptor refused, more than 19 products; nothing of it is read\n"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.zeros);
        kivtest::TempDir scratch;
        dataFolder = (scratch.path() / "wx").string();
        auto manager = makeManager();
        const std::size_t notified = notifications.taken().size();
        // Cleared after the manager has started, so its start-up messages are not part of the
        // comparison. The notification count above is taken at the same point for the same reason.
        log.clear();
        kivtest::WxPackageBuilder package;
        package.descriptorText(withZeros(c.zeros)).rawEntry("MetRadar/MetRadar_24-3_x.wdp", "radar");
        store(*manager, package);
        // Collects the decoder's lines in full instead of searching for one text, because the test
        // also has to show that no further line was written.
        std::vector<std::string> lines;
        for (const auto& line : log.lines()) {
            if (line.text.starts_with("DecodeWxDescriptor")) {
                lines.push_back(line.text);
            }
        }
        EXPECT_EQ(lines, c.lines);
        EXPECT_EQ(tileOf(*manager, "MetRadar", T, "24-3") != nullptr, c.stored);
        // A refused descriptor must stay silent towards listeners as well: no notification is
        // posted and, as checked below, no product folder is made.
        EXPECT_EQ(notifications.taken().size() > notified, c.stored);
        EXPECT_FALSE(fs::exists(manager->workingFolder()));
        EXPECT_EQ(fs::exists(dataFolder + "/MetRadar"), c.stored);
    }
}

// A Weather object without Products leaves nothing to store. The archive entry that no product
// mentions is dropped with the working folder.
TEST_F(WxStoreTest, APackageWithoutProductsStoresAndPostsNothing) {
    auto manager = makeManager();
    const std::size_t notified = notifications.taken().size();
    kivtest::WxPackageBuilder package;
    package.descriptorText("{\"Weather\":{}}").rawEntry("x.wdp", "x");
    store(*manager, package);
    EXPECT_EQ(notifications.taken().size(), notified);
    EXPECT_FALSE(fs::exists(manager->workingFolder()));
    EXPECT_TRUE(describeStore(*manager).empty());
}

// Mixes tiles with unusable file names, product names or data with one good tile in a single
// package. The bad ones must be left out without touching files elsewhere, and the good one must
// still arrive.
TEST_F(WxStoreTest, CraftedNamesNeverReachOutsideTheTwoFolders) {
    auto manager = makeManager();
    kivtest::TempDir outside;
    const std::string secret = (outside.path() / "secret.wdp").string();
    // The content is compared after the store, which would reveal the file having been moved away
    // or overwritten.
    kivtest::writeFile(secret, "keep me");
    const std::string up = "../../" + outside.path().filename().string() + "/secret.wdp";

    kivtest::WxPackageBuilder package;
    package.tile("MetRadar", T, T, T + 300, {"24-0", "", false, "", secret, ""})
        .tile("MetRadar", T, T, T + 300, {"24-1", "", false, "", "../tempFile", ""})
        .tile("MetRadar", T, T, T + 300, {"24-2", "", false, "", "MetRadar\\MetRadar_24-2_x.wdp", ""})
        .tile("MetRadar", T, T, T + 300, {"24-3", "fine", false, "", "", secret})
        .tile("MetRadar", T, T, T + 300, {"24-4", "", false, "", "MetRadar", ""})
        .tile("MetRadar", T, T, T + 300, {"25-0", "bad stream", false, "", "MetRadar/MetRadar_25-0_x.z", ""})
        .tile("..", T, T, T + 300, {"24-0", "evil", false, "", "x/evil_24-0_1.wdp", ""})
        .tile("temp", T, T, T + 300, {"24-0", "evil", false, "", "x/evil_24-0_2.wdp", ""})
        .tile("Met/Radar", T, T, T + 300, {"24-0", "evil", false, "", "x/evil_24-0_3.wdp", ""})
        .rawEntry("MetRadar/MetRadar_25-0_x.z", "not a zlib stream");
    // A relative name that climbs out of the working folder, as the descriptor writes it.
    std::string descriptor = package.descriptor();
    const std::string placeholder = "\"File\":\"../tempFile\"";
    // If the builder ever wrote this field differently, find would return npos and replace would
    // throw std::out_of_range, so the test stops instead of running without the climbing path.
    descriptor.replace(descriptor.find(placeholder), placeholder.size(), "\"File\":\"" + up + "\"");
    package.descriptorText(descriptor);
    store(*manager, package);

    EXPECT_EQ(kivtest::readFile(secret), "keep me");
    EXPECT_EQ(tileOf(*manager, "MetRadar", T, "24-0"), nullptr);
    EXPECT_EQ(tileOf(*manager, "MetRadar", T, "24-1"), nullptr);
    EXPECT_EQ(tileOf(*manager, "MetRadar", T, "24-2"), nullptr);
    EXPECT_EQ(tileOf(*manager, "MetRadar", T, "24-4"), nullptr);
    EXPECT_EQ(tileOf(*manager, "MetRadar", T, "25-0"), nullptr);
    RecordingTileData* fine = tileOf(*manager, "MetRadar", T, "24-3");
    // Tile 24-3 has a usable data file, and just its descriptor points outside. The descriptor is
    // dropped and the tile kept, hence the empty descriptor expected next.
    ASSERT_NE(fine, nullptr) << log.all();
    EXPECT_TRUE(fine->descriptor.empty());
    EXPECT_TRUE(log.contains("Skipped wx file (")) << log.all();
    EXPECT_TRUE(log.contains("Skipped wx product with unusable name: .."));
    EXPECT_TRUE(log.contains("Skipped wx product with unusable name: temp"));

    // Only the product folder of the accepted product exists, and no partial inflate output.
    std::vector<std::string> top;
    for (const auto& entry : fs::directory_iterator(dataFolder)) {
        top.push_back(entry.path().filename().string());
    }
    // This also covers "Met/Radar", which has no log check of its own: it would show up as a
    // folder named Met.
    EXPECT_EQ(top, std::vector<std::string>{"MetRadar"});
    std::vector<std::string> stored;
    for (const auto& entry : fs::recursive_directory_iterator(dataFolder + "/MetRadar")) {
        if (entry.is_regular_file()) {
            stored.push_back(entry.path().filename().string());
        }
    }
    // The .z entry for 25-0 holds no zlib stream. Its absence here shows that a failed inflate
    // leaves no output file in the product folder.
    EXPECT_EQ(stored, std::vector<std::string>{"MetRadar_24-3_20261210120000.wdp"});
}

// Unlike a bad name in the descriptor, which costs one element, a bad entry name in the archive
// rejects the package as a whole, including its valid sample tiles.
TEST_F(WxStoreTest, AnArchiveEntryLeavingTheWorkingFolderStopsThePackage) {
    auto manager = makeManager();
    kivtest::WxPackageBuilder package = samplePackage();
    package.rawEntry("../escaped.wdp", "evil");
    store(*manager, package);
    EXPECT_FALSE(fs::exists(dataFolder + "/escaped.wdp"));
    // Looks one level higher too, so the entry is noticed whether it climbed into the data folder
    // or beside it.
    EXPECT_FALSE(fs::exists(fs::path(dataFolder).parent_path() / "escaped.wdp"));
    EXPECT_TRUE(describeStore(*manager).empty());

    // The next package starts from a clean working folder.
    store(*manager, samplePackage());
    EXPECT_EQ(describeStore(*manager).size(), 5u);
}

// Builds a request of product, issue range, frame range and tiles by hand. Tile 24-3 is stored and
// 26-6 is not, so the answer must keep the same nesting with 26-6 alone.
TEST_F(WxStoreTest, SelectMissingStrikesOutStoredTiles) {
    auto manager = makeManager();
    store(*manager, samplePackage());

    WxFrame frame;
    frame.tiles["24-3"] = WxTileEntry();
    frame.tiles["26-6"] = WxTileEntry();
    WxIssue issue;
    issue[WxTimeRange(T, T + 300)] = frame;
    WxProductIssues issues;
    issues[WxTimeRange(T, T + 300)] = issue;
    WxDescriptorSet request;
    request["MetRadar"] = issues;

    WxDescriptorSet missing;
    EXPECT_EQ(manager->selectMissing(request, missing, 1), 0);
    // Has to stop the test on failure: the next line would otherwise insert an empty product
    // through operator[] and dereference begin() of an empty map.
    ASSERT_EQ(missing.count("MetRadar"), 1u);
    const WxFrame& asked = missing["MetRadar"].begin()->second.begin()->second;
    ASSERT_EQ(asked.tiles.size(), 1u);
    EXPECT_EQ(asked.tiles.begin()->first, "26-6");
}

// Adds two tiles that are stored but cannot be served: 26-6, whose data fails to load, and a
// Lightning tile, for whose product no tile object can be created.
TEST_F(WxStoreTest, TileQueriesUseTheCacheAndRememberFailures) {
    auto manager = makeManager();
    kivtest::WxPackageBuilder package = samplePackage();
    package.tile("MetRadar", T, T, T + 300, {"26-6", "BAD data", false, "", "", ""})
        .tile("Lightning", T, T, T + 300, {"24-0", "no creator", false, "", "", ""});
    store(*manager, package);

    WxFrame frame;
    const int created = RecordingTileData::created;
    Zava::BaseTileData* first = manager->getTileData("MetRadar", T, T, "24-3", frame);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(frame.tiles.size(), 3u);
    // A second, empty frame shows that a cache hit still fills in the caller's frame; the count
    // below shows that it creates no second object.
    WxFrame again;
    EXPECT_EQ(manager->getTileData("MetRadar", T, T, "24-3", again), first);
    EXPECT_EQ(again.tiles.size(), 3u);
    EXPECT_EQ(RecordingTileData::created - created, 1);
    EXPECT_EQ(manager->getTileDataInFrame(frame, "MetRadar", T, T, "24-3"), first);

    // A failed load: null, the object freed, logged once while the same tile is asked for.
    const int destroyed = RecordingTileData::destroyed;
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(tileOf(*manager, "MetRadar", T, "26-6"), nullptr);
    }
    EXPECT_EQ(RecordingTileData::destroyed - destroyed, 1);
    const std::string failure = "LoadFromWdp isn't successful: ";
    const auto lines = log.lines();
    // rfind with position 0 tests for a prefix. Three queries must give one line, so the failure
    // is remembered and not retried each time.
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [&](const auto& line) { return line.text.rfind(failure, 0) == 0; }),
              1);

    EXPECT_EQ(manager->getTileData("Lightning", T, T, 0, 4), nullptr);
    EXPECT_TRUE(log.contains("BaseTileData wasn't created: Lightning"));

    // After a purge the same query searches again and still finds the loaded tile.
    manager->purge();
    EXPECT_EQ(tileOf(*manager, "MetRadar", T, "24-3"), first);
    // The two objects are 24-3 and the failed 26-6. Lightning created none, and the query after
    // the purge reused the loaded tile.
    EXPECT_EQ(RecordingTileData::created - created, 2);
}

// A cached tile must not hide a later package for the same product, issue, frame and tile ID, even
// when the file has another name in that package.
TEST_F(WxStoreTest, NewerDataOfACachedTileIsServedAfterItArrives) {
    auto manager = makeManager();
    store(*manager, samplePackage());
    Zava::BaseTileData* old = tileOf(*manager, "MetRadar", T, "24-3");
    ASSERT_NE(old, nullptr);
    const int destroyed = RecordingTileData::destroyed;

    kivtest::WxPackageBuilder newer;
    newer.tile("MetRadar", T, T, T + 300, {"24-3", "radar 24-3 again", false, "", "MetRadar/other_24-3_y.wdp", ""});
    store(*manager, newer);

    RecordingTileData* fresh = tileOf(*manager, "MetRadar", T, "24-3");
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->content, "radar 24-3 again");
    // The replaced object stays alive for readers until the purge after next.
    EXPECT_EQ(RecordingTileData::destroyed, destroyed);
    // Reads through the old pointer, which is valid just until the purge below frees the object,
    // so this check cannot move after it.
    EXPECT_EQ(dynamic_cast<RecordingTileData*>(old)->content, "radar 24-3");
    manager->purge();
    EXPECT_EQ(RecordingTileData::destroyed, destroyed + 1);
}

TEST_F(WxStoreTest, TileDatabasesOpenInTheCacheFolder) {
    auto manager = makeManager();
    EXPECT_EQ(Zava::IWxDescriptorManager::getTileSizeFilePath(),
              folders.folder(IPlatformHelpers::FOLDER_CACHE) + "tilesize.sqlite3");
    // The last name contains a space. It must not keep the databases from opening or the other
    // products from getting their tables.
    manager->openTileDatabases({"MetRadar", "Winds", "bad name"});
    EXPECT_TRUE(fs::exists(folders.folder(IPlatformHelpers::FOLDER_CACHE) + "tilereport.sqlite3"));
    Zava::TileSizeDB sizes;
    ASSERT_TRUE(sizes.open(Zava::IWxDescriptorManager::getTileSizeFilePath().c_str()));
    ASSERT_TRUE(sizes.ExecuteSQL("INSERT INTO MetRadar VALUES ('24-3', 1000, 300), ('24-4', 10, 5);", false));
    // Sums the last column over the tiles asked for: 300 + 5 = 305. Tile 27-0 has no row and adds
    // nothing.
    EXPECT_EQ(manager->getTileSize("MetRadar", {"24-3", "24-4", "27-0"}), 305);
    // Winds has a table without rows and Lightning was never passed to openTileDatabases. Both
    // give 0 instead of an error.
    EXPECT_EQ(manager->getTileSize("Winds", {"21-4"}), 0);
    EXPECT_EQ(manager->getTileSize("Lightning", {"21-4"}), 0);
}

TEST_F(WxStoreTest, ATileDatabaseCutShortIsSetAsideAndMadeAnew) {
    const std::string cache = folders.folder(IPlatformHelpers::FOLDER_CACHE);
    for (const char* name : {"tilesize.sqlite3", "tilereport.sqlite3"}) {
        SCOPED_TRACE(name);
        const std::string file = cache + name;
        {
            // Lets the manager create the tables, then closes it at the end of the scope so that
            // no open connection holds the file while it is filled and cut.
            auto manager = makeManager();
            manager->openTileDatabases({"MetRadar", "Winds"});
        }
        {
            Zava::TileSizeDB rows;
            ASSERT_TRUE(rows.open(file.c_str()));
            // 400 keys padded to 60 digits make at least 24,000 bytes, so the file spans many
            // pages and cutting it in half really loses data.
            ASSERT_TRUE(rows.ExecuteSQL("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 400) "
                                        "INSERT INTO MetRadar(tile, full_size, compr_size) "
                                        "SELECT printf('%.60d', i), i, i FROM n;",
                                        false));
        }
        // The start of the file survives, so it still looks like a SQLite database but is shorter
        // than its content requires.
        fs::resize_file(file, fs::file_size(file) / 2);
        log.clear();

        auto manager = makeManager();
        manager->openTileDatabases({"MetRadar", "Winds"});

        std::vector<std::string> asides;
        for (const auto& entry : fs::directory_iterator(cache)) {
            // The prefix includes the database name, so in the second round the file set aside in
            // the first round is not counted.
            if (entry.path().filename().string().rfind(std::string(name) + ".unreadable-", 0) == 0) {
                asides.push_back(entry.path().string());
            }
        }
        ASSERT_EQ(asides.size(), 1U);
        const auto lines = log.lines();
        // Counts over the whole log, so the other database, which is intact in this round, must
        // not be set aside along with the damaged one.
        EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                                [](const auto& line) { return line.text.find("Unreadable database") != std::string::npos; }),
                  1);
        EXPECT_TRUE(log.contains("Unreadable database " + file + " ("));
        EXPECT_TRUE(log.contains("set aside as " + asides[0] + "; a new empty one takes its place"));
        EXPECT_FALSE(log.contains("ExecuteSQL error")) << log.all();

        Zava::TileSizeDB sizes;
        ASSERT_TRUE(sizes.open(file.c_str()));
        ASSERT_TRUE(sizes.ExecuteSQL("INSERT INTO MetRadar(tile, full_size, compr_size) VALUES ('24-3', 1000, 300);",
                                     false))
            << "the new file holds the product tables again";
        // getTileSize takes its numbers from tilesize.sqlite3, so the new tilereport.sqlite3 is
        // checked by the insert alone.
        if (std::string(name) == "tilesize.sqlite3") {
            EXPECT_EQ(manager->getTileSize("MetRadar", {"24-3"}), 300);
        }
    }
}

}  // namespace
}  // namespace wxstoretest

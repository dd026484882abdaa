/*
 * Runs a WxDownloader against a client that records what it is asked for. Download hands the work
 * to the downloader's own thread, so a test waits for the client, or for an idle downloader,
 * before it reads requests, passes or log lines. buildRequest, readSettings and
 * estimateDownloadSize answer the caller directly. The lifecycle tests at the end build their own
 * objects, since there the order of creation and destruction matters.
 */
#include "tests/weather/download/WxDownloaderFixture.h"

#include "messaging/message/Message.h"
#include "tests/support/Eventually.h"
#include "tests/support/FakeFeatureQueries.h"
#include "weather/store/TileSizeDB.h"

namespace wxdltest {
namespace wxdownloadertest {
namespace {

using namespace std::chrono_literals;

const std::string kLightningKey = "weather.observations.products.lightning.enabled";
const std::string kSatelliteKey = "weather.observations.products.sat.enabled";
const std::string kAtisKey = "weather.observations.products.atis.enabled";

/// Lightning and satellite active now, winds inactive; METAR favourites.
void configure(WxDownloader& downloader) {
    // The arguments are source type, active flag, span and sample duration in minutes. A span of 0
    // gives the single frame at the current time, so each active source adds one line to the
    // described request.
    downloader.setProducts({product(4, true, 0, 5), product(5, true, 0, 10), product(9, false, 0, 180),
                            product(3, false, 0, 10)});
    downloader.setCoverage("21-3,26-5");
    downloader.setFavouriteItems({{3, {"EFHK"}}});
}

std::vector<std::string> products(const WxDescriptorSet& set) {
    std::vector<std::string> names;
    for (const auto& [name, issues] : set) {
        names.push_back(name);
    }
    return names;
}

// A forced pass takes favourites even from a source that is not active, METAR here, and leaves out
// the active lightning and satellite. Text items are asked for over the last two hours, hence
// -7200.
TEST_F(WxDownloaderTest, ForcedDownloadAsksOnlyForTheFavourites) {
    configure(downloader);
    downloader.Download(true);
    ASSERT_TRUE(client.waitFor(1));
    const auto request = client.requests()[0];
    EXPECT_EQ(request.policy, "frame");
    EXPECT_EQ(describe(request.descriptor, T0),
              std::vector<std::string>{"Metarsi -7200..0 -7200..0 tiles= fragments=EFHK,"});
    EXPECT_TRUE(log.contains("WxDownloader::Download - downloading thread start."));
    EXPECT_TRUE(log.contains("WxDownloader::CreateThread started."));
}

TEST_F(WxDownloaderTest, AutomaticDownloadAsksForTheActiveProductsInSingleMode) {
    configure(downloader);
    downloader.setSingleMode(true);
    downloader.Download(false);
    ASSERT_TRUE(client.waitFor(1));
    const auto request = client.requests()[0];
    EXPECT_EQ(request.policy, "single");
    EXPECT_EQ(describe(request.descriptor, T0),
              (std::vector<std::string>{"Lightning 0..37800 0..0 tiles=21-3,26-5, fragments=",
                                        "Satellite07 0..37800 0..0 tiles=21-3,26-5, fragments="}));
}

// A forced request with nothing in it does not reach the client, so the one recorded request is
// the automatic one. The count is read only after both passes have ended, or a late second request
// would go unnoticed.
TEST_F(WxDownloaderTest, ForcedDownloadWithoutFavouritesSendsNothing) {
    configure(downloader);
    downloader.setFavouriteItems({});
    downloader.Download(true);
    downloader.Download(false);
    ASSERT_TRUE(client.waitFor(1));
    // Two requests, two passes: the forced one found nothing to ask for.
    ASSERT_TRUE(kivtest::eventually([&] { return downloader.passesRun() == 2 && downloader.isIdle(); }));
    ASSERT_EQ(client.count(), 1u);
    EXPECT_EQ(products(client.requests()[0].descriptor), (std::vector<std::string>{"Lightning", "Satellite07"}));
}

// hold keeps the thread inside the client call, and waiting for that first request makes sure the
// next two calls arrive during a pass. They are neither merged nor dropped: index 0 is the held
// request, 1 the favourites, 2 the active products.
TEST_F(WxDownloaderTest, RequestsWhileTheThreadIsBusyAreServedAfterwards) {
    configure(downloader);
    client.hold();
    downloader.Download(false);
    ASSERT_TRUE(client.waitFor(1));
    // The thread sits in the client: both requests must still be served.
    downloader.Download(true);
    downloader.Download(false);
    client.release();
    ASSERT_TRUE(client.waitFor(3));
    const auto requests = client.requests();
    EXPECT_EQ(products(requests[1].descriptor), std::vector<std::string>{"Metarsi"});
    EXPECT_EQ(products(requests[2].descriptor), (std::vector<std::string>{"Lightning", "Satellite07"}));
}

// The call that throws is counted too, so waitFor(1) returns for it. By the time the second
// request arrives the thread has left the first pass, so its exception is already in the log.
TEST_F(WxDownloaderTest, APassThatThrowsIsLoggedAndTheThreadGoesOn) {
    configure(downloader);
    client.throwNext();
    downloader.Download(false);
    ASSERT_TRUE(client.waitFor(1));
    downloader.Download(true);
    ASSERT_TRUE(client.waitFor(2));
    EXPECT_EQ(products(client.requests()[1].descriptor), std::vector<std::string>{"Metarsi"});
    EXPECT_TRUE(log.contains("WxDownloader::downloadThreadLoop - client broke"));
    EXPECT_TRUE(log.contains("WxDownloader::Download - force download."));
}

// Starting is not a download in itself: the thread goes idle without a pass. With 10 ms two
// requests arrive without any Download call, which shows that the interval repeats.
TEST_F(WxDownloaderTest, StartDownloadsOnlyWhenTheIntervalHasPassed) {
    configure(downloader);
    downloader.start();
    ASSERT_TRUE(kivtest::eventually([&] { return downloader.isIdle(); }));
    EXPECT_EQ(downloader.passesRun(), 0u);
    EXPECT_EQ(client.count(), 0u);
    downloader.setFetchInterval(10ms);
    downloader.start();  // wakes the thread to take the new interval
    ASSERT_TRUE(client.waitFor(2));
    EXPECT_EQ(products(client.requests()[1].descriptor), (std::vector<std::string>{"Lightning", "Satellite07"}));
}

// An interval of 0 means no automatic download, and AutoUpdate set to No gives it whatever
// FetchIntervalSecs says, here 1 second.
TEST_F(WxDownloaderTest, AutoUpdateOffOnlyDownloadsOnRequest) {
    configure(downloader);
    config.internet("AutoUpdate", "No");
    config.internet("FetchIntervalSecs", "1");
    downloader.readSettings();
    EXPECT_EQ(downloader.fetchInterval(), 0ms);
    downloader.start();
    ASSERT_TRUE(kivtest::eventually([&] { return downloader.isIdle(); }));
    EXPECT_EQ(downloader.passesRun(), 0u);
    EXPECT_EQ(client.count(), 0u);
    downloader.Download(false);
    ASSERT_TRUE(client.waitFor(1));
}

// Requested items replace the active products for one pass. buildRequest does not use them up, so
// the direct call leaves them for the thread; the pass that sends them does, and the next one is
// back to lightning and satellite.
TEST_F(WxDownloaderTest, RequestedItemsAreAskedForOnce) {
    configure(downloader);
    downloader.setRequestedItems({{13, {"P1", "P2"}}});
    EXPECT_EQ(products(downloader.buildRequest(false)), std::vector<std::string>{"PIREPS"});
    downloader.Download(false);
    ASSERT_TRUE(client.waitFor(1));
    EXPECT_EQ(describe(client.requests()[0].descriptor, T0),
              std::vector<std::string>{"PIREPS -7200..0 -7200..0 tiles= fragments=P1,P2,"});
    downloader.Download(false);
    ASSERT_TRUE(client.waitFor(2));
    EXPECT_EQ(products(client.requests()[1].descriptor), (std::vector<std::string>{"Lightning", "Satellite07"}));
}

TEST_F(WxDownloaderTest, CustomizationSwitchesSourcesOff) {
    configure(downloader);
    downloader.setFavouriteItems({{3, {"EFHK"}}, {1, {"KJFK"}}});
    kivtest::FakeFeatureQueries customization({{kLightningKey, "0"}, {kSatelliteKey, "1"}, {kAtisKey, "1"}});
    // The fake lives in this test body and the downloader in the fixture, which outlasts it, so
    // clearCustomizationManager has to take the pointer back before the body ends.
    downloader.setCustomizationManager(&customization);
    EXPECT_EQ(products(downloader.buildRequest(false)), std::vector<std::string>{"Satellite07"});
    EXPECT_EQ(products(downloader.buildRequest(true)), (std::vector<std::string>{"DATISTi", "Metarsi"}));
    // A key the customization does not hold is off; METARs have no key and are never switched off.
    customization.erase(kSatelliteKey);
    customization.set(kAtisKey, "0");
    EXPECT_TRUE(downloader.buildRequest(false).empty());
    EXPECT_EQ(products(downloader.buildRequest(true)), std::vector<std::string>{"Metarsi"});
    downloader.clearCustomizationManager();
    EXPECT_EQ(products(downloader.buildRequest(true)), (std::vector<std::string>{"DATISTi", "Metarsi"}));
}

// Five minutes back in 5-minute steps makes two frames, T0 - 300 and T0. The older one is stored
// with both tiles and drops out; T0 lacks only 26-5. Once that is stored too, the client is still
// called, with an empty descriptor.
TEST_F(WxDownloaderTest, OnlyWhatTheStoreLacksIsRequested) {
    bindStore();
    downloader.setProducts({product(4, true, -5, 5)});
    downloader.setCoverage("21-3,26-5");
    storePackage(package("Lightning", T0, {"21-3"}));
    storePackage(package("Lightning", T0 - 300, {"21-3", "26-5"}));
    downloader.Download(false);
    ASSERT_TRUE(client.waitFor(1));
    EXPECT_EQ(describe(client.requests()[0].descriptor, T0),
              std::vector<std::string>{"Lightning 0..37800 0..0 tiles=26-5, fragments="});
    storePackage(package("Lightning", T0, {"26-5"}));
    downloader.Download(false);
    ASSERT_TRUE(client.waitFor(2));
    EXPECT_TRUE(client.requests()[1].descriptor.empty());
}

// Calls the delegate methods directly, without a download. The reply has to be stored first,
// because weatherRequestFinished compares the request with the store: 21-3 came with the reply, so
// only 26-5 ends up in missing.
TEST_F(WxDownloaderTest, DelegateStoresPackagesAndAnswersWhatIsMissing) {
    bindStore();
    const zuz::com::Message reply(7, package("Satellite07", T0, {"21-3"}), nullptr, true);
    downloader.weatherDataReceived(nullptr, reply);
    EXPECT_EQ(notifications.count("WxState"), 1u);

    downloader.setProducts({product(5, true, 0, 10)});
    downloader.setCoverage("21-3,26-5");
    const WxDescriptorSet request = downloader.buildRequest(false);
    WxDescriptorSet missing;
    downloader.weatherRequestFinished(request, missing, false);
    EXPECT_EQ(describe(missing, T0), std::vector<std::string>{"Satellite07 0..37800 0..0 tiles=26-5, fragments="});
}

struct IntervalCase {
    const char* autoUpdate;  // nullptr: missing
    const char* seconds;     // nullptr: missing
    std::chrono::milliseconds expected;
    bool logged;
};

// The parameter comes in through WithParamInterface because the fixture already derives from
// testing::Test; TestWithParam would add a second Test base.
class WxDownloaderIntervalTest : public WxDownloaderTest, public ::testing::WithParamInterface<IntervalCase> {};

TEST_P(WxDownloaderIntervalTest, ReadsTheFetchInterval) {
    const IntervalCase& c = GetParam();
    if (c.autoUpdate != nullptr) {
        config.internet("AutoUpdate", c.autoUpdate);
    }
    if (c.seconds != nullptr) {
        config.internet("FetchIntervalSecs", c.seconds);
    }
    // No case expects 7 ms, so a readSettings that left the interval alone would fail in each of
    // them.
    downloader.setFetchInterval(7ms);
    downloader.readSettings();
    EXPECT_EQ(downloader.fetchInterval(), c.expected);
    EXPECT_EQ(log.contains("FetchIntervalSecs"), c.logged);
}

// The accepted range is 1 to 86400 seconds: 0 and -5 are raised to 1, 100000 is lowered to 86400,
// and each change is logged. 65536 has to pass unchanged, where a 16-bit number would wrap to 0. A
// missing number gives 300 seconds without a log line.
INSTANTIATE_TEST_SUITE_P(Cases, WxDownloaderIntervalTest,
                         ::testing::Values(IntervalCase{"Yes", "600", 600s, false},
                                           IntervalCase{"Yes", "65536", 65536s, false},
                                           IntervalCase{"Yes", nullptr, 300s, false},
                                           IntervalCase{"Yes", "0", 1s, true},
                                           IntervalCase{"Yes", "-5", 1s, true},
                                           IntervalCase{"Yes", "100000", 86400s, true},
                                           IntervalCase{"No", "600", 0s, false},
                                           IntervalCase{nullptr, "600", 0s, false}));

TEST_F(WxDownloaderTest, ReadsCoverageProductsAndFavourites) {
    config.internet("Coverage", "21-3,,26-5");
    config.internet("FavoriteAirports", "Yes");
    config.writeWxProducts({product(5, true, -30, 10), product(2, false, -60, 5), product(5, false, 0, 15)});
    downloader.readSettings();
    std::vector<std::string> tiles;
    downloader.getCoverage(tiles);
    EXPECT_EQ(tiles, (std::vector<std::string>{"21-3", "", "26-5"}));
    EXPECT_TRUE(downloader.favouriteAirports());
    std::vector<WxProductSetting> read;
    downloader.getProducts(read);
    // Ascending source type; a later setting of a type replaces the earlier one.
    EXPECT_EQ(read, (std::vector<WxProductSetting>{product(2, false, -60, 5), product(5, false, 0, 15)}));

    config.internet("Coverage", "");
    downloader.readSettings();
    // tiles still holds the three names of the first read, so getCoverage has to replace the
    // content, not append to it.
    downloader.getCoverage(tiles);
    EXPECT_TRUE(tiles.empty());
}

TEST_F(WxDownloaderTest, NothingIsReadWithoutSettings) {
    downloader.clearConfigManager();
    downloader.setCoverage("21-3");
    downloader.setFetchInterval(5s);
    downloader.readSettings();
    std::vector<std::string> tiles;
    downloader.getCoverage(tiles);
    EXPECT_EQ(tiles, std::vector<std::string>{"21-3"});
    EXPECT_EQ(downloader.fetchInterval(), 5s);
}

TEST_F(WxDownloaderTest, SizeEstimateFromTheTileSizes) {
    bindStore();
    {
        Zava::TileSizeDB sizes;
        ASSERT_TRUE(sizes.open(Zava::IWxDescriptorManager::getTileSizeFilePath().c_str()));
        // The estimate adds up the last column, 10 + 20 = 30 bytes for a lightning frame; the 100
        // and 200 do not enter. The inserts create no tables, so the store has to be bound before
        // them.
        ASSERT_TRUE(sizes.ExecuteSQL("INSERT INTO Lightning VALUES ('21-3', 100, 10), ('26-5', 200, 20);"
                                     "INSERT INTO Metarsi VALUES ('21-3', 9, 1);"
                                     "INSERT INTO Winds VALUES ('21-3', 9, 2);",
                                     false));
    }
    const std::vector<std::string> tiles{"21-3", "26-5"};
    EXPECT_EQ(downloader.estimateDownloadSize({{4, -180}}, tiles), 0u) << "no products yet";
    // 180 minutes in steps of 15 are 12 steps plus the current frame, 13 in all. The fraction of
    // 393.9 is cut off before the fixed 200 bytes are added, which gives 593.
    downloader.setProducts({product(4, true, -180, 15), product(3, true, 0, 10), product(9, true, 0, 0)});
    // 13 frames of 30 bytes: 390 * 1.01 = 393.9.
    EXPECT_EQ(downloader.estimateDownloadSize({{4, -180}}, tiles), 593u);
    // 40 minutes of 15-minute frames count 3 frames.
    EXPECT_EQ(downloader.estimateDownloadSize({{4, 40}}, tiles), static_cast<std::uint32_t>(90 * 1.01) + 200);
    // A text source over 0 minutes counts 120 frames; no sample duration counts one frame.
    EXPECT_EQ(downloader.estimateDownloadSize({{3, 0}, {9, 600}}, tiles), static_cast<std::uint32_t>(122 * 1.01) + 200);
    EXPECT_EQ(downloader.estimateDownloadSize({{7, 60}}, tiles), 0u);
    EXPECT_TRUE(log.contains(
        "WxDownloader::getProductSampleDuration(...): product with enum value 7 is not in the Wx product map."));
    // A tile without a stored size gives 0, not 200: the fixed part is not added to an empty sum.
    EXPECT_EQ(downloader.estimateDownloadSize({{4, -180}}, {"11-1"}), 0u);
}

// Destroys the downloader while its thread may be starting, waiting or in a pass; twenty rounds
// vary the timing. Nothing is expected explicitly: a failure shows as a crash or as a destructor
// that does not return.
TEST(WxDownloaderLifecycle, DestroyedRightAfterTheThreadIsCreated) {
    const kivtest::FakeTime clock{T0};
    for (int i = 0; i < 20; ++i) {
        // Declared before the downloader and therefore destroyed after it, since the thread may
        // use the client until the downloader is gone.
        RecordingWxClient client;
        WxDownloader downloader;
        downloader.setClient(&client);
        downloader.setProducts({product(4, true, 0, 5)});
        downloader.Download(i % 2 == 0);
    }
}

// Calls made while suspended are dropped, not kept for later, and after stop neither Download nor
// start brings up a thread again.
TEST(WxDownloaderLifecycle, SuspendedAndStoppedDownloaderIgnoresRequests) {
    const kivtest::FakeTime clock{T0};
    RecordingWxClient client;
    WxDownloader downloader;
    downloader.setClient(&client);
    downloader.setProducts({product(4, true, 0, 5)});
    downloader.setSuspended(true);
    downloader.Download(false);
    downloader.start();
    downloader.setSuspended(false);
    downloader.stop();
    downloader.Download(false);
    downloader.start();
    // No thread was ever started, so no request can come later either.
    EXPECT_FALSE(downloader.isRunning());
    EXPECT_EQ(client.count(), 0u);
}

TEST(WxDownloaderLifecycle, OpensTheTileDatabasesOfEveryDownloadName) {
    const kivtest::FakeTime clock{T0};
    const kivtest::TempPlatformFolders folders;
    Zava::WxDescriptorManager store;
    WxDownloader downloader;
    downloader.setDescriptorManager(&store);
    Zava::TileSizeDB sizes;
    ASSERT_TRUE(sizes.open(Zava::IWxDescriptorManager::getTileSizeFilePath().c_str()));
    // An insert fails when its table is missing, so setting the descriptor manager must have
    // created one for each row. The name goes into the SQL unquoted and has to be valid as a table
    // name.
    for (WPDSource::Type type = 0; type < WxProductCatalogue::rowCount; ++type) {
        const std::string name = WxProductCatalogue::getDownloadName(type);
        EXPECT_TRUE(sizes.ExecuteSQL("INSERT INTO " + name + " VALUES ('21-3', 1, 1);", false)) << name;
    }
    downloader.clearDescriptorManager();
}

}  // namespace
}  // namespace wxdownloadertest
}  // namespace wxdltest

/*
 * Starts, runs and stops the whole application object over fake transports, a fake display and
 * temporary folders. A test first writes the configuration files it needs, then start creates the
 * services and the application on top of them, because the constructor reads the configuration and
 * connects through the services. Services, configuration, display scale, mode and profiler are
 * shared by the whole process, so teardown and the tests that restart the application must release
 * them in order.
 */
#include "Zava/Zava_Main/ZavaApp.h"

#include "PeltoCore/PeltoSer/include/JsonProps.h"
#include "Zava/Map/Base/RedrawDemand.h"
#include "Zava/Zava_Main/GuiManagerLinux.h"
#include "Zava/Zava_Main/Services.h"
#include "Zava/Zava_Main/interfaces/ApplicationDelegate.h"
#include "Zava/Zava_Main/interfaces/ApplicationMode.h"
#include "framework/config/ZavaXMLConfigManager.h"
#include "framework/display/DisplayScale.h"
#include "framework/profiler/Profiler.h"
#include "platform/net/INetworkState.h"
#include "platform/shell/IProcessLauncher.h"
#include "services/customization/CustomizationManager.h"
#include "tests/Zava/Zava_Main/support/FakeManagedComAdapter.h"
#include "tests/support/CapturingLogWriter.h"
#include "tests/support/FakeDisplayDevice.h"
#include "tests/support/ScopedWorkingFolder.h"
#include "tests/support/TempPlatformFolders.h"
#include "tests/support/gui/GuiTest.h"
#include "tools/navdb/NavDbGenerator.h"
#include "weather/records/WxProductCatalogue.h"
#include "weather/tiledata/BaseTileData.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

// Reports success without starting a process, and never calls the exit handler.
class IdleLauncher final : public shell::IProcessLauncher {
public:
    bool spawnDetached(const std::string&, const std::vector<std::string>&, ExitHandler) override { return true; }
    bool openWithDefaultApp(const std::string&, ExitHandler) override { return true; }
};

// Always offline, so the result doesn't depend on the machine that runs the test.
class NoNetwork final : public net::INetworkState {
public:
    bool isInternetAvailable() const override { return false; }
};

/// The application object on the fake display of the GL fixture, over services
/// with fake transports in folders of its own (the application state is read
/// from the current folder).
class ZavaAppTest : public kivtest::GuiTest {
protected:
    ZavaAppTest() : GuiTest(1280, 800) {}

    void SetUp() override {
        GuiTest::SetUp();
        if (IsSkipped()) {
            return;
        }
        ApplicationDelegate::setInstance(nullptr);
        // Entered here rather than at construction, so a skipped test never changes the current
        // folder.
        mWorking.emplace(folders.root().path());
        navdb::generateDatabase(folders.folder(1) + "nav.sqlite3", navdb::GeneratorOptions{});
        // Each of the two files points one named SQL factory at a database in the user data
        // folder. The first names the database generated above; nothing is generated here for the
        // second.
        zuz::writePropertiesToJsonFile(folders.folder(1) + "sql__SqlLiteServer_factory-14.json",
                                       {{"storage_type", "userdata"}, {"db_file_name", "nav.sqlite3"}});
        zuz::writePropertiesToJsonFile(folders.folder(1) + "sql__SqlLiteServer_factory-13.json",
                                       {{"storage_type", "userdata"}, {"db_file_name", "flightnumbers.sqlite3"}});
    }

    void TearDown() override {
        if (!IsSkipped()) {
            // The application goes before the services it uses, then the configuration is
            // released, and the working folder is restored last. The temporary folders are members
            // and are removed after that.
            app.reset();
            Services::destroyInstance();
            releaseAppConfigManager();
            mWorking.reset();
        }
        GuiTest::TearDown();
    }

    // Must be called before start, as the state is read while the application starts.
    void writeAppState(const std::string& body) const {
        std::ofstream(folders.root().path() / "AppState.xml")
            << "<?xml version=\"1.0\"?>\n<ZavaPlus>" << body << "</ZavaPlus>\n";
    }

    /// The installation's choice of default customization: "DV" is the dispatcher's.
    void writeDefaultCustomization(const std::string& choice) const {
        zuz::writePropertiesToJsonFile(folders.folder(1) + "zuz__CustomizationManager.json",
                                       {{"DefaultCustomization", choice}});
    }

    static ZavaApp::ControllerFactory controllerFactory(double pixelsPerInch = 96.0) {
        // The returned factory builds a new platform on every call, so nothing is shared between
        // controllers. The density is captured by value and outlives this call.
        return [pixelsPerInch] {
            GuiManagerLinux::Platform platform;
            platform.launcher = std::make_unique<IdleLauncher>();
            platform.network = std::make_unique<NoNetwork>();
            platform.display = std::make_unique<kivtest::FakeDisplayDevice>(1280, 800, 339, 212, pixelsPerInch);
            return std::make_unique<GuiManagerLinux>(std::move(platform));
        };
    }

    void start(ZavaApp::ControllerFactory factory = controllerFactory()) {
        Services::ComAdapterMakers makers;
        // Both adapters report into the same shared event record, which a test can wait on. The
        // lambdas capture the fixture, so they must not be called after it is gone.
        makers.amqp = [this] { return std::make_unique<kivtest::FakeManagedComAdapter>("amqp", events, 1.0); };
        makers.acars = [this] { return std::make_unique<kivtest::FakeManagedComAdapter>("acars", events, 1.0); };
        Services::createInstance(makers);
        // If this constructor throws, app stays null and the services created above are left for
        // the constructor to release.
        app = std::make_unique<ZavaApp>(folders.root().path().string(), std::move(factory));
    }

    /// Where each text first appears in the log; npos when it is missing.
    std::vector<std::size_t> positions(const std::vector<std::string>& texts) const {
        const std::string all = log.all();
        std::vector<std::size_t> result;
        for (const std::string& text : texts) {
            result.push_back(all.find(text));
        }
        return result;
    }

    kivtest::TempPlatformFolders folders;
    std::shared_ptr<kivtest::AdapterEvents> events = std::make_shared<kivtest::AdapterEvents>();
    kivtest::CapturingLogWriter log{zuz::LOG_DEBG};
    std::unique_ptr<ZavaApp> app;

private:
    std::optional<kivtest::ScopedWorkingFolder> mWorking;
};

TEST_F(ZavaAppTest, TheConstructorBuildsInItsFixedOrderAndConnectsTheGroundLink) {
    start();
    ASSERT_NE(app->controller(), nullptr);
    // The third text is also the beginning of the fourth. Since the positions must strictly
    // increase, the shorter one has to appear in a log line of its own before the longer one.
    const std::vector<std::size_t> order = positions({
        "Initializing app instance...",
        "Activating",
        "ZavaApp::initGoogleAnalytics(...)",
        "ZavaApp::initGoogleAnalytics(...): Not on Apple platform, returning",
        "ZavaApp::initUtas(...): returning on this platform",
    });
    for (std::size_t step = 0; step < order.size(); ++step) {
        // npos is the largest value of its type, so a missing text would pass the order check
        // against its predecessor; it is ruled out first.
        ASSERT_NE(order[step], std::string::npos) << "step " << step << " missing";
        if (step > 0) {
            EXPECT_LT(order[step - 1], order[step]) << "step " << step << " out of order";
        }
    }
    // Waits for the event instead of checking it once, so the connection need not be finished when
    // the constructor returns.
    EXPECT_TRUE(events->waitFor("amqp:connect")) << "the ground link is connected at the end";
    EXPECT_TRUE(std::filesystem::is_directory(app->folders().wxData));
    EXPECT_FALSE(log.contains("registerNotifications(...) failed"));
}

TEST_F(ZavaAppTest, StopRunsOnceAndLeavesNoControllerToUpdate) {
    start();
    app->stop();
    EXPECT_TRUE(log.contains("Stopping application..."));
    EXPECT_TRUE(log.contains("Application instance released."));
    EXPECT_EQ(app->controller(), nullptr);
    EXPECT_EQ(Services::existingInstance(), nullptr) << "no service thread outlives the application";
    log.clear();
    app->stop();
    EXPECT_TRUE(log.lines().empty()) << "the second stop logs nothing";
    // With a demand pending, a running application would return 0.0; the idle delay of 0.15 shows
    // that the missing controller takes precedence.
    RedrawDemand::instance().request(RedrawDemand::STANDARD_LEVEL);
    EXPECT_DOUBLE_EQ(app->Update(), 0.15) << "without a controller no frame is ever due";
    // Nothing drew the demand away, so it is dropped here to keep it out of later tests.
    RedrawDemand::destroyInstance();
}

TEST_F(ZavaAppTest, ARedrawDemandMakesTheNextFrameDueAtOnce) {
    start();
    RedrawDemand::instance().request(RedrawDemand::STANDARD_LEVEL);
    EXPECT_DOUBLE_EQ(app->Update(), 0.0);
    int drawn = 0;
    app->setAfterDraw([&drawn] { ++drawn; });
    app->Draw();
    EXPECT_EQ(drawn, 1);
}

TEST_F(ZavaAppTest, TheScreenScaleFollowsTheModeUnlessTheDisplaySettingOverridesIt) {
    // A forced factor stands for a display of 128 / factor pixels per inch, whatever
    // the real density; without one the display's own density holds. The mode comes
    // from the installation's default customization, as in the running program.
    struct Case {
        const char* customization;  // "DV" is the dispatcher's
        const char* override;
        double pixelsPerInch;  // of the display the millimetres come out in
    };
    // 0.0 means the display's own density, and "" and "-1" both mean no override. For 50 mm the
    // dispatcher's 128 / 1.4 = 91.43 pixels per inch gives 180 pixels. Override 0.8 gives 102.4,
    // which is a factor of 1 / 0.8 = 1.25, and 202 pixels in either mode. Without a forced factor,
    // 96 gives 189 pixels and 264 gives 520.
    const Case cases[] = {
        {"EFB", "", 0.0},           {"DV", "", 128 / 1.4},
        {"EFB", "0.8", 128 * 0.8},  {"DV", "0.8", 128 * 0.8},
        {"EFB", "-1", 0.0},         {"DV", "-1", 128 / 1.4},
    };
    for (const double displayPixelsPerInch : {96.0, 264.0}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.customization) + " override '" + c.override + "' on " +
                         std::to_string(displayPixelsPerInch) + " ppi");
            // Both files are rewritten before each start, so no setting carries over from the
            // previous case.
            writeAppState(std::string("<Display><OverrideHmiScale>") + c.override + "</OverrideHmiScale></Display>");
            writeDefaultCustomization(c.customization);
            start(controllerFactory(displayPixelsPerInch));
            const double pixelsPerInch = c.pixelsPerInch > 0 ? c.pixelsPerInch : displayPixelsPerInch;
            const double lengthMm = 50.0;
            EXPECT_EQ(DisplayScale::getInstance().mmToPixels(lengthMm),
                      static_cast<int>(std::lround(pixelsPerInch / 25.4 * lengthMm)));
            EXPECT_DOUBLE_EQ(DisplayScale::getInstance().getHmiScale(), 1.0) << "the HMI factor is left alone";
            // The same order as in TearDown, repeated for each case. The display scale is
            // destroyed as well, or the next case could see the density of this one.
            app.reset();
            Services::destroyInstance();
            releaseAppConfigManager();
            DisplayScale::destroyInstance();
        }
    }
    // The mode text outlives the application, so it is cleared for the tests that follow.
    setApplicationModeText("");
}

TEST_F(ZavaAppTest, TheModeIsTheCustomizationsFromTheStartAndFollowsItsChanges) {
    // Without this the program would build a crew's windows for a dispatcher's customization.
    setApplicationModeText("stale");
    writeDefaultCustomization("DV");
    start();
    EXPECT_EQ(applicationModeText(), "dispatcher");
    EXPECT_TRUE(isDispatcherMode());

    auto* customization = Services::Instance()->getCustomizationManager();
    ASSERT_NE(customization, nullptr);
    // Writing the file is a separate step from using it: the mode is checked after the apply call
    // below.
    ASSERT_TRUE(customization->WriteCustomizationToFile("", "default", "cust", R"({"dispatch":{"mode":"pilot"}})"));
    customization->ApplyReceivedCustomization();
    EXPECT_EQ(applicationModeText(), "pilot") << "a changed customization changes the mode";

    setApplicationModeText("");
}

TEST_F(ZavaAppTest, StopTearsTheTileDataFactoryDownAndANewApplicationRegistersItsOwn) {
    const std::string& radar = WxProductCatalogue::getDownloadName(WPDSource::Type{0});
    start();
    EXPECT_NE(Zava::TileDataFactory::Instance().Create(radar), nullptr);
    app->stop();
    EXPECT_EQ(Zava::TileDataFactory::Instance().Create(radar), nullptr) << "no creator outlives the application";
    // stop has already released the services, so the old application and the configuration are
    // what remains to clear before the second start.
    app.reset();
    releaseAppConfigManager();
    start();
    EXPECT_NE(Zava::TileDataFactory::Instance().Create(radar), nullptr) << "the second application registered afresh";
}

TEST_F(ZavaAppTest, AFactoryWithoutControllerFailsTheStartAndReleasesTheServices) {
    // C++ runs no destructor for an object whose constructor throws, so the clean-up checked below
    // has to happen inside the failing constructor. The services exist by then, because start
    // creates them first.
    EXPECT_THROW(start([] { return std::unique_ptr<GuiManagerBase>(); }), std::bad_function_call);
    EXPECT_EQ(Services::existingInstance(), nullptr);
    EXPECT_TRUE(log.contains("Application instance released."));
    EXPECT_EQ(frameProfiler, nullptr) << "a failed start leaves no profiler behind";
}

TEST_F(ZavaAppTest, TheApplicationOwnsTheOneProfilerUntilStop) {
    // The profiler is a global pointer; finding it null first shows that no earlier test left one
    // behind.
    ASSERT_EQ(frameProfiler, nullptr);
    start();
    ASSERT_NE(frameProfiler, nullptr);
    std::vector<std::string> names;
    frameProfiler->report([&](const std::string& name, int depth, ProfilerNode&) {
        // Collects the names at depth 0 alone. Comparing the whole list then demands exactly one
        // root, so a second one would fail the test too.
        if (depth == 0) {
            names.push_back(name);
        }
    }, ProfilerNode::ReportOrder::None);
    EXPECT_EQ(names, std::vector<std::string>{"Profiler Frame"});
    app->stop();
    EXPECT_EQ(frameProfiler, nullptr);
}

}  // namespace

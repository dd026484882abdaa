/*
 * Drives the dispatcher's weather panel with simulated clicks and checks what reaches the profiles
 * manager, the controller, the map and the issue time labels. The fixture joins the panel to a
 * real profiles manager and controller, while the clock, the map and the weather products are
 * fakes that a test sets by hand. Switches and profile changes travel by frame: the controller is
 * updated, the picture is drawn, and then results are read. Issue times take another path: the
 * panel reads them from the fake source when setTimeSource attaches it, and later changes arrive
 * through notifyObservers.
 */
#include "Zava/Graphics/Drawer/Symbols/GuiColors.h"
#include "framework/config/ZavaXMLConfigManager.h"
#include "screens/uplink/DispatcherWeatherWindow.h"
#include "tests/screens/uplink/WeatherDialogFixture.h"
#include "tests/support/FakeTime.h"
#include "tests/support/ScopedWorkingFolder.h"
#include "tests/support/TempDir.h"
#include "tests/support/gui/RenderComparison.h"
#include "tests/weather/products/FakeDescriptorManager.h"
#include "weather/data/IWxDataManager.h"
#include "weather/products/BasicData.h"
#include "weather/products/Radar_01.h"
#include "weather/records/WxProductCatalogue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace dispatcherweathertest {
namespace {

using Line = Gui::DispatcherProductLine;

constexpr std::int64_t kNow = 1700000000;  // 2023-11-14 22:13:20
constexpr int kSatellite = 1;
constexpr int kSigmet = 4;

// A product whose issue time is whatever the test last stored. The initial 0 means that there is
// none, and the product's line then reads "No Data".
class TimedProduct : public CBasicData {
public:
    TimedProduct() : CBasicData(nullptr, kNoSource) {}
    std::int64_t getCurrentIssueTime() override { return issueTime; }
    std::atomic<std::int64_t> issueTime{0};
};

/// Products 1-11 with times the test sets, and a radar whose regions answer from a map.
class FakeSource : public IWxDataManager {
public:
    FakeSource() {
        // The callback may use regionTimes although descriptors is built before it, because this
        // body runs once every member exists. A region without an entry answers 0, and the two
        // time arguments are ignored.
        descriptors.issueTimes = [this](const std::string& name, std::int64_t, std::int64_t) {
            const auto found = regionTimes.find(name);
            return found != regionTimes.end() ? found->second : std::int64_t{0};
        };
        for (int id = 1; id <= 11; ++id) {
            products[id] = std::make_unique<TimedProduct>();
        }
    }
    void Init(const DataManagerParam&) override {}
    // Id 0 is the radar, 1 to 11 come from the map and any other id gives null. The source keeps
    // ownership of what it returns.
    CBasicData* GetWxProduct(std::int32_t productId) override {
        if (productId == 0) {
            return &radar;
        }
        const auto found = products.find(productId);
        return found != products.end() ? found->second.get() : nullptr;
    }
    CBasicData* getAirportWxProduct() override { return nullptr; }
    void triggerPeriodicUpdate() override {}

    TimedProduct& product(int id) { return *products.at(id); }
    // Files the time under the radar's own name for the region, which is the name the descriptor
    // callback looks up. It does not notify, so a panel that is already attached also needs
    // radar.notifyObservers().
    void setRegion(int region, std::int64_t time) { regionTimes[radar.radarName(region)] = time; }

    wxproducttest::FakeDescriptorManager descriptors;
    // Takes the address of descriptors, so it must stay declared after it.
    CRadar_01 radar{&descriptors};
    std::map<std::string, std::int64_t> regionTimes;
    std::map<int, std::unique_ptr<TimedProduct>> products;
};

/// The panel over the real profiles manager and dispatcher controller, on a screen of its own.
class DispatcherWeatherWindowTest : public kivtest::GuiTest {
protected:
    DispatcherWeatherWindowTest() : GuiTest(236, 624) {}

    void SetUp() override {
        // The age limits come from the application state, written into this test's folder.
        workingFolder.emplace(folder.path());
        GuiTest::SetUp();
        // A skipped test leaves manager, driver and panel null, and TearDown still runs.
        if (IsSkipped()) {
            return;
        }
        controller.setMapManager(&map);
        manager = makeManager();
        driver = std::make_unique<kivtest::GuiDriver>(*manager);
        panel = std::make_unique<Gui::DispatcherWeatherWindow>(&controller, profiles.services());
        panel->setSendOpener([this](int mode) { sendModes.push_back(mode); });
        const Gui::Size size = panel->getPreferredSize();
        panel->setSize(size.width, size.height);
        panel->setPosition(4, targetHeight() - 4);
        manager->addChild(panel.get());
        frame();
    }

    void TearDown() override {
        // The manager was handed a bare pointer, so the panel is taken out of it before being
        // destroyed. The driver refers to the manager and therefore goes first of those two.
        if (panel) {
            manager->removeChild(panel.get());
        }
        panel.reset();
        driver.reset();
        manager.reset();
        GuiTest::TearDown();
        // The configuration is released while this test's folder is still the working folder,
        // since its state belongs there.
        releaseAppConfigManager();
        workingFolder.reset();
    }

    // The controller is updated first, so that the drawing already shows what it took in during
    // this frame.
    void frame() {
        controller.update();
        drawFrame(*manager);
    }

    // Aims at the middle of the window's current bounds, so the window must already be laid out.
    // The frame afterwards lets callers check the effect at once.
    void click(const Gui::Window& window) {
        driver->click((window.left() + window.right()) / 2, (window.top() + window.bottom()) / 2);
        frame();
    }

    /// Every line of both groups.
    std::vector<Line*> lines() {
        std::vector<Line*> all;
        for (Gui::DispatcherProductGroup* group : {&panel->getObservations(), &panel->getForecasts()}) {
            for (const auto& line : group->getLines()) {
                all.push_back(line.get());
            }
        }
        return all;
    }

    // The class name is needed beside the id because the main radar line and its four regional
    // lines share id 0. Asking for "RadarSubLine" would stop at the first region, which is why
    // regionLine exists. A miss throws, so the caller never gets an invalid reference.
    Line& line(const std::string& className, int productId) {
        for (Line* each : lines()) {
            if (each->className() == className && each->getProductId() == productId) {
                return *each;
            }
        }
        throw std::runtime_error("no such line");
    }

    // Regional lines carry a four-space indent in their label text; callers pass the bare name,
    // such as "Radar AUS".
    Line& regionLine(const std::string& name) {
        for (Line* each : lines()) {
            if (each->getNameLabel().getText() == "    " + name) {
                return *each;
            }
        }
        throw std::runtime_error("no such region line");
    }

    kivtest::FakeTime time{kNow};
    profiletest::RealProfiles profiles;
    weatherdialogtest::FakeMap map;
    weatherdialogtest::MapSwitchingDelegate controllerDelegate{map};
    // The controller asks for its partners through these callbacks, and the third one has nothing
    // to offer. The profiles and the delegate are declared above it so that they outlive it.
    DispatcherController controller{DispatcherController::Sources{
        [this] { return std::shared_ptr<dispatcher::IProfilesManager>(profiles.manager); },
        [this] { return &profiles.notifications; }, [] { return nullptr; }, [this] { return &controllerDelegate; }}};
    // Declared before panel, which is given its address in setTimeSource, so that it is destroyed
    // later.
    FakeSource source;
    std::unique_ptr<Gui::WindowManager> manager;
    std::unique_ptr<kivtest::GuiDriver> driver;
    std::unique_ptr<Gui::DispatcherWeatherWindow> panel;
    std::vector<int> sendModes;

private:
    kivtest::TempDir folder;
    // Optional because the folder is entered in SetUp and left in TearDown. It follows folder so
    // that it is also destroyed before the directory object.
    std::optional<kivtest::ScopedWorkingFolder> workingFolder;
};

TEST_F(DispatcherWeatherWindowTest, BuildsTheProductLinesInTheirOrder) {
    // The five zeros are the main radar line and its four regions.
    EXPECT_EQ(panel->getObservations().getProductIds(), (std::vector<int>{0, 0, 0, 0, 0, 1, 2, 5, 10}));
    EXPECT_EQ(panel->getForecasts().getProductIds(), (std::vector<int>{7, 6, 8, 9, 4}));
    std::vector<std::string> names;
    for (const auto& each : panel->getObservations().getLines()) {
        names.push_back(each->className() + ":" + each->getNameLabel().getText());
    }
    EXPECT_EQ(names, (std::vector<std::string>{"RadarMainLine:Radar", "RadarSubLine:    Radar AUS",
                                               "RadarSubLine:    Radar EUR", "RadarSubLine:    Radar US",
                                               "RadarSubLine:    Radar JPN", "ProductLine:Satellite",
                                               "ProductLine:Lightning", "ProductLine:Airport Wx", "ProductLine:PIREP"}));
    EXPECT_EQ(panel->getProfileCombo().getSelectedProfileName(), profiles.manager->getDefaultProfileId());
    // The panel fits its content: it ends two margins under "Send Settings".
    EXPECT_EQ(panel->bottom(), panel->getSendSettingsButton().bottom() - 2 * panel->getMargin());
}

TEST_F(DispatcherWeatherWindowTest, ASwitchInThePanelMarksTheProfileAndSwitchesTheProduct) {
    const std::string beta = profiles.add("Beta");
    ASSERT_TRUE(profiles.manager->setActiveProfile(beta));
    frame();
    ASSERT_EQ(panel->getProfileCombo().getSelectedProfileName(), beta);

    Gui::CheckBox& satellite = line("ProductLine", kSatellite).getSwitch();
    click(satellite);

    EXPECT_TRUE(satellite.isChecked());
    EXPECT_TRUE(line("ProductLine", kSatellite).getIssueTimeLabel().isVisible());
    EXPECT_TRUE(profiles.manager->isActiveProfileModified());
    // The click modified Beta, so the combo moves on from Beta to the working profile that holds
    // the change.
    EXPECT_EQ(panel->getProfileCombo().getSelectedProfileName(), profiles.manager->getWorkingProfileId());
    EXPECT_TRUE(controller.getProfile().hasProduct(WxProductCatalogue::getGroupKey(kSatellite)));
    EXPECT_TRUE(map.states[kSatellite]);
}

// Unlike a click, setProductChecked does not report back: the box and its time label change, while
// the profile and the controller stay as they were.
TEST_F(DispatcherWeatherWindowTest, ASwitchMadeElsewhereOnlySetsThePanelsSwitch) {
    panel->setProductChecked(kSatellite, true);
    frame();

    EXPECT_TRUE(panel->isProductChecked(kSatellite));
    EXPECT_TRUE(line("ProductLine", kSatellite).getIssueTimeLabel().isVisible());
    EXPECT_FALSE(profiles.manager->isActiveProfileModified());
    EXPECT_EQ(panel->getProfileCombo().getSelectedProfileName(), profiles.manager->getDefaultProfileId());
    EXPECT_FALSE(controller.getProfile().hasProduct(WxProductCatalogue::getGroupKey(kSatellite)));
}

TEST_F(DispatcherWeatherWindowTest, RegionalRadarTimesShowOnlyWhileTheRadarIsOn) {
    source.setRegion(2, kNow - 600);  // AUS
    source.setRegion(3, kNow - 60);   // JPN
    panel->setTimeSource(&source);

    // Ends on false again, so that hiding is also checked after the times have been shown.
    for (const bool on : {false, true, false}) {
        SCOPED_TRACE(on);
        panel->setProductChecked(0, on);
        frame();
        EXPECT_FALSE(line("RadarMainLine", 0).getIssueTimeLabel().isVisible());
        for (const char* region : {"Radar AUS", "Radar EUR", "Radar US", "Radar JPN"}) {
            EXPECT_EQ(regionLine(region).getIssueTimeLabel().isVisible(), on) << region;
        }
    }
    // The radar is off by now, but hidden labels keep their text. 22:13:20 less 600 seconds is
    // 22:03:20, hence "2203z"; region 0 has no time yet, so Radar US has no data.
    EXPECT_EQ(regionLine("Radar AUS").getIssueTimeLabel().getText(), "2203z");
    EXPECT_EQ(regionLine("Radar JPN").getIssueTimeLabel().getText(), "2212z");
    EXPECT_EQ(regionLine("Radar US").getIssueTimeLabel().getText(), "No Data");

    source.setRegion(0, kNow - 120);
    // The notification alone refreshes the label, without a frame: 22:13:20 less 120 seconds is
    // 22:11:20.
    source.radar.notifyObservers();
    EXPECT_EQ(regionLine("Radar US").getIssueTimeLabel().getText(), "2211z");
}

TEST_F(DispatcherWeatherWindowTest, IssueTimesShowNoDataAndTurnAmberPastTheirWarningAge) {
    // Stored before the source is attached, because setTimeSource fills the labels at once and
    // nothing notifies the panel before they are checked.
    source.product(kSigmet).issueTime = kNow - 60;
    panel->setTimeSource(&source);
    const Line& sigmet = line("ProductLine", kSigmet);
    const Line& satellite = line("ProductLine", kSatellite);

    EXPECT_EQ(satellite.getIssueTimeLabel().getText(), "No Data");
    EXPECT_EQ(sigmet.getIssueTimeLabel().getText(), "2212z");
    EXPECT_FALSE(sigmet.isOutdated());

    // Only the clock moves, so the text stays the same while the age grows from one minute to 24
    // hours and one minute. The notification makes the line judge that age again.
    time.advance(24 * 3600);
    source.product(kSigmet).notifyObservers();
    EXPECT_EQ(sigmet.getIssueTimeLabel().getText(), "2212z");
    EXPECT_TRUE(sigmet.isOutdated());
}

TEST_F(DispatcherWeatherWindowTest, TheTimerGoesToTheControllerAndFollowsIt) {
    Gui::DispatcherTimerGroup& timer = panel->getTimer();
    timer.getInterval().setSelectedIndex(2, true);  // "30 min"
    ASSERT_EQ(timer.getInterval().getSelectedText(), "30 min");
    click(timer.getSwitch());

    EXPECT_TRUE(controller.isPeriodicEnabled());
    EXPECT_EQ(controller.getPeriodicMinutes(), 30);
    EXPECT_TRUE(profiles.manager->isActiveProfileModified());

    // 45 minutes is not a choice of the combo. It lies 15 minutes from both "30 min" and "1 hr",
    // and the longer one is shown.
    controller.setPeriodicUpdate(false, 45);
    frame();
    EXPECT_FALSE(timer.getSwitch().isChecked());
    EXPECT_EQ(timer.getInterval().getSelectedText(), "1 hr");
}

TEST_F(DispatcherWeatherWindowTest, BothSendButtonsOpenTheSendDialogInTheirMode) {
    click(panel->getSendWxButton());
    click(panel->getSendSettingsButton());
    EXPECT_EQ(sendModes, (std::vector<int>{0, 1}));
}

TEST_F(DispatcherWeatherWindowTest, PickingAProfileInTheComboActivatesIt) {
    const std::string beta = profiles.add("Beta");
    // Gives the panel a frame to take in the new profile before it is picked.
    frame();
    panel->getProfileCombo().selectProfile(beta, true);
    frame();
    EXPECT_EQ(profiles.manager->getActiveProfileId(), beta);
}

TEST_F(DispatcherWeatherWindowTest, RendersRadarWithTwoRegionalTimesOneAmber) {
    source.setRegion(2, kNow - 600);
    // 13 hours is past the radar's warning age and ten minutes is not. The labels become "0913z"
    // for JPN and "2203z" for AUS, while the other two regions have no data.
    source.setRegion(3, kNow - 13 * 3600);
    source.product(kSatellite).issueTime = kNow - 300;
    panel->setTimeSource(&source);
    panel->setProductChecked(0, true);
    panel->setProductChecked(kSatellite, true);
    frame();
    frame();
    // Settles which line is amber before the picture is compared, so that a wrong age limit is not
    // mistaken for a drawing difference.
    ASSERT_TRUE(regionLine("Radar JPN").isOutdated());
    ASSERT_FALSE(regionLine("Radar AUS").isOutdated());
    kivtest::expectRendering(target(), "dispatcher-weather-panel", {4, 0.002});
}

}  // namespace
}  // namespace dispatcherweathertest

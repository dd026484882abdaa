/*
 * Exercises the airport window with its METAR, DATIS and TAF tabs: what a customization turns on,
 * how a tab is chosen by name or by click, how the height follows the page, and what a loss of
 * focus does. build installs a set of features and creates a fresh window under it, open gives
 * that window an airport and draws it, and the tests then inspect its parts through impl(). The
 * window and the fixture share one airports model, so favourites and the related airport can be
 * checked from both sides. The map projection is installed globally for the length of a test.
 */
#include "Zava/Graphics/Drawer/MmToPx.h"
#include "Zava/Graphics/Drawer/Symbols/MapProjection.h"
#include "Zava/Graphics/GUI/Components/WindowManager.h"
#include "Zava/Zava_Main/RelatedAirports.h"
#include "Zava/Zava_Main/interfaces/UsageEventTracker.h"
#include "screens/floating/MetarFloatingWindow.h"
#include "screens/floating/MetarFloatingWindowImplementation.h"
#include "tests/screens/ScopedCustomization.h"
#include "tests/support/CapturingLogWriter.h"
#include "tests/support/gui/GuiDriver.h"
#include "tests/support/gui/GuiTest.h"
#include "tests/support/gui/RecordingUsageEvents.h"
#include "tests/support/gui/RenderComparison.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace metarfloatingwindowtest {
namespace {

// Feature keys for the customization. "1" turns a feature on, and a key left out of the map leaves
// its tab or button row off.
const char* const kMetar = "weather.observations.products.metar.enabled";
const char* const kAtis = "weather.observations.products.atis.enabled";
const char* const kTaf = "weather.observations.products.taf.enabled";
const char* const kAirportList = "airport_list.enabled";

std::map<std::string, std::string> allFeatures() {
    return {{kMetar, "1"}, {kAtis, "1"}, {kTaf, "1"}, {kAirportList, "1"}};
}

// Serves both as the default airport of open() and as the answer of the model's info callback, so
// window and model agree about EFHK.
AirportInfo helsinki() {
    AirportInfo info;
    info.code = "EFHK";
    info.name = "Helsinki-Vantaa";
    info.metarText = "#METAR#EFHK 131150Z 24010KT 9999 FEW030 08/03 Q1015\n";
    info.datisText = "EFHK ARR INFO K 1150Z RWY 22L";
    info.tafText = "TAF EFHK 131100Z 1312/1412 24012KT 9999 SCT030";
    return info;
}

/// A screen (640 x 480 unless told) over a map of the same height at half a degree per pixel from (0, 0).
class MetarFloatingWindowTest : public kivtest::GuiTest {
protected:
    explicit MetarFloatingWindowTest(int width = 640, int height = 480) : GuiTest(width, height), mapHeight(height) {}

    void SetUp() override {
        GuiTest::SetUp();
        // The base class may skip the test, and then nothing more is built. GoogleTest still runs
        // TearDown, which therefore has to cope with a null window and manager.
        if (IsSkipped()) {
            return;
        }
        // The projection needs the screen's height before it is installed. Only its address is
        // handed over, so TearDown has to take it out again before the fixture goes away.
        projection.setScreenHeight(mapHeight);
        Zava::setMapProjection(&projection);
        airports.setAirportInfoCallback([](const std::string& code) {
            AirportInfo info;
            // Any code other than EFHK gets a default-constructed AirportInfo.
            if (code == "EFHK") {
                info = helsinki();
            }
            return info;
        });
        manager = makeManager();
    }

    void TearDown() override {
        if (window) {
            // The fixture owns the window and the manager was given a plain pointer, so the window
            // is detached before it is destroyed.
            manager->removeChild(window.get());
        }
        window.reset();
        manager.reset();
        customization.reset();
        Zava::setMapProjection(nullptr);
        GuiTest::TearDown();
    }

    // Replaces window and customization together, so one test can run several feature sets in
    // turn. The customization is in place before the new window is constructed.
    void build(std::map<std::string, std::string> features, bool signedIn = false) {
        if (window) {
            manager->removeChild(window.get());
            window.reset();
        }
        // One replacement at a time: the old one's destructor removes whichever is installed.
        customization.reset();
        customization = std::make_unique<kivtest::ScopedCustomization>(std::move(features));
        window = std::make_unique<Gui::MetarFloatingWindow>();
        // The query reads the fixture's member each time it is called, so a test can change
        // signedIn later without building the window again. The parameter of the same name only
        // supplies the starting value.
        window->setSignedInQuery([this] { return this->signedIn; });
        this->signedIn = signedIn;
        // Comes after signedIn is set, because the window takes up the sign-in state on refresh
        // and not on opening.
        window->refresh();
        window->setAirportLists(&airports);
        manager->addChild(window.get());
    }

    // May be called again on a window that is already open, to give it another airport or to show
    // that opening alone does not refresh it.
    void open(const AirportInfo& info = helsinki()) {
        window->initialize(LatLon(120.0, 50.0), info);
        drawFrame(*manager);
        drawFrame(*manager);
    }

    Gui::MetarFloatingWindow::Implementation& impl() { return window->getImplementation(); }

    Zava::FixedMapProjection projection{0.0, 0.0, 0.0, 0.0, 0.5};
    // Declared before the window, which is given its address, so that it outlives it. The supplier
    // returns null, so the model works here without a config manager.
    RelatedAirports airports{[]() -> zuz::IConfigManager* { return nullptr; }};
    std::unique_ptr<kivtest::ScopedCustomization> customization;
    std::unique_ptr<Gui::WindowManager> manager;
    std::unique_ptr<Gui::MetarFloatingWindow> window;
    bool signedIn = false;
    const int mapHeight;
};

TEST_F(MetarFloatingWindowTest, TheCustomizationEnablesTheTabs) {
    struct Case {
        const char* name;
        std::map<std::string, std::string> features;
        bool metar, datis, taf;
    };
    const Case cases[] = {
        {"all three", {{kMetar, "1"}, {kAtis, "1"}, {kTaf, "1"}}, true, true, true},
        {"none", {}, false, false, false},
        {"only TAF", {{kTaf, "1"}}, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        build(c.features);
        open();
        EXPECT_EQ(impl().isTabEnabled(impl().metarTab), c.metar);
        EXPECT_EQ(impl().isTabEnabled(impl().datisTab), c.datis);
        EXPECT_EQ(impl().isTabEnabled(impl().tafTab), c.taf);
    }
}

TEST_F(MetarFloatingWindowTest, OpeningFillsTheTitleAndThePagesAndShowsTheMetarPage) {
    build(allFeatures());
    // Drops whatever was recorded while building, so the events checked below come from opening
    // the window.
    usageEvents->clear();
    open();
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(impl().titleLabel.getText(), "EFHK - Helsinki-Vantaa");
    EXPECT_EQ(impl().metarPage.getAirportCode(), "EFHK");
    EXPECT_TRUE(impl().metarPage.isVisible());
    EXPECT_FALSE(impl().datisPage.isVisible());
    EXPECT_FALSE(impl().tafPage.isVisible());
    EXPECT_EQ(airports.getRelatedAirport(), "EFHK");
    ASSERT_FALSE(usageEvents->events().empty());
    EXPECT_EQ(usageEvents->events().back().id, UsageEventTracker::AIRPORT_WINDOW);

    AirportInfo nameless = helsinki();
    nameless.name.clear();
    open(nameless);
    // With an empty name the separator stays in the title.
    EXPECT_EQ(impl().titleLabel.getText(), "EFHK - ");
}

TEST_F(MetarFloatingWindowTest, OnlyTheExactNameOfAnEnabledTabSelectsIt) {
    kivtest::CapturingLogWriter log;
    build({{kMetar, "1"}, {kAtis, "1"}});
    open();
    // "D-ATIS" is the text on the tab, while the name to select by is "DATIS". The label is
    // refused with a log message and the selection stays on METAR.
    window->selectTabByName("D-ATIS");
    EXPECT_EQ(window->getSelectedTabName(), "METAR");
    EXPECT_TRUE(log.contains("Unknown type of type tab."));
    window->selectTabByName("DATIS");
    EXPECT_EQ(window->getSelectedTabName(), "DATIS");
    drawFrame(*manager);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(impl().datisPage.getText(), helsinki().datisText);
    EXPECT_TRUE(impl().datisPage.isVisible());
    EXPECT_FALSE(impl().metarPage.isVisible());
    // Without clearing, the message from the first refusal would satisfy the check for the second
    // one. TAF is a proper name here, but its tab is not enabled.
    log.clear();
    window->selectTabByName("TAF");
    EXPECT_EQ(window->getSelectedTabName(), "DATIS");
    EXPECT_TRUE(log.contains("Unknown type of type tab."));
    window->selectTabByName("METAR");
    EXPECT_EQ(window->getSelectedTabName(), "METAR");
    EXPECT_TRUE(impl().metarPage.isVisible());
}

TEST_F(MetarFloatingWindowTest, TheFavouriteBoxReachesTheModelAndComesBackThroughItsObserver) {
    build(allFeatures());
    open();
    Gui::CheckBox& box = impl().relatedAirportBox.getBox();
    EXPECT_FALSE(box.isChecked());
    kivtest::GuiDriver driver(*manager);
    // y grows upward, so the middle of the box lies half its height below its top.
    driver.click(box.left() + box.width() / 2, box.top() - box.height() / 2);
    // The model passes changes on to its observers in update(), so each change here is followed by
    // one before the box is read.
    airports.update();
    EXPECT_TRUE(airports.isFavoriteAirport("EFHK"));
    EXPECT_TRUE(box.isChecked());

    // Changing the model directly, without a click, shows that the box follows the model and not
    // merely its own clicks.
    airports.removeFavoriteAirport("EFHK");
    airports.update();
    EXPECT_FALSE(box.isChecked());
    airports.addFavoriteAirport("EFHK");
    airports.update();
    EXPECT_TRUE(box.isChecked());
}

TEST_F(MetarFloatingWindowTest, UplinkIsEnabledOnlyWhenSignedInAsOfTheLastRefresh) {
    build(allFeatures(), false);
    open();
    EXPECT_FALSE(impl().uplinkButton.isEnabled());
    // Opening again must not pick up the new state; only the refresh further down does.
    signedIn = true;
    open();
    EXPECT_FALSE(impl().uplinkButton.isEnabled());
    window->refresh();
    EXPECT_TRUE(impl().uplinkButton.isEnabled());
}

TEST_F(MetarFloatingWindowTest, WithoutTheAirportListsThereIsNoButtonRow) {
    build({{kMetar, "1"}}, true);
    open();
    const int without = window->height();
    EXPECT_EQ(impl().relatedAirportBox.getParent(), nullptr);
    EXPECT_EQ(impl().uplinkButton.getParent(), nullptr);
    // The button is enabled by the sign-in alone, even while it has no parent and is not part of
    // the window.
    EXPECT_TRUE(impl().uplinkButton.isEnabled());

    build({{kMetar, "1"}, {kAirportList, "1"}}, true);
    open();
    EXPECT_NE(impl().relatedAirportBox.getParent(), nullptr);
    // Both windows show the same airport on the METAR tab, so the difference in height is the
    // button row and five margins.
    EXPECT_EQ(window->height(), without + mmToPx(Gui::MetarFloatingWindow::BUTTON_ROW_MM) + 5 * window->getMargin());
}

TEST_F(MetarFloatingWindowTest, ALongTafIsCutAtTheHeightLimitButTheMetarTabIsNot) {
    build(allFeatures());
    AirportInfo info = helsinki();
    info.tafText.clear();
    // Eighty lines make the page higher than the limit, so the window stops at the limit and
    // reports the rest as overflow.
    for (int line = 0; line < 80; ++line) {
        info.tafText += "TEMPO 1312/1318 BKN015 SHRA\n";
    }
    open(info);
    const int limit = mmToPx(Gui::MetarFloatingWindow::MAX_HEIGHT_MM);
    window->selectTabByName("TAF");
    drawFrame(*manager);
    EXPECT_EQ(window->getSelectedTabName(), "TAF");
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->height(), limit);
    EXPECT_GT(window->getOverflow(), 0);
    // The same window must shrink again and drop its overflow, which shows that the cut depends on
    // the selected page.
    window->selectTabByName("METAR");
    drawFrame(*manager);
    EXPECT_EQ(window->getOverflow(), 0);
    EXPECT_LT(window->height(), limit);
}

// Pages of different heights move the tab bar; each click lands on the tab as drawn.
TEST_F(MetarFloatingWindowTest, ClickingFromTabToTabKeepsTheWindowOpen) {
    struct Case {
        const char* first;
        const char* second;
    };
    // All six ordered pairs of the three tabs. In the pairs that start with METAR, the first click
    // hits the tab that is already selected.
    const std::vector<Case> cases = {{"D-ATIS", "TAF"}, {"METAR", "TAF"}, {"D-ATIS", "METAR"}, {"TAF", "D-ATIS"},
                                     {"TAF", "METAR"},  {"METAR", "D-ATIS"}};
    AirportInfo info = helsinki();
    // The report texts differ in length so that the pages differ in height and the tab bar moves
    // between clicks.
    info.datisText = "EFHK ARR AND DEP INFO K 0741Z\nEXPECT ILS APPROACH\nRWY 22L FOR ARRIVALS\nRWY 22R FOR "
                     "DEPARTURES\nTRANSITION LEVEL 60\nWIND 240 DEG 10 KT\nVIS 10 KM\nCLOUDS FEW 3000 FT\nT 8 DP "
                     "3\nQNH 1015\nACKNOWLEDGE INFO K";
    info.tafText = "TAF EFHK 140500Z 1406/1512 24012KT 9999 SCT030 BECMG 1412/1414 27015G25KT 6000 -RA BKN012 "
                   "TEMPO 1418/1424 3000 RA BKN008";
    kivtest::GuiDriver driver(*manager);
    // Maps the text on a tab, by which the loop finds the button, to the name getSelectedTabName()
    // reports.
    const std::map<std::string, std::string> names = {{"METAR", "METAR"}, {"D-ATIS", "DATIS"}, {"TAF", "TAF"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.first) + " then " + c.second);
        build(allFeatures());
        int lost = 0;
        window->setFocusLostCallback([&lost] { ++lost; });
        open(info);
        for (const char* name : {c.first, c.second}) {
            Gui::TextButton* tab = nullptr;
            for (int i = 0; i < impl().tabCount(); ++i) {
                if (impl().tab(i)->getText() == name) {
                    tab = impl().tab(i);
                }
            }
            ASSERT_NE(tab, nullptr);
            // Read anew for each click, since the previous selection may have moved the tab.
            const Gui::Bounds b = tab->getBounds();
            driver.click((b.left + b.right) / 2, (b.bottom + b.top) / 2);
            drawFrame(*manager);
            drawFrame(*manager);
            EXPECT_TRUE(window->isVisible()) << name;
            EXPECT_EQ(window->getSelectedTabName(), names.at(name));
        }
        // A click that took the focus away would run the callback and hide the window, as the next
        // test shows.
        EXPECT_EQ(lost, 0);
    }
}

TEST_F(MetarFloatingWindowTest, LosingTheFocusRunsTheCallbackAndHides) {
    build(allFeatures());
    int lost = 0;
    window->setFocusLostCallback([&lost] { ++lost; });
    open();
    ASSERT_TRUE(window->isFocused());
    Gui::Window other;
    manager->addChild(&other);
    other.requestFocus();
    // The callback must run exactly once, and hiding must also clear the related airport in the
    // model.
    EXPECT_EQ(lost, 1);
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(airports.getRelatedAirport(), "");
    // The second window is a local variable, so it has to leave the manager before it goes out of
    // scope.
    manager->removeChild(&other);
}

class MetarFloatingWindowRenderTest : public MetarFloatingWindowTest {
protected:
    // The larger size goes to the render target, and its height also to the map projection.
    MetarFloatingWindowRenderTest() : MetarFloatingWindowTest(1280, 800) {}
};

TEST_F(MetarFloatingWindowRenderTest, RendersTheMetarTabWithTheFavouriteTicked) {
    build(allFeatures(), true);
    airports.addFavoriteAirport("EFHK");
    airports.update();
    open();
    // Checked before the picture is compared, so a favourite that did not arrive is reported as
    // such and not as a difference in the image.
    ASSERT_TRUE(impl().relatedAirportBox.isChecked());
    kivtest::expectRendering(target(), "metarwindow", {4, 0.002});
}

}  // namespace
}  // namespace metarfloatingwindowtest

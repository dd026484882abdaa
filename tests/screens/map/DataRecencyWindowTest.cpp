/*
 * Drives the issue-time window against products whose times the tests set, with the clock fixed at
 * a known second. A test sets a time in the fake source, then either refreshes the line itself or
 * has the product notify its observers, and compares the resulting lines by name, text and
 * outdated flag. Setting a time alone reaches no line. Further tests put the window into a window
 * manager to check its place, pointer handling and colours, and the last two let a second thread
 * notify while the window is drawn or destroyed.
 */
#include "Zava/Graphics/Drawer/Symbols/GuiColors.h"
#include "Zava/Graphics/GUI/Components/WindowManager.h"
#include "framework/config/ZavaXMLConfigManager.h"
#include "screens/map/DataRecencyWindow.h"
#include "tests/support/Eventually.h"
#include "tests/support/FakeTime.h"
#include "tests/support/ScopedWorkingFolder.h"
#include "tests/support/TempDir.h"
#include "tests/support/gui/GuiDriver.h"
#include "tests/support/gui/GuiTest.h"
#include "tests/support/gui/RenderComparison.h"
#include "tests/weather/products/FakeDescriptorManager.h"
#include "weather/data/IWxDataManager.h"
#include "weather/products/BasicData.h"
#include "weather/products/Radar_01.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <cmath>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

namespace datarecencytest {
namespace {

using Gui::IssueTimeLine;

}  // namespace
}  // namespace datarecencytest

namespace Gui {
// Readable failures of line comparisons.
inline void PrintTo(const IssueTimeLine& line, std::ostream* out) {
    *out << "{" << line.name << ", " << line.time << (line.outdated ? ", outdated}" : "}");
}
}  // namespace Gui

namespace datarecencytest {
namespace {

using Gui::IssueTimeLine;
using Lines = std::vector<IssueTimeLine>;

constexpr std::int64_t kNow = 1700000000;  // 2023-11-14 22:13:20
constexpr int kCbHazards = 3;
constexpr int kSigmet = 4;
constexpr int kPirep = 10;
constexpr int kCbNowcast = 11;

// A product whose issue time is just a field, so a test can make it any age.
class TimedProduct : public CBasicData {
public:
    TimedProduct() : CBasicData(nullptr, kNoSource) {}
    std::int64_t getCurrentIssueTime() override { return issueTime; }
    // Atomic because a test's product thread stores it while the window may be reading it from the
    // GUI thread. Zero, the start value, shows as "No Data".
    std::atomic<std::int64_t> issueTime{0};
};

/// The products 1-11 with times the test sets, and a radar whose regions answer from a map.
class FakeSource : public IWxDataManager {
public:
    FakeSource() {
        // The radar asks for each region's time by name and gets it from the map; the time range
        // is ignored. A region never set answers 0, which counts as having no data. The hook
        // captures this object's address, so the source must stay where it was built.
        descriptors.issueTimes = [this](const std::string& name, std::int64_t, std::int64_t) {
            const auto found = regionTimes.find(name);
            return found != regionTimes.end() ? found->second : std::int64_t{0};
        };
        for (int id = 1; id <= 11; ++id) {
            products[id] = std::make_unique<TimedProduct>();
        }
    }
    void Init(const DataManagerParam&) override {}
    CBasicData* GetWxProduct(std::int32_t productId) override {
        // The radar is product 0 and lives outside the map. Ids 1 to 11 come from the map and any
        // other id gives null.
        if (productId == 0) {
            return &radar;
        }
        const auto found = products.find(productId);
        return found != products.end() ? found->second.get() : nullptr;
    }
    CBasicData* getAirportWxProduct() override { return nullptr; }
    void triggerPeriodicUpdate() override {}

    // Only for ids 1 to 11: at() throws for others, so a wrong id fails the test at once.
    TimedProduct& product(int id) { return *products.at(id); }
    // Stored under the name the radar itself gives the region, the key the lookup above uses.
    // Nobody is notified; the test does that, or refreshes product 0, afterwards.
    void setRegion(int region, std::int64_t time) { regionTimes[radar.radarName(region)] = time; }

    // Declared before the radar, which is built with its address, so that it also outlives the
    // radar.
    wxproducttest::FakeDescriptorManager descriptors;
    CRadar_01 radar{&descriptors};
    std::map<std::string, std::int64_t> regionTimes;
    std::map<int, std::unique_ptr<TimedProduct>> products;
};

class DataRecencyWindowTest : public kivtest::GuiTest {
protected:
    DataRecencyWindowTest() : GuiTest(200, 120) {}

    void SetUp() override {
        // The age limits come from the application state, written into this test's folder.
        workingFolder.emplace(folder.path());
        GuiTest::SetUp();
        window = std::make_unique<Gui::DataRecencyWindow>();
    }
    // The window goes first, while the products it was bound to still exist. The configuration
    // manager is released before the working folder it was used in is given up.
    void TearDown() override {
        window.reset();
        GuiTest::TearDown();
        releaseAppConfigManager();
        workingFolder.reset();
    }

    // Binding is a separate step so that a test can also use the window with no source at all.
    Gui::DataRecencyWindow& bound() {
        window->setTimeSource(&source);
        return *window;
    }

    static std::vector<std::string> names(const Lines& lines) {
        std::vector<std::string> out;
        for (const IssueTimeLine& line : lines) {
            out.push_back(line.name);
        }
        return out;
    }

    kivtest::FakeTime time{kNow};
    FakeSource source;
    std::unique_ptr<Gui::DataRecencyWindow> window;

private:
    kivtest::TempDir folder;
    std::optional<kivtest::ScopedWorkingFolder> workingFolder;
};

// The order of the refreshes differs from the expected order of the lines, so the lines must be
// sorted by rank and not merely appended.
TEST_F(DataRecencyWindowTest, ProductsOutsideTheTableAreRankedAfterSigmetInTheOrderTheyCame) {
    Gui::DataRecencyWindow& w = bound();
    w.refreshProduct(kCbHazards);
    w.refreshProduct(kCbNowcast);
    w.refreshProduct(kSigmet);
    w.refreshProduct(kPirep);

    EXPECT_EQ(w.getRank("Cb Hazards"), 15);
    EXPECT_EQ(w.getRank("Cb Nowcasting"), 16);
    EXPECT_EQ(names(w.getLines()), (std::vector<std::string>{"PIREP", "SIGMET", "Cb Hazards", "Cb Nowcasting"}));

    // Removing a line keeps its rank. Were a new one given on return, Cb Hazards would come back
    // behind Cb Nowcasting, which holds 16.
    w.removeProduct(kCbHazards);
    EXPECT_FALSE(w.hasProductLine(kCbHazards));
    w.refreshProduct(kCbHazards);
    EXPECT_EQ(w.getRank("Cb Hazards"), 15);
    EXPECT_EQ(names(w.getLines()), (std::vector<std::string>{"PIREP", "SIGMET", "Cb Hazards", "Cb Nowcasting"}));
}

TEST_F(DataRecencyWindowTest, NotificationsRefreshOnlyTheLinesThatAreShown) {
    Gui::DataRecencyWindow& w = bound();
    // A product without a line stays without one when it notifies; only refreshProduct adds a
    // line.
    source.product(kSigmet).issueTime = kNow - 600;
    source.product(kSigmet).notifyObservers();
    EXPECT_TRUE(w.getLines().empty());
    EXPECT_FALSE(w.hasProductLine(kSigmet));

    w.refreshProduct(kSigmet);
    source.product(kSigmet).issueTime = 1609491900;  // 09:05 UTC
    source.product(kSigmet).notifyObservers();
    EXPECT_EQ(w.getLines(), (Lines{{"SIGMET", "0905z", true}}));
}

TEST_F(DataRecencyWindowTest, RegionalRadarLinesStandInForTheRadarLineWhileARegionHasData) {
    Gui::DataRecencyWindow& w = bound();
    w.refreshProduct(0);
    EXPECT_EQ(w.getLines(), (Lines{{"Radar", "No Data", true}}));

    // Region 0 is years older than the clock and so outdated, while region 3 is one minute old:
    // 22:13:20 less 60 seconds gives "2212z". The plain radar line gives way to both, yet product
    // 0 still counts as shown.
    source.setRegion(0, 1609491900);
    source.setRegion(3, kNow - 60);
    source.radar.notifyObservers();
    EXPECT_EQ(w.getLines(), (Lines{{"Radar US", "0905z", true}, {"Radar JPN", "2212z", false}}));
    EXPECT_TRUE(w.hasProductLine(0));

    source.setRegion(0, 0);
    source.setRegion(3, 0);
    source.radar.notifyObservers();
    EXPECT_EQ(w.getLines(), (Lines{{"Radar", "No Data", true}}));

    // With a regional line standing in for the radar, removing product 0 must take that line away
    // too.
    source.setRegion(1, kNow);
    w.refreshProduct(0);
    w.removeProduct(0);
    EXPECT_TRUE(w.getLines().empty());
    EXPECT_FALSE(w.hasProductLine(0));
}

TEST_F(DataRecencyWindowTest, WithoutASourceEveryProductHasNoData) {
    // The window is deliberately left unbound here. The radar is refreshed second but still listed
    // first.
    window->refreshProduct(kPirep);
    window->refreshProduct(0);
    EXPECT_EQ(window->getLines(), (Lines{{"Radar", "No Data", true}, {"PIREP", "No Data", true}}));
}

TEST_F(DataRecencyWindowTest, TheWindowShowsWhileItHasLinesAndStaysWithItsCornerOnTheAnchor) {
    auto manager = makeManager();
    Gui::DataRecencyWindow& w = bound();
    manager->addChild(&w);
    w.setBottomRight({190, 10});
    EXPECT_FALSE(w.isVisible());

    w.refreshProduct(kSigmet);
    drawFrame(*manager);
    EXPECT_TRUE(w.isVisible());
    const int oneLine = w.height();
    EXPECT_EQ(w.getRightInParent(), 190);
    EXPECT_EQ(w.getBottom(), 10);

    // A second line makes the window exactly one text line taller, and it grows upwards because
    // the bottom edge stays at 10.
    w.refreshProduct(kPirep);
    drawFrame(*manager);
    EXPECT_EQ(w.height(), oneLine + w.getTextStyle().getLineHeight());
    EXPECT_EQ(w.getBottom(), 10);

    w.removeProduct(kSigmet);
    w.removeProduct(kPirep);
    drawFrame(*manager);
    EXPECT_FALSE(w.isVisible());

    w.refreshProduct(kPirep);
    drawFrame(*manager);
    EXPECT_TRUE(w.isVisible());
    // Clearing hides the window at once, with no frame drawn in between.
    w.clearLines();
    EXPECT_FALSE(w.isVisible());
    EXPECT_TRUE(w.getLines().empty());
    // The manager is local and the window belongs to the fixture, so they are parted before either
    // is destroyed.
    manager->removeAllChildren();
}

TEST_F(DataRecencyWindowTest, APressTakesTheFocusButReachesTheWindowBelowAndDragsPassThrough) {
    auto manager = makeManager();
    struct Below : Gui::Window {
        int presses = 0;
        int drags = 0;
        void mouseDown(Gui::PointerEvent& event) override {
            ++presses;
            event.handled = true;
        }
        void mouseDrag(Gui::PointerEvent& event) override {
            ++drags;
            event.handled = true;
        }
    } below;
    // Positions name the upper-left corner with y upwards, so this window covers the whole 200 by
    // 120 target and lies under any point pressed.
    below.setPosition(0, 120);
    below.setSize(200, 120);
    manager->addChild(&below);
    Gui::DataRecencyWindow& w = bound();
    manager->addChild(&w);
    w.setBottomRight({190, 10});
    w.refreshProduct(kSigmet);
    drawFrame(*manager);

    kivtest::GuiDriver driver(*manager);
    const Gui::Bounds box = w.getBounds();
    driver.press(box.left + 5, box.bottom + 5);
    // The lower window counts the press although the upper one takes the focus, so the upper one
    // must not mark the event as handled.
    EXPECT_EQ(below.presses, 1);
    EXPECT_EQ(manager->getFocused(), &w);
    driver.dragTo(box.left + 15, box.bottom + 8);
    driver.release(box.left + 15, box.bottom + 8);
    EXPECT_EQ(below.drags, 1);
    manager->removeAllChildren();
}

// Channels go from 0..1 to 0..255 with rounding, so 0.5 becomes 128. Alpha is fixed at 255
// whatever the colour's own.
std::array<int, 4> rgba(const Color& colour) {
    return {static_cast<int>(std::lround(colour.r * 255.0f)), static_cast<int>(std::lround(colour.g * 255.0f)),
            static_cast<int>(std::lround(colour.b * 255.0f)), 255};
}

/// Whether a pixel of the screen box shows the colour.
bool showsColour(const kivtest::GlTarget& target, const Gui::Bounds& box, const Color& colour) {
    // One matching pixel is enough. The bottom and left edges are included, the top and right ones
    // are not.
    for (int y = box.bottom; y < box.top; ++y) {
        for (int x = box.left; x < box.right; ++x) {
            if (kivtest::nearColor(target.pixel(x, y), rgba(colour), 12)) {
                return true;
            }
        }
    }
    return false;
}

/// The radar of two regions (one just fresh, one exactly twelve hours old) over a
/// SIGMET without data.
TEST_F(DataRecencyWindowTest, RendersTheRegionsTheAmberAgeAndNoData) {
    auto manager = makeManager();
    source.setRegion(0, kNow - 5 * 60);
    // 720 minutes before 22:13:20 is 10:13:20, shown as "1013z". An age equal to the limit already
    // counts as outdated.
    source.setRegion(1, kNow - 720 * 60);
    Gui::DataRecencyWindow& w = bound();
    manager->addChild(&w);
    w.setBottomRight({190, 10});
    w.refreshProduct(0);
    w.refreshProduct(kSigmet);
    // The screen edges of a window are those of the frame before.
    drawFrame(*manager);
    drawFrame(*manager);
    ASSERT_EQ(w.getLines(),
              (Lines{{"Radar EUR", "1013z", true}, {"Radar US", "2208z", false}, {"SIGMET", "No Data", true}}));

    const int lineHeight = w.getTextStyle().getLineHeight();
    const int timeLeft = w.right() - w.getTextStyle().getTextWidth("No Data") - w.getBorderPlusMargin();
    // The time column of a line, counted from the first under the title.
    const auto timeOf = [&](int index) {
        // Screen y grows upwards, so each further line starts one line height lower; index 2
        // begins two line heights under the first.
        const int top = w.top() + w.getContentTop() - index * lineHeight;
        return Gui::Bounds{timeLeft, w.right() - w.getBorderPlusMargin(), top - lineHeight, top};
    };
    EXPECT_TRUE(showsColour(target(), timeOf(0), GuiColors::dlsAmber)) << "radar exactly 720 minutes old";
    EXPECT_FALSE(showsColour(target(), timeOf(1), GuiColors::dlsAmber)) << "fresh radar";
    EXPECT_TRUE(showsColour(target(), timeOf(1), GuiColors::dlsText)) << "fresh radar";
    EXPECT_TRUE(showsColour(target(), timeOf(2), GuiColors::dlsAmber)) << "no data";

    kivtest::expectRendering(target(), "data-recency", {4, 0.002});
    manager->removeAllChildren();
}

TEST_F(DataRecencyWindowTest, NotificationsFromAProductThreadWhileTheGuiDrawsEndAsASerialReplay) {
    auto manager = makeManager();
    Gui::DataRecencyWindow& w = bound();
    manager->addChild(&w);
    w.setBottomRight({190, 10});
    std::atomic<bool> done{false};
    constexpr std::int64_t kLast = kNow - 10000;
    std::thread productThread([&] {
        TimedProduct& sigmet = source.product(kSigmet);
        for (std::int64_t i = 10000; i > 0; --i) {
            // Successive times jump back and forth by about 50000 seconds: i = 10000 gives kNow -
            // 10000 and i = 9999 gives kNow - 59999. A stale value left in the line would
            // therefore show.
            sigmet.issueTime = kNow - i - (i % 2) * 50000;
            sigmet.notifyObservers();
        }
        sigmet.issueTime = kLast;
        sigmet.notifyObservers();
        // Set only after the last notification, so the drawing loop keeps running alongside all of
        // them.
        done = true;
    });
    source.product(kPirep).issueTime = kNow - 60;
    // Notifications before this call find no line to update. If the call comes after the last one
    // it reads kLast itself, so either order ends alike.
    w.refreshProduct(kSigmet);
    while (!done) {
        w.refreshProduct(kPirep);
        drawFrame(*manager);
        w.removeProduct(kPirep);
        drawFrame(*manager);
    }
    productThread.join();
    // The loop leaves the PIREP line removed, or may not have run at all, so the line is put back
    // for the comparison. The SIGMET line is not refreshed again and must already hold the last
    // time.
    w.refreshProduct(kPirep);
    drawFrame(*manager);

    const std::string last = WxProductTimeHelper::formatIssueTime(kLast);
    EXPECT_EQ(w.getLines(), (Lines{{"PIREP", "2212z", false}, {"SIGMET", last, false}}));
    EXPECT_TRUE(w.isVisible());
    manager->removeAllChildren();
}

TEST_F(DataRecencyWindowTest, DestroyingTheWindowWhileAProductNotifiesIsSafe) {
    std::atomic<bool> stop{false};
    std::atomic<int> notified{0};
    std::thread productThread([&] {
        while (!stop) {
            source.product(kSigmet).notifyObservers();
            source.product(kPirep).notifyObservers();
            ++notified;
        }
    });
    for (int round = 0; round < 20; ++round) {
        auto shortLived = std::make_unique<Gui::DataRecencyWindow>();
        shortLived->setTimeSource(&source);
        shortLived->refreshProduct(kSigmet);
        shortLived->refreshProduct(kPirep);
        const int before = notified;
        // The count rises after both products have notified. The first rise may belong to a pass
        // begun before the count was read, but the next two are whole passes with this window
        // bound. The window is then destroyed while the thread goes on notifying.
        ASSERT_TRUE(kivtest::eventually([&] { return notified > before + 2; }));
        shortLived.reset();
    }
    // The thread ends only on this flag, so it must be set before the join.
    stop = true;
    productThread.join();
}

}  // namespace
}  // namespace datarecencytest

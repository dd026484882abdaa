/*
 * Tests the airport list at three levels: the summary built from a weather record, the list window
 * alone, and the list inside the application window manager. Fixed look-ups feed the real
 * favourites model, the model announces its changes in update(), and the list turns them into
 * rows. A change therefore shows only after the fixture's frame(), which updates the model and
 * then draws. Clicks and drags go through a driver at coordinates read from windows already laid
 * out, and their effects are checked in the rows, the model and the recorded delegate calls.
 */
#include "Zava/Graphics/Drawer/MmToPx.h"
#include "Zava/Graphics/Drawer/Symbols/GuiColors.h"
#include "Zava/Graphics/Drawer/Symbols/MapColors.h"
#include "Zava/Graphics/GUI/Components/PointerEvent.h"
#include "Zava/Graphics/GUI/Components/WindowManager.h"
#include "Zava/Zava_Main/RelatedAirports.h"
#include "framework/config/IConfigManager.h"
#include "screens/agreement/WindowsEulaWindow.h"
#include "screens/airportlist/AirportListWindow.h"
#include "screens/airportlist/AirportWxSummary.h"
#include "weather/records/WxConditionCodes.h"
#include "screens/airportlist/ItemWindow.h"
#include "screens/floating/MetarFloatingWindow.h"
#include "screens/map/ZavaWindowManager.h"
#include "screens/startup/StartupWarningDialog.h"
#include "tests/screens/map/WindowManagerFixture.h"
#include "tests/support/gui/GuiDriver.h"
#include "tests/support/gui/GuiTest.h"
#include "tests/support/gui/RenderComparison.h"
#include "weather/text/MetarReport.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace airportlisttest {
namespace {

// Fills just the fields the summary is built from. The outdated flag keeps its default, so a case
// about old reports has to set it afterwards.
MetarReport report(const std::string& text, const std::string& condition, const std::string& cover) {
    MetarReport metar;
    metar.valid = true;
    metar.reportText = text;
    metar.flightCategory = condition;
    metar.cloudCover = cover;
    return metar;
}

// Gives a record with a single report. Reports are ordered newest first, so a test that wants an
// older one appends it behind this one.
AirportWxRecord weatherOf(const MetarReport& metar) {
    AirportWxRecord record;
    record.metars.push_back(metar);
    return record;
}

/// The favourites model over fixed look-ups, storing nothing.
struct FakeAirports {
    // The look-ups capture this and read the maps when called, so a test can change weather after
    // construction, but the object must stay where it was built.
    FakeAirports() {
        // An unknown code yields a default AirportInfo without a code. That is how the model can
        // tell it apart, and why "XXXX" never becomes a row.
        model.setAirportInfoCallback([this](const std::string& code) {
            AirportInfo info;
            const auto found = names.find(code);
            if (found != names.end()) {
                info.code = code;
                info.name = found->second;
            }
            return info;
        });
        // An airport without an entry, such as LOWI at the start, gets an empty record, which ends
        // up as the "no data" icon in its row.
        model.setAirportWeatherCallback([this](const std::string& code) {
            const auto found = weather.find(code);
            return found != weather.end() ? found->second : AirportWxRecord{};
        });
        model.setSearchCallback([this](const std::string& text, std::vector<nav::SearchResultEntry>& results) {
            for (const auto& [code, name] : names) {
                // A match at position 0 makes this a prefix test: "L" finds LKPR and LOWI, in the
                // map's sorted order, and an empty text finds every airport.
                if (code.rfind(text, 0) == 0) {
                    results.push_back({code, name, code});
                }
            }
        });
        // The report ends in a line break on purpose of the row test, which expects the same text
        // without it.
        weather["LKPR"] = weatherOf(report("LKPR 131200Z 24010KT 9999 BKN012 08/03 Q1015\n", "IMC", "Broken"));
        weather["EDDF"] =
            weatherOf(report("EDDF 131150Z 27008KT CAVOK 10/02 Q1020", "VMC", "Ceiling and Visibility OK"));
    }

    // The maps are declared before the model, so they exist before it and are destroyed after it;
    // its callbacks read them.
    std::map<std::string, std::string> names{
        {"EDDF", "Frankfurt Main"}, {"EFHK", "Helsinki-Vantaa"}, {"LKPR", "Praha Ruzyne"}, {"LOWI", "Innsbruck"}};
    std::map<std::string, AirportWxRecord> weather;
    // The provider returns null, so the model has no configuration manager to load favourites from
    // or save them to.
    RelatedAirports model{[]() -> zuz::IConfigManager* { return nullptr; }};
};

// Compares red, green and blue and ignores alpha. The tolerance is inclusive and applies to each
// channel separately, not to their sum.
bool nearRgb(const std::array<std::uint8_t, 4>& pixel, const Color& colour, int tolerance) {
    // Maps a channel from 0..1 to a byte, rounding to nearest: 0.5 gives 127.5 + 0.5 = 128.
    // Without the added half it would be cut to 127.
    const auto byte = [](float channel) { return static_cast<int>(channel * 255.0f + 0.5f); };
    const int expected[3] = {byte(colour.r), byte(colour.g), byte(colour.b)};
    for (int c = 0; c < 3; ++c) {
        if (std::abs(pixel[static_cast<std::size_t>(c)] - expected[c]) > tolerance) {
            return false;
        }
    }
    return true;
}

// The expected numbers are the condition code, then the cover code: VMC, IMC and LIMC give 0, 1
// and 2, and any other text here gives 3. For the cover, "Clear" and the CAVOK wording both give
// 0, and an unknown text gives 5.
TEST(AirportWxSummaryTest, TheNewestReportGivesTextConditionCoverAndNoData) {
    struct Case {
        const char* name;
        AirportWxRecord weather;
        Gui::AirportWxSummary expected;
    };
    // An old report keeps its text and both codes; only noData becomes true. A missing report is
    // the reverse: unknown codes, but noData stays false.
    MetarReport outdated = report("EDDF 130550Z 27008KT", "VMC", "Few");
    outdated.outdated = true;
    // The older report behind the first has different codes, VMC and Clear, so reading the wrong
    // end of the list would give 0 and 0 instead of 2 and 4.
    AirportWxRecord newestFirst = weatherOf(report("LOWI 131150Z", "LIMC", "Overcast"));
    newestFirst.metars.push_back(report("LOWI 131120Z", "VMC", "Clear"));
    // Trimming works on the end of the text only, so leading blanks and the inner tab remain. The
    // bytes C2 A0, a no-break space in UTF-8, are not white space here, and they also protect the
    // blank before them.
    const Case cases[] = {
        {"no report", {}, {"Not available", 3, 5, false}},
        {"IMC broken", weatherOf(report("LKPR BKN012", "IMC", "Broken")), {"LKPR BKN012", 1, 3, false}},
        {"CAVOK", weatherOf(report("EDDF CAVOK", "VMC", "Ceiling and Visibility OK")), {"EDDF CAVOK", 0, 0, false}},
        {"unknown texts", weatherOf(report("X", "MVFR", "Cumulus")), {"X", 3, 5, false}},
        {"empty texts", weatherOf(report("X", "", "")), {"X", 3, 5, false}},
        {"outdated", weatherOf(outdated), {"EDDF 130550Z 27008KT", 0, 1, true}},
        {"newest first", newestFirst, {"LOWI 131150Z", 2, 4, false}},
        {"trailing white space only",
         weatherOf(report("  LKPR\tCAVOK \r\n\v\f ", "VMC", "Clear")),
         {"  LKPR\tCAVOK", 0, 0, false}},
        {"bytes above 127 stay", weatherOf(report("LKPR \xC2\xA0", "VMC", "Clear")), {"LKPR \xC2\xA0", 0, 0, false}},
    };
    const WxConditionCodes codes;
    for (const Case& c : cases) {
        const Gui::AirportWxSummary summary = Gui::buildSummary(c.weather, codes);
        EXPECT_EQ(summary.text, c.expected.text) << c.name;
        EXPECT_EQ(summary.condition, c.expected.condition) << c.name;
        EXPECT_EQ(summary.cloudCover, c.expected.cloudCover) << c.name;
        EXPECT_EQ(summary.noData, c.expected.noData) << c.name;
    }
}

// Holds an open list in a plain window manager of the size of the drawing target. The list refers
// to the model inside airports, which is declared first and so outlives it.
class AirportListTest : public kivtest::GuiTest {
protected:
    AirportListTest() : GuiTest(240, 320) {}

    void SetUp() override {
        GuiTest::SetUp();
        manager = makeManager();
        list = std::make_unique<Gui::AirportListWindow>();
        manager->addChild(list.get());
        // With y pointing up, the list hangs from the top edge. Open, its right side meets the
        // target's right side; closed, its left side starts where the target ends, so nothing of
        // it is seen.
        list->setOpenPosition(targetWidth() - list->width(), targetHeight());
        list->setClosedPosition(targetWidth(), targetHeight());
        list->setSize(list->width(), targetHeight());
        // Skips the sliding movement, so the rows are at their final place from the first frame.
        list->openImmediately();
    }
    void TearDown() override {
        // The manager was given a plain pointer and the fixture owns the list. Both are released
        // before the base class takes down what they draw with.
        list.reset();
        manager.reset();
        GuiTest::TearDown();
    }
    /// The model announces its changes in its per-frame update.
    void frame() {
        // The update comes first, so rows it adds or removes are already right in the frame drawn
        // next.
        airports.model.update();
        drawFrame(*manager);
    }
    // Returns the codes from top to bottom as the content holds them. The cast is unchecked and
    // relies on every item of the content being an ItemWindow.
    std::vector<std::string> shownCodes() const {
        std::vector<std::string> codes;
        for (Gui::ScrollWindow* item : list->getContent().getItems()) {
            codes.push_back(static_cast<Gui::ItemWindow*>(item)->getCode());
        }
        return codes;
    }
    // The height is subtracted because y grows upwards: a window with top 300 and height 40 has
    // its centre at 280.
    static Gui::Point centreOf(const Gui::Window& window) {
        return {window.left() + window.width() / 2, window.top() - window.height() / 2};
    }

    FakeAirports airports;
    std::unique_ptr<Gui::WindowManager> manager;
    std::unique_ptr<Gui::AirportListWindow> list;
};

// The icon follows the cover and the tint follows the condition, independently: cover 9 has no
// icon but keeps the IFR tint of condition 1, and condition 3 is untinted by rules but keeps the
// icon for few clouds. With noData set both are overridden, although condition 0 alone would give
// the VFR tint.
TEST_F(AirportListTest, ARowShowsTheCoverIconTintedByFlightRules) {
    Gui::ItemWindow row({"LKPR", "Praha Ruzyne", {}, {}});
    struct Case {
        Gui::AirportWxSummary summary;
        const char* icon;
        const Color* tint;
    };
    const Case cases[] = {
        {{}, "arptNoData.png", &MapColors::metarUnknown},
        {{"x", 1, 3, false}, "Metar/metar_no_edge_broken.png", &MapColors::metarIFR},
        {{"x", 0, 0, false}, "Metar/metar_no_edge_clear.png", &MapColors::metarVFR},
        {{"x", 2, 4, false}, "Metar/metar_no_edge_overcast.png", &MapColors::metarLIFR},
        {{"x", 0, 2, true}, "arptNoData.png", &MapColors::metarUnknown},
        {{"x", 1, 9, false}, "arptNoData.png", &MapColors::metarIFR},
        {{"x", 3, 1, false}, "Metar/metar_no_edge_few.png", &MapColors::metarUnknown},
    };
    for (const Case& c : cases) {
        row.setSummary(c.summary);
        EXPECT_EQ(row.getIconName(), c.icon) << c.summary.condition << "/" << c.summary.cloudCover;
        EXPECT_EQ(row.getNameWindow().getTint(), *c.tint) << c.summary.condition << "/" << c.summary.cloudCover;
    }
    // The row trims more than the summary does: control characters, blanks and line breaks go from
    // both ends, so only the report itself is left.
    row.setSummary({"\x02 LKPR 131200Z\n\x02\n", 0, 0, false});
    EXPECT_EQ(row.getSummary().text, "LKPR 131200Z");
}

TEST_F(AirportListTest, FavouritesBecomeRowsOnceInTheOrderAddedAndFollowTheModel) {
    // This favourite is added and announced before the list knows the model, so setModel() itself
    // has to create its row.
    airports.model.addFavoriteAirport("LOWI");
    airports.model.update();
    list->setModel(&airports.model);
    EXPECT_EQ(shownCodes(), std::vector<std::string>{"LOWI"});

    // LKPR is repeated and XXXX has no airport, so four calls add two rows behind LOWI.
    for (const char* code : {"LKPR", "EDDF", "LKPR", "XXXX"}) {
        airports.model.addFavoriteAirport(code);
    }
    frame();
    list->favoriteAirportAdded("EDDF");  // reported twice
    EXPECT_EQ(shownCodes(), (std::vector<std::string>{"LOWI", "LKPR", "EDDF"}));
    ASSERT_NE(list->getRow("LKPR"), nullptr);
    EXPECT_EQ(list->getRow("LKPR")->getIconName(), "Metar/metar_no_edge_broken.png");
    EXPECT_EQ(list->getRow("LKPR")->getSummary().text, "LKPR 131200Z 24010KT 9999 BKN012 08/03 Q1015");
    EXPECT_EQ(list->getRow("EDDF")->getIconName(), "Metar/metar_no_edge_clear.png");
    EXPECT_EQ(list->getRow("LOWI")->getIconName(), "arptNoData.png");

    // Changing the look-up alone does nothing visible. The model must be told to fetch the weather
    // again, and the row follows in the next update.
    airports.weather["LOWI"] = weatherOf(report("LOWI 131150Z", "LIMC", "Scattered"));
    airports.model.refreshFavoriteAirports();
    frame();
    EXPECT_EQ(list->getRow("LOWI")->getIconName(), "Metar/metar_no_edge_scattered.png");

    list->favoriteAirportRemoved("EFHK");  // no row: nothing
    airports.model.removeFavoriteAirport("LKPR");
    frame();
    EXPECT_EQ(shownCodes(), (std::vector<std::string>{"LOWI", "EDDF"}));

    // The mode is switched after the rows exist, so the list has to pass it on to each of them.
    list->setMode(Gui::AirportListMode::EDIT);
    EXPECT_TRUE(list->getRow("LOWI")->isEditMode());
    EXPECT_TRUE(list->getRow("EDDF")->isEditMode());
}

// The resulting order is the one in which the list offers the airports; the sorted map would put
// LKPR before LOWI. EFHK is known to the look-up but is not offered.
TEST_F(AirportListTest, TheTestAirportsAreOfferedToTheModelWhichKeepsTheKnownOnes) {
    list->fillWithTestAirports();  // no model: nothing
    list->setModel(&airports.model);
    list->fillWithTestAirports();
    frame();
    EXPECT_EQ(shownCodes(), (std::vector<std::string>{"EDDF", "LOWI", "LKPR"}));
}

// Every tap must show the airport on the map and call the click callback, while the current mark
// moves to the tapped row alone. The current row shows its full name and the others are cut off.
TEST_F(AirportListTest, TappingARowShowsTheAirportAndMarksItAsRelatedOnce) {
    for (const char* code : {"LKPR", "EDDF"}) {
        airports.model.addFavoriteAirport(code);
    }
    airports.model.update();
    list->setModel(&airports.model);
    int opened = 0;
    list->setItemClickCallback([&opened] { ++opened; });
    frame();
    frame();
    // Drops what was recorded while the list was filled, so the exact comparison after the first
    // tap sees that tap only.
    delegate.clear();

    kivtest::GuiDriver driver(*manager);
    const Gui::Point lkpr = centreOf(*list->getRow("LKPR"));
    driver.click(lkpr.x, lkpr.y);
    frame();
    EXPECT_EQ(delegate.calls(), std::vector<std::string>{"ShowPositionOnMap(\"LKPR\", 0, none)"});
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(airports.model.getRelatedAirport(), "LKPR");
    EXPECT_TRUE(list->getRow("LKPR")->isCurrent());
    EXPECT_FALSE(list->getRow("LKPR")->getNameWindow().isTruncated());

    // The centre is read again after the frame, because the row above now shows its full name and
    // the rows may have moved.
    const Gui::Point eddf = centreOf(*list->getRow("EDDF"));
    driver.click(eddf.x, eddf.y);
    frame();
    EXPECT_TRUE(list->getRow("EDDF")->isCurrent());
    EXPECT_FALSE(list->getRow("LKPR")->isCurrent());
    EXPECT_TRUE(list->getRow("LKPR")->getNameWindow().isTruncated());

    // The related airport again: the map moves and the report opens, nothing is added.
    manager->setFocus(list.get());
    const Gui::Point again = centreOf(*list->getRow("EDDF"));
    driver.click(again.x, again.y);
    EXPECT_EQ(manager->getFocused(), list.get());
    // Three is one tap on LKPR and two on EDDF: tapping the current airport still counts in full.
    EXPECT_EQ(delegate.count("ShowPositionOnMap"), 3);
    EXPECT_EQ(opened, 3);
    EXPECT_TRUE(list->getRow("EDDF")->isCurrent());
}

TEST_F(AirportListTest, RendersTheListInNormalMode) {
    for (const char* code : {"LKPR", "EDDF", "LOWI"}) {
        airports.model.addFavoriteAirport(code);
    }
    // The related airport is set before the list gets the model, so the row has to be marked from
    // the model's state and not from a tap.
    airports.model.addRelatedAirport("EDDF");
    frame();
    list->setModel(&airports.model);
    frame();
    frame();
    EXPECT_TRUE(list->getRow("EDDF")->isCurrent());
    // The broken-cloud icon of the IMC airport is tinted "metarIFR".
    const Gui::ItemWindow::NameWindow& name = list->getRow("LKPR")->getNameWindow();
    // One line height is the side of the square searched for the icon, at the top left of the name
    // window. With a top of 300 and a line of 20 the rows 280 to 299 are read.
    const int line = name.getTextStyle().getLineHeight();
    bool tinted = false;
    // One matching pixel is enough, since the icon does not fill the square; both loops stop at
    // the first hit.
    for (int y = name.top() - line; y < name.top() && !tinted; ++y) {
        for (int x = name.left(); x < name.left() + line && !tinted; ++x) {
            tinted = nearRgb(pixel(x, y), MapColors::metarIFR, 8);
        }
    }
    EXPECT_TRUE(tinted);
    // Samples the panel three pixels in from its lower left corner, away from the edge and below
    // the rows.
    EXPECT_TRUE(nearRgb(pixel(list->left() + 3, list->bottom() + 3), GuiColors::dlsPanelBackground, 2));
    kivtest::expectRendering(target(), "airport-list-normal", {4, 0.002});
}

TEST_F(AirportListTest, RendersTheListInEditMode) {
    for (const char* code : {"LKPR", "EDDF"}) {
        airports.model.addFavoriteAirport(code);
    }
    frame();
    list->setModel(&airports.model);
    // The mode is set once the rows exist, so the picture shows rows that were switched over, not
    // created in edit mode.
    list->setMode(Gui::AirportListMode::EDIT);
    frame();
    frame();
    kivtest::expectRendering(target(), "airport-list-edit", {4, 0.002});
}

/// The list as the application window manager holds it, over the real model.
class AirportListFlowTest : public kivtest::WindowManagerFixture {
protected:
    AirportListFlowTest() : WindowManagerFixture(800, 600) {}

    // The look-ups belong to this class and are destroyed before the members of the base, so the
    // list is detached from the model first. The manager is null when a test never made one.
    void TearDown() override {
        if (manager != nullptr) {
            manager->getAirportListWindow().setModel(nullptr);
        }
        WindowManagerFixture::TearDown();
    }
    void frame() {
        airports.model.update();
        drawFrame(*manager);
    }
    /// Frames until the panel rests in the state.
    bool settleIn(Gui::AirportListWindow& list, int state) {
        // Gives up after 60 frames, so a panel that never arrives makes the result false instead
        // of hanging the test.
        for (int i = 0; i < 60 && list.getFlickState() != state; ++i) {
            frame();
        }
        // One more frame after the state is reached, so positions read next are those of the
        // resting panel.
        frame();
        return list.getFlickState() == state;
    }
    static Gui::Point centreOf(const Gui::Window& window) {
        return {window.left() + window.width() / 2, window.top() - window.height() / 2};
    }

    FakeAirports airports;
};

// One pass through the whole use of the list. The steps depend on each other: each starts from the
// state the last one left, and the ASSERT lines stop the test where going on would be pointless.
TEST_F(AirportListFlowTest, OpenTapEditAddRemoveAndCloseWhileEditing) {
    Gui::ZavaWindowManager& windows = makeWindowManager(800, 600);
    drawFrame(windows);
    // Both windows are hidden so that the clicks and the drag reach the list.
    windows.getAgreementWindow().hide();
    windows.getStartupWarningDialog().hide();
    Gui::AirportListWindow& list = windows.getAirportListWindow();
    list.setHandleVisible(true);
    airports.model.addFavoriteAirport("EDDF");
    airports.model.update();
    list.setModel(&airports.model);
    list.setItemClickCallback([&windows] { windows.getMetarFloatingWindow().selectTabByName("METAR"); });
    frame();
    frame();
    ASSERT_EQ(list.getFlickState(), Gui::FlickWindow::CLOSED);
    delegate.clear();

    // The handle dragged into the screen asks the controller to open the list, which it does.
    kivtest::GuiDriver driver(windows);
    const Gui::Point handle = centreOf(list.getHandle());
    // The handle is at the right side, so the drag goes to smaller x: first 10 pixels, then to 8
    // mm from the start, converted for the screen's resolution.
    driver.pressDragRelease({handle, {handle.x - 10, handle.y}, {handle.x - mmToPx(8.0), handle.y}});
    EXPECT_EQ(delegate.count("CheckButtonPressed"), 1);
    EXPECT_EQ(delegate.calls().front(), "CheckButtonPressed(0, true)");
    // The delegate only records the request, so the test opens the list in the controller's place.
    windows.setAirportListOpen(true);
    ASSERT_TRUE(settleIn(list, Gui::FlickWindow::OPEN));
    EXPECT_EQ(list.getHandle().getDragDirection(), Gui::DragButton::RIGHT);

    const Gui::Point row = centreOf(*list.getRow("EDDF"));
    driver.click(row.x, row.y);
    frame();
    EXPECT_EQ(delegate.count("ShowPositionOnMap"), 1);
    EXPECT_EQ(windows.getMetarFloatingWindow().getSelectedTabName(), "METAR");
    EXPECT_TRUE(list.getRow("EDDF")->isCurrent());

    const Gui::Point edit = centreOf(list.getHeader().getNormalModeWindow().getEditButton());
    driver.click(edit.x, edit.y);
    frame();
    ASSERT_EQ(list.getMode(), Gui::AirportListMode::EDIT);
    Gui::HeaderWindow::EditModeWindow& editing = list.getHeader().getEditModeWindow();
    // The add button follows the field: disabled while it is empty, enabled for "LKPR", and
    // disabled again once adding has cleared the text.
    EXPECT_FALSE(editing.getAddButton().isEnabled());
    // Typing into the field; the search field reports each change.
    editing.getSearchField().setText("LKPR", true);
    EXPECT_TRUE(editing.getAddButton().isEnabled());
    EXPECT_TRUE(editing.getSearchField().arePopupsOpen());
    frame();
    const Gui::Point add = centreOf(editing.getAddButton());
    driver.click(add.x, add.y);
    EXPECT_EQ(editing.getSearchField().getText(), "");
    EXPECT_FALSE(editing.getAddButton().isEnabled());
    EXPECT_EQ(list.getRow("LKPR"), nullptr);  // until the model's next update
    frame();
    ASSERT_NE(list.getRow("LKPR"), nullptr);
    EXPECT_TRUE(list.getRow("LKPR")->isEditMode());
    // The new row is drawn again before the centre of its remove button is read.
    frame();

    const Gui::Point remove = centreOf(list.getRow("LKPR")->getRemoveButton());
    driver.click(remove.x, remove.y);
    frame();
    EXPECT_EQ(list.getRow("LKPR"), nullptr);
    EXPECT_FALSE(airports.model.isFavoriteAirport("LKPR"));

    // The list is closed while still in edit mode. It must fall back to normal mode by itself, so
    // that the next opening starts with the normal header.
    windows.setAirportListOpen(false);
    ASSERT_TRUE(settleIn(list, Gui::FlickWindow::CLOSED));
    EXPECT_EQ(list.getMode(), Gui::AirportListMode::NORMAL);
    EXPECT_EQ(list.getHandle().getDragDirection(), Gui::DragButton::LEFT);
    windows.setAirportListOpen(true);
    ASSERT_TRUE(settleIn(list, Gui::FlickWindow::OPEN));
    EXPECT_EQ(list.getHeader().getShownModeWindow(), &list.getHeader().getNormalModeWindow());
    EXPECT_EQ(list.getHeader().getNormalModeWindow().getUplinkButton().getText(), "Uplink APTs Wx");
}

}  // namespace
}  // namespace airportlisttest

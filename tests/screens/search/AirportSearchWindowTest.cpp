/*
 * Exercises the airport search box on its own, in a bare window manager with fake searches in
 * place of navigation data. A test calls make or makeFiltered, sets the answers of the fakes, then
 * enters text through the driver or setText and checks the rows, the recorded queries and the
 * picks reported to the owner. The fakes, the picks and the widgets all live in the fixture, since
 * the callbacks given to the box point back into it. Two tests look at drawn pixels instead of
 * widget state.
 */
#include "Zava/Graphics/Drawer/MmToPx.h"
#include "Zava/Graphics/GUI/Components/Keyboard.h"
#include "Zava/Graphics/GUI/Components/WindowManager.h"
#include "navdata/airac/NavPointInfo.h"
#include "screens/search/AirportSearchWindow.h"
#include "tests/support/gui/GuiDriver.h"
#include "tests/support/gui/GuiTest.h"
#include "tests/support/gui/RenderComparison.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace airportsearchtest {
namespace {

// Serves both as a key the test keyboard offers and as the key the tests press, so the two must
// stay the same code.
constexpr int ENTER = 13;

/// A search function that records the texts it was asked for and answers with fixed entries.
struct FakeSearch {
    std::vector<std::string> asked;
    std::vector<nav::SearchResultEntry> answer;

    // The returned function keeps a pointer to this object, which must therefore outlive the box.
    // It reads answer at the time of each call, so a test can change the answer after the box is
    // built and the next search sees it.
    Gui::AirportSearchWindow::SearchFunction function() {
        return [this](const std::string& text, std::vector<nav::SearchResultEntry>& results) {
            asked.push_back(text);
            results = answer;
        };
    }
};

// Makes entries that differ by name alone, counting from zero: prefix "A" and count 3 give A0, A1
// and A2.
std::vector<nav::SearchResultEntry> numbered(const std::string& prefix, int count) {
    std::vector<nav::SearchResultEntry> entries;
    for (int i = 0; i < count; ++i) {
        entries.push_back({prefix + std::to_string(i), "60.5", "25.5"});
    }
    return entries;
}

/// Letters, digits, the arrows and Enter on every page: what the tests type.
class TypingKeyboard : public Gui::Keyboard {
public:
    // The codes go on each page, so a typed key is found whichever page the keyboard is showing.
    TypingKeyboard() {
        for (int page = 0; page < PAGE_COUNT; ++page) {
            for (int code = 'A'; code <= 'Z'; ++code) {
                addKeyCode(page, code);
            }
            for (int code : {ENTER, KEY_ARROW_UP, KEY_ARROW_DOWN}) {
                addKeyCode(page, code);
            }
        }
    }
};

// One report from the box to its owner. An empty position means the box passed a null pointer.
struct Pick {
    std::string name;
    ApplicationDelegate::NavPointType type;
    std::optional<LatLon> position;
};

class AirportSearchWindowTest : public kivtest::GuiTest {
protected:
    AirportSearchWindowTest() : GuiTest(900, 300) {}

    // Goes from the users to what they use: the driver works on the manager, and the manager knows
    // the box through a plain pointer, so the box is destroyed while the manager still exists.
    void TearDown() override {
        driver.reset();
        box.reset();
        manager.reset();
        GuiTest::TearDown();
    }

    // Builds a fresh manager, box and driver. A second call in the same test destroys the earlier
    // box, so a reference returned before is dangling from then on. Recorded queries, answers and
    // picks carry over.
    Gui::AirportSearchWindow& make(bool framed, bool detached, bool withFilter) {
        manager = std::make_unique<Gui::WindowManager>([] { return std::make_unique<TypingKeyboard>(); });
        manager->screenResized(targetWidth(), targetHeight());
        box = std::make_unique<Gui::AirportSearchWindow>(framed, detached, withFilter);
        manager->addChild(box.get());
        box->setPosition(660, 290);
        box->setSize(200, 30);
        box->attachResultsTo(nullptr);
        box->setAirportSearch(airports.function());
        box->setOnItemSelected(
            [this](const std::string& name, ApplicationDelegate::NavPointType type, const LatLon* position) {
                // Copies the coordinates out, so a pick can be checked after the call without
                // relying on how long the pointer stays valid.
                picks.push_back({name, type, position != nullptr ? std::optional<LatLon>(*position) : std::nullopt});
            });
        driver = std::make_unique<kivtest::GuiDriver>(*manager);
        frame();
        return *box;
    }

    // The airport search is already set by make; the other two kinds need their own fakes to show
    // up in the list.
    Gui::AirportSearchWindow& makeFiltered() {
        Gui::AirportSearchWindow& made = make(true, false, true);
        made.setNavaidSearch(navaids.function());
        made.setWaypointSearch(waypoints.function());
        return made;
    }

    void frame() { drawFrame(*manager); }

    // Besides giving the field the focus, a click runs a search for its present text, which is why
    // tests that count queries clear the record afterwards.
    void clickField() {
        const Gui::Bounds b = box->getField().getBounds();
        driver->click((b.left + b.right) / 2, (b.bottom + b.top) / 2);
        frame();
    }

    // Returns the rows as displayed, so it includes "Show more results..." and "No results", which
    // are not results.
    std::vector<std::string> rows() const { return box->getResults().getItems(); }

    FakeSearch airports;
    FakeSearch navaids;
    FakeSearch waypoints;
    std::vector<Pick> picks;
    std::unique_ptr<Gui::WindowManager> manager;
    std::unique_ptr<Gui::AirportSearchWindow> box;
    std::unique_ptr<kivtest::GuiDriver> driver;
};

TEST_F(AirportSearchWindowTest, EveryTypedCharacterRunsTheSearchAndThenTellsTheOwner) {
    Gui::AirportSearchWindow& search = make(false, true, false);
    std::vector<std::string> told;
    search.setOnTextChanged([&told](const std::string& text) { told.push_back(text); });
    airports.answer = {{"EFHK", "Helsinki", "HEL"}};
    clickField();
    // Drops the query made by the click, leaving just those made by typing.
    airports.asked.clear();
    told.clear();

    driver->type("EFH");

    EXPECT_EQ(airports.asked, (std::vector<std::string>{"E", "EF", "EFH"}));
    EXPECT_EQ(told, (std::vector<std::string>{"E", "EF", "EFH"}));
    EXPECT_TRUE(search.getResults().isVisible());
    EXPECT_EQ(rows(), (std::vector<std::string>{"EFHK  Helsinki  HEL"}));
}

// A page holds 18 results, plus one row for "more" when some are left. With 40 results the list
// shows 18 + 1 = 19 rows, then 36 + 1 = 37, then all 40. With exactly 18 there is no extra row,
// and with 19 the count stays at 19 because the last result takes the place of the "more" row.
TEST_F(AirportSearchWindowTest, ResultsAreListedAPageOf18AtATime) {
    struct Case {
        int results;
        std::vector<int> rowsAfterEachMore;  // first the first page, then after each press on the "more" row
    };
    const std::vector<Case> cases{{18, {18}}, {19, {19, 19}}, {40, {19, 37, 40}}};
    Gui::AirportSearchWindow& search = make(false, true, false);
    for (const Case& c : cases) {
        airports.answer = numbered("A", c.results);
        search.setText("A", true);
        for (std::size_t step = 0; step < c.rowsAfterEachMore.size(); ++step) {
            const int count = search.getResults().getCount();
            ASSERT_EQ(count, c.rowsAfterEachMore[step]) << c.results << " results, step " << step;
            const bool more = step + 1 < c.rowsAfterEachMore.size();
            EXPECT_EQ(rows().back() == "Show more results...", more) << c.results << " results, step " << step;
            if (more) {
                // Selecting the last row loads the next page in place, which the next round of the
                // loop counts.
                search.getResults().setSelectedIndex(count - 1, false, false);
                EXPECT_TRUE(search.getSelectedResult().name.empty()) << "the more row is no result";
                EXPECT_TRUE(search.getResults().isVisible());
            }
        }
        EXPECT_TRUE(picks.empty());
    }
}

TEST_F(AirportSearchWindowTest, TheFilterChoosesTheKindsAndKeepsTheirOrder) {
    Gui::AirportSearchWindow& search = makeFiltered();
    airports.answer = {{"EFHK", "", ""}};
    navaids.answer = {{"HEL", "60.3", "24.9"}};
    waypoints.answer = {{"ABC", "61", "25"}};

    search.setText("X", true);
    EXPECT_EQ(search.getResults().getCount(), 3);
    EXPECT_EQ(search.getResults().getItemText(0), "EFHK");
    // rfind with position 0 tests for a prefix. The two blanks after the name show that the
    // position text follows as a column of its own.
    EXPECT_EQ(search.getResults().getItemText(1).rfind("HEL  ", 0), 0U);
    EXPECT_EQ(search.getResults().getItemText(2).rfind("ABC  ", 0), 0U);

    navaids.asked.clear();
    // Hiding a kind filters the results already found without asking again: three rows become two
    // and the waypoint moves up from index 2 to 1.
    search.getFilter().getNavaids().setChecked(false, true);
    EXPECT_TRUE(navaids.asked.empty());
    EXPECT_EQ(search.getResults().getCount(), 2);
    EXPECT_EQ(search.getResults().getItemText(1).rfind("ABC  ", 0), 0U);
}

// The filtered box has to stay open without a match because its filter panel, which may be what
// hid the results, is shown with the list.
TEST_F(AirportSearchWindowTest, NoMatchClosesAPlainBoxButKeepsAFilteredOneOpen) {
    Gui::AirportSearchWindow& plain = make(false, true, false);
    airports.answer = {{"EFHK", "", ""}};
    plain.setText("EF", true);
    ASSERT_TRUE(plain.getResults().isVisible());
    airports.answer.clear();
    plain.setText("EFX", true);
    EXPECT_FALSE(plain.getResults().isVisible());
    EXPECT_EQ(plain.getResults().getCount(), 0);

    // Replaces the plain box, so the reference plain must not be used below this line.
    Gui::AirportSearchWindow& filtered = makeFiltered();
    airports.answer = {{"EFHK", "", ""}};
    filtered.setText("EF", true);
    airports.answer.clear();
    filtered.setText("EFX", true);
    EXPECT_TRUE(filtered.getResults().isVisible());
    EXPECT_TRUE(filtered.getFilter().isVisible());
    EXPECT_EQ(filtered.getResults().getTotal(), 0);
}

TEST_F(AirportSearchWindowTest, ATypedSearchWithoutAMatchSaysNoResultsWhichPicksNothing) {
    Gui::AirportSearchWindow& search = makeFiltered();
    clickField();
    driver->type("ZZ");
    frame();

    EXPECT_TRUE(search.getResults().isVisible());
    EXPECT_EQ(rows(), (std::vector<std::string>{"No results"}));
    // Tries the placeholder row both ways, by key and by mouse. Neither may report a pick or
    // replace the typed text.
    driver->key(ENTER);
    const Gui::Bounds b = search.getResults().getBounds();
    // The y axis points up, so half a row below the top edge is the middle of the first row.
    driver->click((b.left + b.right) / 2, b.top - search.getResults().getRowHeight() / 2);
    frame();
    EXPECT_TRUE(picks.empty());
    EXPECT_EQ(search.getText(), "ZZ");

    airports.answer = {{"ZZZZ", "Somewhere", "SMW"}};
    clickField();
    driver->type("Z");
    EXPECT_EQ(rows(), (std::vector<std::string>{"ZZZZ  Somewhere  SMW"}));
}

TEST_F(AirportSearchWindowTest, EnterPicksTheCurrentRowWithItsKindAndPosition) {
    Gui::AirportSearchWindow& search = makeFiltered();
    airports.answer = {{"EFHK", "", ""}};
    navaids.answer = {{"HEL", "60.25", "24.75E"}};
    clickField();

    driver->type("HE");
    // The list has EFHK at row 0 and HEL at row 1. Up from the first row stays there and Down
    // moves to HEL; if Up wrapped round to row 1, Down would come back to EFHK.
    driver->key(Gui::Keyboard::KEY_ARROW_UP);
    driver->key(Gui::Keyboard::KEY_ARROW_DOWN);
    driver->key(ENTER);

    ASSERT_EQ(picks.size(), 1U);
    EXPECT_EQ(picks[0].name, "HEL");
    EXPECT_EQ(picks[0].type, ApplicationDelegate::NavPointType::Navaid);
    // The position is parsed from the entry's text, and the trailing "E" of "24.75E" does not
    // spoil the number.
    ASSERT_TRUE(picks[0].position.has_value());
    EXPECT_DOUBLE_EQ(picks[0].position->latitude, 60.25);
    EXPECT_DOUBLE_EQ(picks[0].position->longitude, 24.75);
    EXPECT_EQ(search.getText(), "HEL");
    EXPECT_FALSE(search.getResults().isVisible()) << "the pick clears the focus";
    EXPECT_EQ(manager->getFocused(), nullptr);

    picks.clear();
    clickField();
    // An airport is reported by name and kind with no position, so the owner must accept a null
    // pointer for this kind.
    search.getResults().setSelectedIndex(0, false, false);
    driver->key(ENTER);
    ASSERT_EQ(picks.size(), 1U);
    EXPECT_EQ(picks[0].type, ApplicationDelegate::NavPointType::Airport);
    EXPECT_FALSE(picks[0].position.has_value());
}

// The field still takes the picked name, but the owner hears nothing, because a navaid is reported
// with its position and "north" gives none. The log line is the one trace of the refusal.
TEST_F(AirportSearchWindowTest, ANavaidWithoutANumberForItsLatitudeIsNotReported) {
    Gui::AirportSearchWindow& search = makeFiltered();
    search.getFilter().getAirports().setChecked(false, false);
    navaids.answer = {{"BAD", "north", "24.9"}};
    clickField();
    driver->type("B");
    driver->key(ENTER);
    EXPECT_TRUE(picks.empty());
    EXPECT_EQ(search.getText(), "BAD");
    EXPECT_TRUE(log.contains("Not valid lat lon value: north, 24.9"));
}

TEST_F(AirportSearchWindowTest, EnterWithAnEmptyListReportsNothing) {
    Gui::AirportSearchWindow& search = make(false, true, false);
    clickField();
    driver->type("ZZ");
    driver->key(ENTER);
    EXPECT_TRUE(picks.empty());
    EXPECT_EQ(search.getText(), "ZZ");
}

TEST_F(AirportSearchWindowTest, APressOutsideOrAFocusLossClosesTheList) {
    Gui::AirportSearchWindow& search = makeFiltered();
    airports.answer = {{"EFHK", "", ""}};
    clickField();
    driver->type("E");
    ASSERT_TRUE(search.getResults().isVisible());

    const Gui::Bounds list = search.getResults().getBounds();
    // Presses two pixels inside the top edge of the list and checks before the release, so that
    // the press alone is judged.
    driver->press((list.left + list.right) / 2, list.top - 2);
    EXPECT_TRUE(search.getResults().isVisible()) << "a press on the list leaves it open";
    driver->release((list.left + list.right) / 2, list.top - 2);

    clickField();
    driver->type("F");
    ASSERT_TRUE(search.getResults().isVisible());
    driver->click(5, 5);
    frame();
    EXPECT_FALSE(search.getResults().isVisible());
    EXPECT_FALSE(search.getFilter().isVisible());

    clickField();
    ASSERT_TRUE(search.getResults().isVisible()) << "a click on the field searches again";
    // Takes the focus away with no mouse press, to show that losing it closes the list by itself.
    manager->setFocus(nullptr);
    EXPECT_FALSE(search.getResults().isVisible());
}

// At 1280 x 800 px on 339 mm the ICAO code "LOWW" all but fills the 13 mm before the IATA column, and a
// waypoint's five letters overrun it: each column starts a gap right of the widest text of the one before it,
// so a row reads "LOWW  VIE  VIENNA SCHWECHAT".
TEST_F(AirportSearchWindowTest, NoCodeRunsIntoTheNextColumn) {
    Gui::AirportSearchWindow& search = make(true, false, false);
    airports.answer = {{"LOWW", "VIE", "VIENNA SCHWECHAT"}};
    clickField();
    driver->type("L");
    frame();
    ASSERT_TRUE(search.getResults().isVisible());
    Gui::AirportSearchList& list = search.getResults();
    // The screen with the list showing one row.
    const auto shown = [&](const Gui::SearchResult& row) {
        // Puts the row straight into the list, so no search is involved and the texts are exactly
        // those of the case.
        list.setResults({row});
        frame();
        // The lambda returns by value, so each call hands back its own copy and a later frame
        // cannot alter an earlier picture.
        return target().pixels();
    };
    // The first and last pixel columns of the list in which two drawings differ: where a text was added.
    const auto added = [&](const std::vector<std::uint8_t>& before, const std::vector<std::uint8_t>& after) {
        // Starts as an empty range, first beyond last. If no pixel differs it stays that way, and
        // the check that first is not above last then fails.
        std::pair<int, int> columns{targetWidth(), -1};
        // Clamped to the target, since a list reaching past its edge would index outside the pixel
        // data.
        for (int y = std::max(list.bottom(), 0); y < std::min(list.top(), targetHeight()); ++y) {
            for (int x = std::max(list.left(), 0); x < std::min(list.right(), targetWidth()); ++x) {
                // Four bytes per pixel, row after row: at width 900, x = 10 and y = 2 start at (2
                // * 900 + 10) * 4 = 7240. The comparison covers the first three bytes and ignores
                // the fourth.
                const std::size_t at = (static_cast<std::size_t>(y) * static_cast<std::size_t>(targetWidth()) +
                                        static_cast<std::size_t>(x)) *
                                       4;
                if (!std::equal(before.begin() + static_cast<std::ptrdiff_t>(at),
                                before.begin() + static_cast<std::ptrdiff_t>(at + 3),
                                after.begin() + static_cast<std::ptrdiff_t>(at))) {
                    columns = {std::min(columns.first, x), std::max(columns.second, x)};
                }
            }
        }
        return columns;
    };
    struct Case {
        const char* what;
        /// The row with the texts up to the column checked, and with the next column added.
        Gui::SearchResult before;
        // Differs from before in the checked column alone, so the changed pixels belong to that
        // text and to nothing else.
        Gui::SearchResult with;
    };
    // A navaid's position that does not parse leaves its row with the name alone.
    const Case cases[] = {
        {"ICAO", {"", "", "", 0}, {"LOWW", "", "", 0}},
        {"IATA", {"LOWW", "", "", 0}, {"LOWW", "VIE", "", 0}},
        {"name", {"LOWW", "VIE", "", 0}, {"LOWW", "VIE", "VIENNA SCHWECHAT", 0}},
        {"waypoint", {"", "x", "y", 2}, {"WWWWW", "x", "y", 2}},
        {"position", {"WWWWW", "x", "y", 2}, {"WWWWW", "48.1", "16.5", 2}},
    };
    std::vector<std::pair<int, int>> columns;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The two drawings may be made in either order, which is harmless because each one sets
        // its own row and draws a new frame.
        const std::pair<int, int> text = added(shown(c.before), shown(c.with));
        ASSERT_LE(text.first, text.second) << "the text is drawn";
        columns.push_back(text);
    }
    // Two or three blank pixels are the space between letters: "LOWWVIE" reads as one word.
    const int gap = mmToPx(1.0);
    // The indexes follow the order of cases: 0 to 2 are the airport columns, 3 and 4 the
    // waypoint's. Columns 2 and 3 are not compared, as they belong to different kinds of row.
    EXPECT_GT(columns[1].first - columns[0].second, gap) << "the ICAO code ends before the IATA code";
    EXPECT_GT(columns[2].first - columns[1].second, gap) << "the IATA code ends before the name";
    EXPECT_GT(columns[4].first - columns[3].second, gap) << "the waypoint's name ends before its position";
}

// Mixes two airports, a navaid and a waypoint, so one picture covers the code columns, the name
// with position and the filter panel together.
TEST_F(AirportSearchWindowTest, RendersAFirstPageOfResultsWithTheFilterPanel) {
    Gui::AirportSearchWindow& search = makeFiltered();
    airports.answer = {{"EFHK", "HEL", "Helsinki-Vantaa"}, {"EFHF", "HEM", "Malmi"}};
    navaids.answer = {{"HEL", "60.32", "24.96"}};
    waypoints.answer = {{"HELIX", "60.1", "25.2"}};
    clickField();
    driver->type("HE");
    frame();
    ASSERT_TRUE(search.getResults().isVisible());
    kivtest::expectRendering(target(), "searchbox-results", {4, 0.002});
}

}  // namespace
}  // namespace airportsearchtest

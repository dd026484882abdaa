/*
 * Checks the file browser's list in its grid form and its one-column line form: filling it, icons,
 * label splitting, taps, scrolling and the tip shown while a cell is held. Each test hands a list
 * to placeList, which attaches it to the manager and records selection reports, then adds entries.
 * Layout results are read after layoutIfDirty or drawFrame, and pointer input goes through the
 * driver in screen coordinates with y pointing up. The fixture owns the list and the manager only
 * refers to it, so teardown detaches it before destroying it.
 */
#include "Zava/Graphics/Drawer/MmToPx.h"
#include "Zava/Graphics/GUI/Components/DirectoryLineList.h"
#include "Zava/Graphics/GUI/Components/DirectoryList.h"
#include "Zava/Graphics/GUI/Components/DirectoryLongNameTip.h"
#include "Zava/Graphics/GUI/Components/GridDirectoryItem.h"
#include "Zava/Graphics/GUI/Components/LineDirectoryItem.h"
#include "Zava/Graphics/GUI/Components/WindowManager.h"
#include "Zava/Graphics/Utils/SymbolManager.h"
#include "tests/support/gui/GuiDriver.h"
#include "tests/support/gui/GuiTest.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

class DirectoryListTest : public kivtest::GuiTest {
protected:
    DirectoryListTest() : GuiTest(320, 240) {}

    void SetUp() override {
        GuiTest::SetUp();
        if (IsSkipped()) {
            return;
        }
        manager = makeManager();
        driver = std::make_unique<kivtest::GuiDriver>(*manager);
    }

    void TearDown() override {
        // The manager is null when SetUp returned early because of a skip.
        if (manager) {
            manager->removeAllChildren();
        }
        // The list can go only now that the manager no longer has it as a child. The driver
        // follows, ahead of the manager it was built on.
        list.reset();
        driver.reset();
        manager.reset();
        GuiTest::TearDown();
    }

    /// A grid list filling the screen below a strip of the given height.
    void placeList(std::unique_ptr<Gui::DirectoryList> made, int topGap = 0) {
        // The fixture keeps ownership; the manager receives only the raw pointer further down.
        list = std::move(made);
        list->setPosition(0, targetHeight() - topGap);
        list->setSize(targetWidth(), targetHeight() - topGap);
        // Only what the list reports through this callback lands in the vector, so tests can tell
        // a mere selection from a report.
        list->setOnSelectionChanged([this](int index) { reported.push_back(index); });
        manager->addChild(list.get());
    }

    void addFiles(int count) {
        for (int i = 0; i < count; ++i) {
            list->addEntry({"file" + std::to_string(i) + ".xml", "file" + std::to_string(i) + ".xml",
                            "2024-03-0" + std::to_string(i % 9 + 1), DirectoryEntry::TYPE_FILE});
        }
    }

    /// The screen point in the middle of a grid cell.
    Gui::Point cellCentre(int index) const {
        // Cells fill row by row: with 4 columns, index 6 would be row 1, column 2. Rows go down
        // from the list's top, and the scroll position is not considered, so the result fits an
        // unscrolled list only.
        const int row = index / list->getColumns();
        const int column = index % list->getColumns();
        return {list->left() + column * list->getColumnPitch() + list->getItemWidth() / 2,
                list->top() - row * list->getCellHeight() - list->getCellHeight() / 2};
    }

    std::unique_ptr<Gui::WindowManager> manager;
    std::unique_ptr<kivtest::GuiDriver> driver;
    std::unique_ptr<Gui::DirectoryList> list;
    std::vector<int> reported;
};

TEST_F(DirectoryListTest, LoadingDotsCountSecondsAndRepeatEveryFourSeconds) {
    placeList(std::make_unique<Gui::DirectoryList>());
    EXPECT_EQ(list->getEmptyText(), "No Files");
    list->setLoading(true);
    const std::vector<std::string> expected = {"Loading",   "Loading",   "Loading.",   "Loading.",
                                               "Loading..", "Loading..", "Loading...", "Loading...",
                                               "Loading",   "Loading",   "Loading.",   "Loading."};
    // The text is read before the clock moves, so step n shows n * 0.5 s. The dots are the whole
    // seconds modulo 4: step 7 is 3.5 s with three dots, step 8 is 4 s with none.
    for (std::size_t step = 0; step < expected.size(); ++step) {
        EXPECT_EQ(list->getEmptyText(), expected[step]) << step * 0.5 << " s";
        list->update(0.5);
    }
    list->setLoading(false);
    EXPECT_EQ(list->getEmptyText(), "No Files");
}

TEST_F(DirectoryListTest, OnlyEntriesFillTheList) {
    placeList(std::make_unique<Gui::DirectoryList>());
    EXPECT_EQ(list->className(), "DirectoryList");
    // Plain strings are refused because every row needs an entry behind it; the count and the item
    // vector have to stay equal.
    EXPECT_THROW(list->setItems({"a"}), std::runtime_error);
    EXPECT_THROW(list->addItem("a"), std::runtime_error);
    list->addEntry({"..", "..", "", DirectoryEntry::TYPE_FOLDER});
    list->addEntry({"docs", "docs", "", DirectoryEntry::TYPE_FOLDER});
    addFiles(3);
    EXPECT_EQ(list->getCount(), 5);
    EXPECT_EQ(list->getDirectoryItems().size(), 5u);
    // The end index is exclusive: docs and file0 go, so file1 moves up to index 1 behind the two
    // dots.
    list->removeItems(1, 3);
    EXPECT_EQ(list->getCount(), 3);
    ASSERT_EQ(list->getDirectoryItems().size(), 3u);
    EXPECT_EQ(list->getDirectoryItems()[1]->getEntry().name, "file1.xml");
    list->setSelectedIndex(1, false, false);
    EXPECT_EQ(list->getSelectedText(), "file1.xml");
    list->clear();
    EXPECT_EQ(list->getCount(), 0);
    EXPECT_TRUE(list->getDirectoryItems().empty());
    EXPECT_EQ(list->getSelectedText(), "");
}

TEST_F(DirectoryListTest, GridIconsByEntry) {
    placeList(std::make_unique<Gui::DirectoryList>());
    // An entry named with two dots gets the Back icon although its type is a folder.
    list->addEntry({"..", "..", "", DirectoryEntry::TYPE_FOLDER});
    list->addEntry({"/", "/ Local", "", DirectoryEntry::TYPE_DRIVE});
    list->addEntry({"docs", "docs", "", DirectoryEntry::TYPE_FOLDER});
    list->addEntry({"a.xml", "a.xml", "", DirectoryEntry::TYPE_FILE});
    SymbolManager& symbols = SymbolManager::instance();
    const char* icons[] = {"Back", "Drive", "Folder", "File"};
    for (int i = 0; i < 4; ++i) {
        const int expected = symbols.getSymbol(std::string("FileBrowser/") + icons[i] + ".png").texture;
        // Without this check, an icon that failed to load could still match if the symbol and the
        // item both gave 0.
        EXPECT_GT(expected, 0) << icons[i];
        EXPECT_EQ(list->getDirectoryItems()[static_cast<std::size_t>(i)]->getIcon(), expected) << icons[i];
    }
    EXPECT_GT(symbols.getSymbol("FileBrowser/FileSmall.png").texture, 0);
    EXPECT_GT(symbols.getSymbol("FileBrowser/Home.png").texture, 0);
    EXPECT_GT(symbols.getSymbol("Misc/ClearAll.png").texture, 0);
}

// A label that fits on one line stays whole even beyond nine characters. A longer one continues on
// a second line, which is cut with three dots if it is still too long.
TEST_F(DirectoryListTest, GridLabelsBreakAfterNineCharactersAndEndCut) {
    placeList(std::make_unique<Gui::DirectoryList>());
    const std::string twelve = "lirf-lfll.tx";
    const std::string longName = "transatlantic_crossing_briefing_package_for_tomorrow_morning.pdf";
    list->addEntry({"..", "..", "", DirectoryEntry::TYPE_FOLDER});
    list->addEntry({twelve, twelve, "", DirectoryEntry::TYPE_FILE});
    list->addEntry({longName, longName, "", DirectoryEntry::TYPE_FILE});
    list->addEntry({"abcdefghijklmnopq", "abcdefghijklmnopq", "", DirectoryEntry::TYPE_FILE});
    list->layoutIfDirty();
    const int width = list->getItemWidth() - list->getMargin();
    ASSERT_EQ(list->getItemWidth(), mmToPx(22.0));
    const TextStyle& style = list->getTextStyle();
    // The one-line expectation for this name depends on the font, so the width is confirmed before
    // it is relied on.
    ASSERT_LT(style.getTextWidth(twelve), width) << "the fixture's twelve characters must fit";
    const auto& items = list->getDirectoryItems();

    EXPECT_EQ(items[0]->getLine1(), "Back");
    EXPECT_EQ(items[0]->getLine2(), "");
    EXPECT_EQ(items[1]->getLine1(), twelve);
    EXPECT_EQ(items[1]->getLine2(), "");

    const std::string& line1 = items[2]->getLine1();
    const std::string& line2 = items[2]->getLine2();
    EXPECT_GE(line1.size(), 9u);
    EXPECT_LT(style.getTextWidth(line1), width);
    EXPECT_EQ(longName.substr(0, line1.size()), line1);
    // This must stop the test when it fails: with fewer than three characters, size() - 3 would
    // wrap around and substr would throw.
    ASSERT_GT(line2.size(), 3u);
    EXPECT_EQ(line2.substr(line2.size() - 3), "...");
    EXPECT_LE(style.getTextWidth(line2), width);
    // The second line without its dots must continue the name exactly where the first line ended,
    // so no character is lost or repeated at the break.
    EXPECT_EQ(longName.substr(line1.size(), line2.size() - 3), line2.substr(0, line2.size() - 3));

    // A label that needs a second line but fits it is not cut.
    EXPECT_EQ(items[3]->getLine1() + items[3]->getLine2(), "abcdefghijklmnopq");
}

TEST_F(DirectoryListTest, LineRowsSplitTheExtensionAtTheLastDot) {
    placeList(std::make_unique<Gui::DirectoryLineList>());
    EXPECT_EQ(list->className(), "DirectoryLineList");
    list->addEntry({"my.plan.v2.pdf", "my.plan.v2.pdf", "2024-01-02", DirectoryEntry::TYPE_FILE});
    list->addEntry({"README", "README", "", DirectoryEntry::TYPE_FILE});
    // Two hundred wide letters cannot fit a row, which forces a cut. The dots go at the end of the
    // name, and the extension keeps its own place.
    const std::string longName(200, 'w');
    list->addEntry({longName + ".pdf", longName + ".pdf", "", DirectoryEntry::TYPE_FILE});
    list->layoutIfDirty();
    EXPECT_EQ(list->getColumns(), 1);
    EXPECT_EQ(list->getCellHeight(), mmToPx(8.18));
    const auto& items = list->getDirectoryItems();
    EXPECT_EQ(items[0]->getLine1(), "my.plan.v2");
    EXPECT_EQ(items[0]->getLine2(), "pdf");
    EXPECT_EQ(items[1]->getLine1(), "README");
    EXPECT_EQ(items[1]->getLine2(), "");
    // The cast to a reference throws if the list built another kind of item, so it also checks the
    // item type.
    const auto& cut = dynamic_cast<const Gui::LineDirectoryItem&>(*items[2]);
    EXPECT_EQ(cut.getLine1().substr(cut.getLine1().size() - 3), "...");
    EXPECT_LT(cut.getLine1().size(), 200u);
    EXPECT_EQ(cut.getLine2(), "pdf");
    drawFrame(*manager);
}

// Only files are split into name and extension. A file whose single dot comes first also stays
// whole, since splitting there would leave an empty name.
TEST_F(DirectoryListTest, LineRowsKeepTheDotsOfFoldersDrivesAndHiddenFilesInTheName) {
    placeList(std::make_unique<Gui::DirectoryLineList>());
    const std::vector<DirectoryEntry> whole = {
        {"plans.2024", "plans.2024", "", DirectoryEntry::TYPE_FOLDER},
        {"..", "..", "", DirectoryEntry::TYPE_FOLDER},
        {"/media/usb.stick", "/media/usb.stick", "", DirectoryEntry::TYPE_DRIVE},
        {".hidden", ".hidden", "", DirectoryEntry::TYPE_FILE},
    };
    for (const DirectoryEntry& entry : whole) {
        list->addEntry(entry);
    }
    list->layoutIfDirty();
    const auto& items = list->getDirectoryItems();
    ASSERT_EQ(items.size(), whole.size());
    for (std::size_t i = 0; i < whole.size(); ++i) {
        EXPECT_EQ(items[i]->getLine1(), whole[i].label);
        EXPECT_EQ(items[i]->getLine2(), "") << whole[i].label;
    }
}

TEST_F(DirectoryListTest, TapsSelectFilesOnceReportThemTwiceAndOpenFoldersAtOnce) {
    placeList(std::make_unique<Gui::DirectoryList>());
    list->addEntry({"docs", "docs", "", DirectoryEntry::TYPE_FOLDER});
    addFiles(3);
    drawFrame(*manager);
    // The folder takes index 0, so index 2 is file1.
    const Gui::Point file = cellCentre(2);
    // The first tap on a file only selects it; tapping the selected file again is what reports it.
    driver->click(file.x, file.y);
    EXPECT_EQ(list->getSelectedIndex(), 2);
    EXPECT_TRUE(reported.empty());
    driver->click(file.x, file.y);
    EXPECT_EQ(reported, (std::vector<int>{2}));
    const Gui::Point folder = cellCentre(0);
    // A folder is reported on its first tap, without being selected beforehand.
    driver->click(folder.x, folder.y);
    EXPECT_EQ(reported, (std::vector<int>{2, 0}));
    // Beside the cells and in an empty list nothing happens.
    driver->click(list->left() + list->getColumns() * list->getColumnPitch() + 1, file.y);
    EXPECT_EQ(reported.size(), 2u);
}

TEST_F(DirectoryListTest, AHalfScrolledListTapsTheRowUnderThePointer) {
    placeList(std::make_unique<Gui::DirectoryLineList>());
    addFiles(30);
    drawFrame(*manager);
    // The scroll value counts rows, so 0.5 hides the upper half of row 0.
    list->getScrollBar().setValueFromRange(0.5, true);
    ASSERT_DOUBLE_EQ(list->getScrollValue(), 0.5);
    const int rowHeight = list->getCellHeight();
    // The upper half of the first fully visible row (row 1).
    const int y = list->top() - rowHeight / 2 - rowHeight / 4;
    // The point is three quarters of a row below the top. Adding the scrolled half gives 1.25,
    // which is row 1; without the scroll offset it would be row 0.
    EXPECT_EQ(list->cellAt(list->left() + 10, y), 1);
    driver->click(list->left() + 10, y);
    EXPECT_EQ(list->getSelectedIndex(), 1);
}

TEST_F(DirectoryListTest, HoldingACellShowsItsTipAboveOrBelowAndADragHidesIt) {
    placeList(std::make_unique<Gui::DirectoryList>());
    addFiles(12);
    drawFrame(*manager);
    // A cell of the second row: room above the finger.
    const Gui::Point low = cellCentre(list->getColumns());
    driver->press(low.x, low.y);
    // One second is too short for the tip, while the 2.1 s reached with the next frame is enough.
    drawFrame(*manager, 1.0);
    EXPECT_FALSE(list->isTipShown());
    drawFrame(*manager, 1.1);
    ASSERT_TRUE(list->isTipShown());
    const Gui::DirectoryList::LongNameTip& tip = list->getTip();
    // The first cell of the second row has an index equal to the column count, and the date
    // expected below uses that same index.
    const std::string label = list->getDirectoryItems()[static_cast<std::size_t>(list->getColumns())]->getShownLabel();
    EXPECT_EQ(tip.getText(), label + "\nDate modified: 2024-03-0" + std::to_string(list->getColumns() % 9 + 1));
    // The tip is placed relative to the list's top left corner, so the screen point is converted.
    // Its top sits one tip height above the finger, which puts its lower edge at the finger, and
    // it is centred sideways.
    const int anchorY = low.y - list->top();
    EXPECT_EQ(tip.getPosition().y, anchorY + tip.height());
    EXPECT_EQ(tip.getPosition().x, low.x - list->left() - tip.width() / 2);
    driver->release(low.x, low.y);
    EXPECT_FALSE(list->isTipShown());

    // Near the top the tip goes below the finger.
    const Gui::Point high{cellCentre(0).x, list->top() - 3};
    driver->press(high.x, high.y);
    drawFrame(*manager, 2.5);
    ASSERT_TRUE(list->isTipShown());
    EXPECT_EQ(tip.getPosition().y, -3 - list->getMargin());
    // A drag beyond the click tolerance hides it.
    driver->dragTo(high.x, high.y - mmToPx(6.0));
    EXPECT_FALSE(list->isTipShown());
    EXPECT_EQ(list->getPressedIndex(), Gui::SimpleList::NO_SELECTION);
    // The press has to end where the drag stopped before the next one starts.
    driver->release(high.x, high.y - mmToPx(6.0));

    // A cancelled press takes its tip along; a shown tip does not catch presses.
    driver->press(low.x, low.y);
    drawFrame(*manager, 2.5);
    ASSERT_TRUE(list->isTipShown());
    EXPECT_FALSE(list->getTip().hitTest(low.x, low.y + 3));
    driver->cancel();
    EXPECT_FALSE(list->isTipShown());
    EXPECT_EQ(list->getPressedIndex(), Gui::SimpleList::NO_SELECTION);
}

TEST_F(DirectoryListTest, OddNamesDrawWithoutBreakingTheLayout) {
    placeList(std::make_unique<Gui::DirectoryList>());
    // Accented, malformed, all-dot, overlong and empty names go through label splitting and
    // drawing. The two bytes c3 a9 must come out as the single byte e9 in the shown label.
    const std::string names[] = {"caf\xc3\xa9.xml", "\xff\xfe\x80\x81.xml", "...",
                                 "a...b...c.xml",   std::string(5000, 'x'), ""};
    for (const std::string& name : names) {
        list->addEntry({name, name, "", DirectoryEntry::TYPE_FILE});
    }
    drawFrame(*manager);
    EXPECT_EQ(list->getDirectoryItems()[0]->getShownLabel(), "caf\xe9.xml");
    // The second line is where cutting happens, so its width is checked for every item, the
    // 5000-character name included.
    for (const auto& item : list->getDirectoryItems()) {
        EXPECT_LE(list->getTextStyle().getTextWidth(item->getLine2()), list->getItemWidth()) << item->getLine1();
    }
}

}  // namespace

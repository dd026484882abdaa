/*
 * Draws a FileBrowser in grid view on a 320 x 240 screen and checks its colours, first in chosen
 * boxes and then as a whole picture. A fixed lister supplies the entries, so the picture does not
 * depend on a real folder. The listing has to finish before an entry is selected and the frame
 * drawn, and the boxes are worked out from the list's own geometry after that draw.
 */
#include "Zava/Graphics/Drawer/Symbols/GuiColors.h"
#include "Zava/Graphics/GUI/Components/DirectoryList.h"
#include "Zava/Graphics/GUI/Components/FileBrowser.h"
#include "Zava/Graphics/GUI/Components/WindowManager.h"
#include "tests/support/Eventually.h"
#include "tests/support/gui/GuiTest.h"
#include "tests/support/gui/RenderComparison.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <cstdlib>
#include <vector>

namespace {

class FileBrowserRenderTest : public kivtest::GuiTest {
protected:
    FileBrowserRenderTest() : GuiTest(320, 240) {}

    bool near(const std::array<std::uint8_t, 4>& p, const Color& c, int tolerance) const {
        // Colour channels run from 0 to 1 and pixels from 0 to 255; adding 0.5 before the cast
        // rounds, so 0.5 becomes 128. Alpha is not compared.
        return std::abs(p[0] - static_cast<int>(c.r * 255.0f + 0.5f)) <= tolerance &&
               std::abs(p[1] - static_cast<int>(c.g * 255.0f + 0.5f)) <= tolerance &&
               std::abs(p[2] - static_cast<int>(c.b * 255.0f + 0.5f)) <= tolerance;
    }

    /// Whether some pixel of the screen box (y up) shows the colour.
    bool showsColour(int left, int bottom, int right, int top, const Color& colour) const {
        // The right and top edges are exclusive, so an empty box shows no colour.
        for (int y = bottom; y < top; ++y) {
            for (int x = left; x < right; ++x) {
                if (near(pixel(x, y), colour, 12)) {
                    return true;
                }
            }
        }
        return false;
    }
};

/// The grid view of a briefing folder two levels below the root: the parent
/// entry, a drive, a folder and two files, the last one selected; the path bar
/// shows home and the two folders.
TEST_F(FileBrowserRenderTest, AGridOfADriveAFolderAndFiles) {
    auto manager = makeManager();
    // The request is ignored, so the reload that setRoot may cause brings the same entries.
    const auto lister = [](const Gui::FolderRequest&, const std::atomic<bool>&) {
        return std::vector<DirectoryEntry>{{"..", "..", "", DirectoryEntry::TYPE_FOLDER},
                                           {"/media/usb", "usb Removable", "", DirectoryEntry::TYPE_DRIVE},
                                           {"archive", "archive", "", DirectoryEntry::TYPE_FOLDER},
                                           {"loww-eddm.xml", "loww-eddm.xml", "2024-05-01", DirectoryEntry::TYPE_FILE},
                                           {"eddm-lirf.xml", "eddm-lirf.xml", "2024-05-02", DirectoryEntry::TYPE_FILE}};
    };
    Gui::FileBrowser browser(Gui::FileBrowser::VIEW_GRID, "/data/briefing/today", "*.xml", lister);
    browser.setRoot("/data");
    // With y up, 240 puts the browser's top edge at the top of the screen.
    browser.setPosition(0, 240);
    browser.setSize(320, 240);
    manager->addChild(&browser);
    ASSERT_TRUE(kivtest::eventually([&] {
        // The listing is made on another thread; update is what brings it into the browser, so it
        // runs on every poll.
        browser.update(0.0);
        return !browser.getList().isLoading();
    }));
    browser.getList().setSelectedIndex(4, false, false);
    drawFrame(*manager, 0.0);
    // Below the root /data the path has two folders, briefing and today.
    ASSERT_EQ(browser.getPathBar().getSegments().size(), 2u);

    const Gui::DirectoryList& list = browser.getList();
    const int pitch = list.getColumnPitch();
    const int cell = list.getItemWidth();
    const int columns = list.getColumns();
    ASSERT_EQ(columns, 3);
    // The folder icon (cell 2) in the action colour, the selected file (cell 4) in blue.
    const int folderLeft = list.left() + 2 * pitch;
    // The box covers the middle half of the cell's width and, below its top, the stretch from a
    // quarter to half of that width. For a cell 80 px wide that is x 20 to 60 and 20 to 40 px
    // down.
    EXPECT_TRUE(showsColour(folderLeft + cell / 4, list.top() - cell / 2, folderLeft + 3 * cell / 4,
                            list.top() - cell / 4, GuiColors::dlsTextAction))
        << "folder icon";
    // With 3 columns, index 4 falls in column 4 % 3 = 1 and row 4 / 3 = 1, both counted from 0.
    const int selectedLeft = list.left() + (4 % columns) * pitch;
    const int selectedTop = list.top() - (4 / columns) * list.getCellHeight();
    EXPECT_TRUE(showsColour(selectedLeft + cell / 4, selectedTop - cell / 2, selectedLeft + 3 * cell / 4,
                            selectedTop - cell / 4, GuiColors::dlsBlue))
        << "selected file";
    // Nearly the whole cell is searched, so blue meant for the selected file would be noticed here
    // too; the 2 px inset leaves out the cell's edges.
    EXPECT_FALSE(
        showsColour(folderLeft + 2, list.top() - cell, folderLeft + cell - 2, list.top() - 2, GuiColors::dlsBlue))
        << "unselected folder";

    // The bar's outline along its bottom.
    const int barBottom = 240 - browser.getPathBar().height();
    EXPECT_TRUE(showsColour(290, barBottom - 1, 300, barBottom + 2, GuiColors::dlsElementBorder)) << "bar outline";
    kivtest::expectRendering(target(), "file_browser", {4, 0.002});
    // The browser is declared after the manager and so destroyed before it; it is taken out first
    // so that the manager holds no pointer to it.
    manager->removeAllChildren();
}

}  // namespace

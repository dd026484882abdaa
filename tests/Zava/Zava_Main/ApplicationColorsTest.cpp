/*
 * Checks how the colour file in the resources folder is read over the built-in colours. Each test
 * works in platform folders of its own, writes a file or leaves it out, loads it, and then looks
 * at the shared colour values and the log. A bad entry costs only itself, while a file that is no
 * colour table changes nothing.
 */
#include "Zava/Graphics/Drawer/NamedColors.h"
#include "Zava/Graphics/Drawer/Symbols/GuiColors.h"
#include "Zava/Graphics/Drawer/Symbols/MapColors.h"
#include "Zava/Zava_Main/ApplicationColors.h"
#include "framework/platform/IPlatformHelpers.h"
#include "tests/support/TempPlatformFolders.h"
#include "tests/support/gui/GuiTest.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// Exact float comparison is enough here, as the expected parts are 0, 1 or unchanged copies.
bool sameColor(const Color& a, const Color& b) {
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

/// The colour file of a resources folder of its own, read as the application reads it.
class ApplicationColorsTest : public kivtest::GuiTest {
protected:
    void writeColorFile(const std::string& text) {
        const fs::path file = applicationColorFilePath();
        fs::create_directories(file.parent_path());
        // The unnamed stream is closed at the end of this statement, so the text is in the file
        // before the load.
        std::ofstream(file, std::ios::binary) << text;
    }

    kivtest::TempPlatformFolders folders;
};

TEST_F(ApplicationColorsTest, TheFileIsInTheResourcesFolder) {
    EXPECT_EQ(applicationColorFilePath(),
              folders.folder(IPlatformHelpers::FOLDER_RESOURCES) + "Data/GUI/colors.cfg");
}

TEST_F(ApplicationColorsTest, ABadValueKeepsItsDefaultAndTheOthersAreRead) {
    // The colours are shared by the whole process, so the value to compare with is taken just
    // before the load.
    const Color whiteDefault = NamedColors::white;
    // Eight digits stand for red, green, blue and alpha, so "0000FFFF" becomes (0, 0, 1, 1). In
    // "GG0000FF" the pair "GG" counts as 0, which gives opaque black without a log line.
    writeColorFile(R"({"white": 4278190335, "gray": "FF0000F", "black": "GG0000FF",
                       "countryBorders": "0000FFFF", "dlsPanelBackground": "00FF00FF"})");
    loadApplicationColors();
    EXPECT_TRUE(sameColor(NamedColors::white, whiteDefault)) << "a number";
    EXPECT_TRUE(log.contains("Color white can not be parsed"));
    EXPECT_TRUE(log.contains("Color gray can not be parsed")) << "seven digits";
    EXPECT_TRUE(sameColor(NamedColors::black, Color{0.0f, 0.0f, 0.0f, 1.0f}));
    EXPECT_FALSE(log.contains("Color black")) << "a pair that is not hexadecimal reads as 0";
    EXPECT_TRUE(sameColor(MapColors::countryBorders, Color{0.0f, 0.0f, 1.0f, 1.0f}));
    EXPECT_TRUE(sameColor(GuiColors::dlsPanelBackground, Color{0.0f, 1.0f, 0.0f, 1.0f}));
}

TEST_F(ApplicationColorsTest, AFileThatIsNoColourTableLeavesEveryDefault) {
    struct Case {
        const char* name;
        std::string text;
        bool write;
    };
    const Case cases[] = {
        {"missing", "", false},
        {"an array", R"(["FF0000FF"])", true},
        {"not JSON", "white = FF0000FF", true},
        {"ten megabytes of one unterminated text", "{\"white\": \"" + std::string(10 * 1024 * 1024, 'A'), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Removing a file that does not exist is no error, so the first pass needs no special
        // case.
        fs::remove(applicationColorFilePath());
        if (c.write) {
            writeColorFile(c.text);
        }
        const Color whiteDefault = NamedColors::white;
        const Color panelDefault = GuiColors::dlsPanelBackground;
        // Without this, the message of an earlier case would satisfy the check below.
        log.clear();
        loadApplicationColors();
        EXPECT_TRUE(log.contains("Problem reading colors config: " + applicationColorFilePath()));
        EXPECT_TRUE(sameColor(NamedColors::white, whiteDefault));
        EXPECT_TRUE(sameColor(GuiColors::dlsPanelBackground, panelDefault));
        // A failed load still counts as initialised, with the defaults in place.
        EXPECT_TRUE(colorsInitialized());
    }
}

}  // namespace

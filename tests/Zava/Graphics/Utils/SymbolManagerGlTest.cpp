/*
 * Checks that image files below the resource folder become GL textures that can be looked up by
 * key, and that symbol types map to those images. The tests either use the asset tree made by the
 * build or write a small tree of their own, set it as the resource folder and only then ask for
 * the first instance, which reads the files. A record's texture number tells the outcome: positive
 * when loaded, 0 when the file could not be decoded, -1 when nothing was ever loaded for that key.
 * Both classes are process-wide singletons, so they are torn down after each test to let the next
 * one start with its own folder.
 */
#include "Zava/Graphics/Utils/SymbolManager.h"
#include "Zava/Graphics/Utils/SymbolTypeTable.h"

#include "Zava/Graphics/Utils/ResourceFolder.h"
#include "tests/support/CapturingLogWriter.h"
#include "tests/support/GlTarget.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestPaths.h"

#include <GL/gl.h>
#include <gtest/gtest.h>
#include <stb_image_write.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

class SymbolManagerGlTest : public kivtest::GlTest {
protected:
    // Without this, the next test would get the instances and images of this one. The base
    // teardown runs last, so the singletons are destroyed while the GL fixture is still set up.
    void TearDown() override {
        SymbolTypeTable::destroyInstance();
        SymbolManager::destroyInstance();
        SymbolManager::resetRegistry();
        setResourceFolder("");
        kivtest::GlTest::TearDown();
    }

    /// The asset tree the build generated.
    void useGeneratedTree() {
        // One known file stands for the whole tree, so a build without assets fails here with a
        // clear message instead of with a long list of missing symbols.
        ASSERT_TRUE(std::filesystem::exists(kivtest::binaryDir() + "/Data/Map/SymbolImages/Hail.png"))
            << "the build did not generate the image assets";
        setResourceFolder(kivtest::binaryDir());
    }

    static void writePng(const std::filesystem::path& path, int width, int height) {
        std::filesystem::create_directories(path.parent_path());
        // Four channels, every byte 200. The tests tell these images apart by size, not by colour.
        const std::vector<unsigned char> pixels(static_cast<std::size_t>(width * height) * 4, 200);
        stbi_write_png(path.string().c_str(), width, height, 4, pixels.data(), width * 4);
    }

    // As a member it exists before the test body starts, so it also catches what is logged while
    // the first instance loads its files.
    kivtest::CapturingLogWriter log;
};

TEST_F(SymbolManagerGlTest, EveryNameTheProgramUsesResolvesToALoadedTextureOfTheGeneratedTree) {
    useGeneratedTree();
    SymbolManager& manager = SymbolManager::instance();
    const std::vector<std::string> keys = {
        "Misc/ClearAll.png", "Misc/AlertCircle.png", "Misc/Checkmark.png", "arptNoData.png",
        "metarCircle_clear.png", "metarCircle_few.png", "metarCircle_scattered.png", "metarCircle_broken.png",
        "metarCircle_overcast.png", "Metar/metar_no_edge_broken.png", "Dispatcher/Airplane.png",
        "Dispatcher/state_error_outlined.png", "Legend/Radar-NoCoverage.png", "FileBrowser/Home.png",
        "Ziv/kiv.png", "portrait.png", "WhiteDot.png", "navaid.png", "waypt.png", "FullScreenOn.png"};
    for (const std::string& key : keys) {
        const SymbolImage& image = manager.getSymbol(key);
        EXPECT_GT(image.texture, 0) << key;
        EXPECT_GT(image.width, 0) << key;
        // A positive number alone proves little; glIsTexture confirms that it names a real texture
        // in the current context.
        EXPECT_TRUE(glIsTexture(static_cast<GLuint>(image.texture))) << key;
    }
    const SymbolImage& clearAll = manager.getSymbol("Misc/ClearAll.png");
    EXPECT_EQ(clearAll.width, 32);
    EXPECT_EQ(clearAll.height, 32);
    EXPECT_FALSE(log.contains("File is missing!"));
    EXPECT_FALSE(log.contains("couldn't be loaded"));
}

TEST_F(SymbolManagerGlTest, EverySymbolTypeHasItsImage) {
    useGeneratedTree();
    const auto& symbols = SymbolTypeTable::instance().getSymbols();
    std::vector<int> types;
    for (const auto& [type, symbol] : symbols) {
        types.push_back(type);
        EXPECT_GT(symbol.getTexture(), 0) << type;
        EXPECT_GT(symbol.getPixelWidth(), 0) << type;
    }
    // Order counts in this comparison, so the symbols must come in ascending order of type, with
    // none missing and none extra.
    EXPECT_EQ(types, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 100, 101, 102, 200, 201, 202, 203, 300, 301}));
}

TEST_F(SymbolManagerGlTest, UnknownKeyIsAddedAsNeverLoaded) {
    kivtest::TempDir dir;
    setResourceFolder(dir.path().string());
    SymbolManager& manager = SymbolManager::instance();
    const SymbolImage& image = manager.getSymbol("Misc/Nothing.png");
    EXPECT_EQ(image.width, 0);
    EXPECT_EQ(image.height, 0);
    EXPECT_EQ(image.texture, -1);
    // getSymbol() returns a reference to the stored record, so this write must be visible to the
    // next lookup.
    manager.getSymbol("Misc/Nothing.png").width = 5;
    EXPECT_EQ(manager.getSymbol("Misc/Nothing.png").width, 5);  // the same record
}

TEST_F(SymbolManagerGlTest, BrokenAndStrayFilesAreLoggedOnceAndDrawNothing) {
    kivtest::TempDir dir;
    const auto misc = dir / "Data/GUI/Misc";
    writePng(misc / "a.png", 4, 2);
    // Shares its base name with the valid a.png, which must still load with its own size of 4 x 2.
    kivtest::writeFile(misc / "a.bmp", "not an image");
    kivtest::writeFile(misc / "notes.txt", "text");
    kivtest::writeFile(misc / "broken.png", "not a png");
    setResourceFolder(dir.path().string());

    SymbolManager& manager = SymbolManager::instance();
    EXPECT_GT(manager.getSymbol("Misc/a.png").texture, 0);
    EXPECT_EQ(manager.getSymbol("Misc/a.png").width, 4);
    EXPECT_EQ(manager.getSymbol("Misc/a.png").height, 2);
    // A file that is there but cannot be decoded gets texture 0 and no size, unlike the -1 of a
    // key without an image.
    const SymbolImage& broken = manager.getSymbol("Misc/broken.png");
    EXPECT_EQ(broken.texture, 0);
    EXPECT_EQ(broken.width, 0);
    EXPECT_EQ(manager.getSymbol("Misc/notes.png").texture, -1);

    int missing = 0;
    int unloadable = 0;
    for (const auto& line : log.lines()) {
        // The stray notes.txt is reported under the key notes.png. Comparing with 0 demands that
        // the line starts with this text.
        if (line.text.find("ERROR: SymbolManager::loadAllSymbols(): File is missing!\tMisc/notes.png") == 0) {
            ++missing;
        }
        // The file's path stands in the middle of this message and changes with the temporary
        // folder, so the start and the end are matched separately.
        if (line.text.find("ERROR: SymbolManager::loadAllSymbols()::LoadOpenGLTexture(") == 0 &&
            line.text.find("broken.png):\n\tFile couldn't be loaded.") != std::string::npos) {
            ++unloadable;
        }
    }
    EXPECT_EQ(missing, 1);
    EXPECT_EQ(unloadable, 1);
}

TEST_F(SymbolManagerGlTest, LaterFoldersReplaceImagesOfTheSameName) {
    kivtest::TempDir dir;
    // Both files answer to the key same.png; their different sizes show which one won.
    writePng(dir / "Data/Map/SymbolImages/same.png", 8, 8);
    writePng(dir / "Data/Images/Portrait/same.png", 16, 4);
    setResourceFolder(dir.path().string());
    const SymbolImage& image = SymbolManager::instance().getSymbol("same.png");
    EXPECT_EQ(image.width, 16);
    EXPECT_EQ(image.height, 4);
}

TEST(SymbolTypeTableTest, UnknownTypeIsAddedWithAnEmptyName) {
    SymbolTypeTable& table = SymbolTypeTable::instance();
    EXPECT_EQ(table.getImageName(4), "Hail");
    EXPECT_EQ(table.getImageName(301), "ConradHail");
    EXPECT_EQ(table.getImageName(13), "");
    // The first lookup added a record for type 13, so this one reads that record and must give the
    // same answer.
    EXPECT_EQ(table.getImageName(13), "");
    // This test has no fixture to clean up for it. Left alive, the table would carry the added
    // type 13 into later tests, and the exact list of types checked above would no longer match.
    SymbolTypeTable::destroyInstance();
}

}  // namespace

/*
 * Provides the fixture that the symbol drawing tests derive from. It builds a temporary resource
 * tree out of links, points the resource folder and the map projection at its own members, and
 * undoes both the projection and the shared caches after each test. The projection maps longitude
 * to x and latitude to y, so tests can state expected pixels as plain sums.
 */
#pragma once

#include "Zava/Graphics/Drawer/FontCache.h"
#include "Zava/Graphics/Drawer/FrameTexture.h"
#include "Zava/Graphics/Drawer/Symbols/MapProjection.h"
#include "Zava/Graphics/Drawer/Symbols/MetarSymbol.h"
#include "Zava/Graphics/Drawer/Symbols/WindBarb.h"
#include "Zava/Graphics/Drawer/TextRenderer.h"
#include "Zava/Graphics/Drawer/WindBarbTexture.h"
#include "Zava/Graphics/Drawer/IconTextures.h"
#include "Zava/Graphics/Utils/ResourceFolder.h"
#include "Zava/Graphics/Utils/SymbolManager.h"
#include "Zava/Graphics/Utils/SymbolTypeTable.h"
#include "tests/Zava/Graphics/Drawer/DrawingGlTest.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestPaths.h"

#include <GL/gl.h>

#include <filesystem>

/// An installation tree of the source tree's shaders with the generated fonts and pictures.
class SymbolResourceTree {
public:
    SymbolResourceTree() {
        namespace fs = std::filesystem;
        const fs::path built = fs::path(kivtest::binaryDir()) / "Data";
        const fs::path data = folder.path() / "Data";
        fs::create_directories(data / "Map");
        // Shaders come from the source tree, the other folders from the build tree. Data/Map has
        // to be a real directory because it holds links to both.
        fs::create_directory_symlink(fs::path(kivtest::sourceDir()) / "Data" / "Map" / "Shaders", data / "Map" / "Shaders");
        fs::create_directory_symlink(built / "Map" / "SymbolImages", data / "Map" / "SymbolImages");
        fs::create_directory_symlink(built / "GUI", data / "GUI");
        fs::create_directory_symlink(built / "fonts", data / "fonts");
    }
    std::string root() const { return folder.path().string(); }

private:
    kivtest::TempDir folder;
};

/// A headless target with shaders, fonts, the symbol registry and a fixed map
/// projection (one pixel per degree around (0, 0) at the target's centre); every
/// process-wide cache that holds textures or fonts is dropped with the context.
class SymbolGlTest : public DrawingGlTest {
protected:
    explicit SymbolGlTest(int width = 128, int height = 128)
        : DrawingGlTest(width, height), projection(0, 0, width / 2.0, height / 2.0, 1.0) {}

    void SetUp() override {
        DrawingGlTest::SetUp();
        // GoogleTest still calls TearDown after a skip, so the releases there must also cope with
        // nothing having been set up.
        if (IsSkipped()) {
            return;
        }
        // The root is set before the icon textures are initialised, so that pictures are looked up
        // in the temporary tree.
        setResourceFolder(tree.root());
        Zava::setMapProjection(&projection);
        initIconTextures();
        state->setBlendMode(1);
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT);
    }

    void TearDown() override {
        // The projection is a member of this fixture, so the global pointer must be cleared before
        // the fixture is destroyed.
        Zava::setMapProjection(nullptr);
        Zava::WindBarb::resetBarbTable();
        Zava::MetarSymbol::resetLabelFont();
        releaseWindBarbTextures();
        releaseIconTextures();
        releaseFrameTextures();
        TextRenderer::destroyInstance();
        releaseFonts();
        SymbolTypeTable::destroyInstance();
        SymbolManager::destroyInstance();
        SymbolManager::resetRegistry();
        DrawingGlTest::TearDown();
    }

    SymbolResourceTree tree;
    Zava::FixedMapProjection projection;
};

/*
 * Gives each GUI test a fresh set of the process-wide objects that the drawing and GUI code share.
 * SetUp first lets GlTest prepare, then clears what an earlier test left and installs this
 * fixture's GlState, display, clipboard and delegate; TearDown clears them again before GlTest
 * ends. Other test code can add its own clean-up through addResetHook, and makeManager and
 * drawFrame then give a test a window manager and its frames.
 */
#include "tests/support/gui/GuiTest.h"

#include "Zava/Graphics/Drawer/FontCache.h"
#include "Zava/Graphics/Drawer/FrameTexture.h"
#include "Zava/Graphics/Drawer/GlState.h"
#include "Zava/Graphics/Drawer/IconTextures.h"
#include "Zava/Graphics/Drawer/NamedColors.h"
#include "Zava/Graphics/Drawer/Symbols/MapProjection.h"
#include "Zava/Graphics/Drawer/Symbols/MetarSymbol.h"
#include "Zava/Graphics/Drawer/Symbols/WindBarb.h"
#include "Zava/Graphics/Drawer/TextRenderer.h"
#include "Zava/Graphics/GUI/Components/CheckBox.h"
#include "Zava/Graphics/GUI/Components/GuiPalette.h"
#include "Zava/Graphics/GUI/Components/Keyboard.h"
#include "Zava/Graphics/GUI/Components/WindowManager.h"
#include "Zava/Graphics/Utils/ResourceFolder.h"
#include "Zava/Graphics/Utils/SymbolManager.h"
#include "Zava/Graphics/Utils/SymbolTypeTable.h"
#include "Zava/Map/Base/RedrawDemand.h"
#include "Zava/Zava_Main/interfaces/ApplicationDelegate.h"
#include "Zava/Zava_Main/interfaces/ApplicationMode.h"
#include "Zava/Zava_Main/interfaces/UsageEventTracker.h"
#include "framework/display/DisplayScale.h"
#include "tests/support/TestPaths.h"

#include <vector>

namespace kivtest {

namespace {

// The list lives inside a function so that it exists at the first call, even one made while
// another file's globals are being initialised.
std::vector<void (*)()>& resetHooks() {
    static std::vector<void (*)()> hooks;
    return hooks;
}

}  // namespace

// A hook stays for the rest of the process and runs at both ends of each test that is not skipped,
// so it must bear being called repeatedly.
void GuiTest::addResetHook(void (*reset)()) {
    resetHooks().push_back(reset);
}

GuiTest::GuiTest(int width, int height) : GlTest(width, height), mWidth(width), mHeight(height) {}

GuiTest::~GuiTest() = default;

void GuiTest::resetProcessWideState() {
    RedrawDemand::destroyInstance();
    DisplayScale::destroyInstance();
    ApplicationDelegate::setInstance(nullptr);
    UsageEventTracker::destroyInstance();
    setApplicationModeText("");
    // The colours as at program start, and the check boxes' style built from them again.
    initColors({});
    initGuiColors({});
    // After both colour calls, since the style is built from those colours.
    Gui::CheckBox::resetSharedStyle();
    for (void (*reset)() : resetHooks()) {
        reset();
    }
    // Fonts, text textures, frames, icons and symbols belong to one OpenGL context.
    Zava::setMapProjection(nullptr);
    Zava::WindBarb::resetBarbTable();
    Zava::MetarSymbol::resetLabelFont();
    SymbolTypeTable::destroyInstance();
    SymbolManager::destroyInstance();
    SymbolManager::resetRegistry();
    TextRenderer::destroyInstance();
    releaseFonts();
    releaseIconTextures();
    releaseFrameTextures();
    // Only the pointer is cleared here; the object belongs to the fixture's state member, which
    // TearDown frees afterwards.
    glState = nullptr;
    setResourceFolder("");
}

void GuiTest::SetUp() {
    GlTest::SetUp();
    // GlTest may have skipped the test, and then nothing here is installed.
    if (IsSkipped()) {
        return;
    }
    // Before the installing below, because the reset also clears the resource folder, glState and
    // the delegate.
    resetProcessWideState();
    setResourceFolder(binaryDir());
    state = std::make_unique<GlState>();
    glState = state.get();
    DisplayScale::getInstance().setDisplayDevice(&display);
    delegate.setDisplayDevice(&display);
    delegate.setClipboardManager(&clipboard);
    ApplicationDelegate::setInstance(&delegate);
    usageEvents = std::make_unique<RecordingUsageEvents>();
}

void GuiTest::TearDown() {
    usageEvents.reset();
    // While GlTest's set-up still stands, as fonts and textures are released here, and before
    // state goes, so that glState never points to a freed object.
    resetProcessWideState();
    state.reset();
    GlTest::TearDown();
}

std::unique_ptr<Gui::WindowManager> GuiTest::makeManager() {
    auto manager = std::make_unique<Gui::WindowManager>(&GuiTest::makeKeyboardWithoutKeys);
    // The manager gets the size the fixture was constructed with, so test coordinates run within
    // mWidth by mHeight.
    manager->screenResized(mWidth, mHeight);
    return manager;
}

std::unique_ptr<Gui::Keyboard> GuiTest::makeKeyboardWithoutKeys() {
    return std::make_unique<Gui::Keyboard>();
}

void GuiTest::drawFrame(Gui::WindowManager& manager, double seconds) {
    // The update comes first, so the frame drawn shows the state after the given seconds.
    manager.update(seconds);
    manager.draw();
}

}  // namespace kivtest

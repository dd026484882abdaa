/*
 * Hosts the profile in a panel of fixed height and translates between the two. Size changes are
 * reduced to a new width, and pointer positions are turned into panel coordinates before the
 * profile gets them. Each frame the profile is updated before the panel, and drawing puts the
 * profile first and the border over it. The hide tab does not slide the panel itself: its press
 * goes to the application delegate. A missing profile is tolerated throughout.
 */
#include "screens/map/VerticalProfileWindow.h"

#include "Zava/Graphics/Drawer/GlState.h"
#include "Zava/Graphics/Drawer/IconTextures.h"
#include "Zava/Graphics/Drawer/MmToPx.h"
#include "Zava/Graphics/Drawer/NamedColors.h"
#include "Zava/Graphics/Drawer/Symbols/GuiColors.h"
#include "Zava/Graphics/GUI/Components/PointerEvent.h"
#include "Zava/Graphics/GUI/Components/WindowManager.h"
#include "Zava/Graphics/Utils/SymbolManager.h"
#include "Zava/Map/Profile/VerticalProfileManager.h"
#include "Zava/Zava_Main/interfaces/ApplicationDelegate.h"
#include "framework/logger/LogModules.h"
#include "framework/logger/Logger.h"
#include "screens/map/FlightLevelSelector.h"
#include "screens/map/ZavaWindowManager.h"

namespace Gui {

namespace {

using zuz::modules::DRAW;
constexpr double TAB_BUTTON_MM = 8.18;
constexpr double TAB_EXTRA_WIDTH_MM = 2.0;
constexpr double TAB_EXTRA_HEIGHT_MM = 1.0;
constexpr int PROFILE_BUTTON = 1;

// Returns 0 when the symbol has no positive texture number, so a negative one does not wrap into a
// huge unsigned value.
unsigned int hideTabIcon() {
    const int texture = SymbolManager::instance().getSymbol("downHide.png").texture;
    return texture > 0 ? static_cast<unsigned int>(texture) : 0U;
}

}  // namespace

// The height is set before mPreferredHeight copies it. The closing show() runs this class's
// version, since virtual calls in a constructor do not reach further derived classes.
VerticalProfileWindow::VerticalProfileWindow(VerticalProfileManager* profile)
    : mProfile(profile), mHideButton(0, [this] { requestHide(); }) {
    mFrame.setColors(NamedColors::transparent, GuiColors::dlsPanelBorder);
    mFrame.setRoundedCorners(false);
    mHideButton.setFlip(true, false);
    mHideButton.setRoundCorners(false);
    mHideButton.setDragDirection(DragButton::DOWN);
    setClickMode(CLICK_MODE_PATH);
    setClickTolerance(CLICK_TOLERANCE_MM);
    addChild(&mHideButton);
    FlickWindow::setSize(mWidth, mmToPx(HEIGHT_MM));
    mPreferredHeight = mHeight;
    show();
}

std::string VerticalProfileWindow::className() const {
    return "VerticalProfileWindow";
}

VerticalProfileWindow::~VerticalProfileWindow() = default;

// The height argument is ignored, so a caller can change only the width.
void VerticalProfileWindow::setSize(int width, int) {
    FlickWindow::setSize(width, mmToPx(HEIGHT_MM));
}

void VerticalProfileWindow::setHeight(int) {
    FlickWindow::setHeight(mmToPx(HEIGHT_MM));
}

// The 0 is a dummy: setHeight() ignores it and converts the millimetres again. The preferred
// height is copied afterwards, or it would keep the pixels of the old scale.
void VerticalProfileWindow::rescale() {
    FlickWindow::rescale();
    setHeight(0);
    mPreferredHeight = mHeight;
}

void VerticalProfileWindow::screenResized(int width, int height) {
    FlickWindow::screenResized(width, height);
    markLayoutDirty();
    if (mProfile != nullptr) {
        mProfile->initLayout();
    }
}

void VerticalProfileWindow::update(double seconds) {
    if (mProfile != nullptr) {
        mProfile->update(seconds);
    }
    FlickWindow::update(seconds);
}

// Screen positions become panel positions: with the panel's left at 10 and its bottom at 60, a
// pointer at 210, 100 reaches the profile as 200, 40.
void VerticalProfileWindow::pointerDown(const PointerEvent& event) {
    if (mProfile != nullptr) {
        mProfile->beginDrag(static_cast<float>(event.x - left()), static_cast<float>(event.y - bottom()));
    }
}

void VerticalProfileWindow::mouseDown(PointerEvent& event) {
    FlickWindow::mouseDown(event);
    // Read after the base has handled the press; a press outside stays unhandled here and can go
    // on to other windows.
    if (mPressedInside) {
        pointerDown(event);
        event.handled = true;
    }
}

void VerticalProfileWindow::mouseDrag(PointerEvent& event) {
    // The base goes first, so that the drag axis asked for below takes this movement into account.
    FlickWindow::mouseDrag(event);
    if (!mPressedInside) {
        return;
    }
    // A vertical drag moves the panel, so the profile sees the pointer held on the press column.
    const int x = getDragAxis() == 2 ? mPressX : event.x;
    if (mProfile != nullptr) {
        mProfile->drag(static_cast<float>(x - left()), static_cast<float>(event.y - bottom()));
    }
    event.handled = true;
}

void VerticalProfileWindow::onClick(PointerEvent& event) {
    pointerDown(event);
    event.handled = true;
}

void VerticalProfileWindow::show() {
    FlickWindow::show();
    ZUZ_LOG(zuz::LOG_DEBG, DRAW, "VerticalProfileWindow shown.");
}

void VerticalProfileWindow::hide() {
    FlickWindow::hide();
    ZUZ_LOG(zuz::LOG_DEBG, DRAW, "VerticalProfileWindow hidden.");
}

void VerticalProfileWindow::setTabOffset(int pixels) {
    mTabOffset = pixels;
    markLayoutDirty();
}

void VerticalProfileWindow::setTabEnabled(bool enabled) {
    mHideButton.setEnabled(enabled);
}

// Focus is dropped before the delegate hears of the press. Without a delegate the panel stays as
// it is.
void VerticalProfileWindow::requestHide() {
    if (WindowManager* manager = getWindowManager()) {
        manager->setFocus(nullptr);
    }
    if (ApplicationDelegate* delegate = ApplicationDelegate::getInstance()) {
        delegate->CheckButtonPressed(PROFILE_BUTTON, true);
    }
}

void VerticalProfileWindow::onClosed() {
    mHideButton.setDragDirection(DragButton::DOWN);
    FlickWindow::onClosed();
}

void VerticalProfileWindow::onOpened() {
    // The open panel hides with a drag of its tab towards the time bar.
    mHideButton.setDragDirection(DragButton::DOWN);
    FlickWindow::onOpened();
}

int VerticalProfileWindow::layout() {
    const int preferred = FlickWindow::layout();
    const int tabWidth = mmToPx(TAB_BUTTON_MM) + mmToPx(TAB_EXTRA_WIDTH_MM);
    const int tabHeight = mmToPx(TAB_BUTTON_MM) / 2 + mmToPx(TAB_EXTRA_HEIGHT_MM);
    mHideButton.setSize(tabWidth, tabHeight);
    // The tab is centred: in a panel 1000 wide, a tab 41 wide starts at 500 - 20 = 480. A new tab
    // offset shows only after this runs, which is why setTabOffset() marks the layout dirty.
    mHideButton.setPosition(mWidth / 2 - tabWidth / 2, tabHeight + mTabOffset);
    return preferred;
}

void VerticalProfileWindow::drawSelf() {
    // Only the fully closed state skips drawing; in other states the tab and the profile are both
    // drawn.
    if (getFlickState() == CLOSED) {
        mHideButton.setVisibleFlag(false);
        return;
    }
    mHideButton.setVisibleFlag(true);
    mHideButton.setIcon(hideTabIcon());
    if (mProfile != nullptr) {
        // Stays false under a window manager of another type, or none, because the cast then gives
        // null.
        bool levelsShown = false;
        if (auto* manager = dynamic_cast<ZavaWindowManager*>(getWindowManager())) {
            levelsShown = manager->getFlightLevelSelector().isVisible();
        }
        mProfile->draw(levelsShown);
    }
    // The GUI shader is selected again after the profile has drawn and before the frame needs it.
    if (glState != nullptr) {
        glState->useGuiShader();
    }
    const unsigned int white = getWhiteTexture();
    mFrame.setTextures(white, white);
    mFrame.setPosition(0, 0);
    mFrame.setSize(mWidth, mHeight);
    mFrame.draw();
}

}  // namespace Gui

/*
 * Shows a navaid or waypoint in a floating window tied to a map position, with a title line above
 * the content. initialize fills in title, anchor and content, lays the window out and then shows
 * it. mMutex guards the title and layout values that initialize writes against drawSelf and
 * getTitle.
 */
#include "screens/floating/AiracFloatingWindow.h"

#include "Zava/Graphics/Drawer/IconTextures.h"
#include "Zava/Graphics/Drawer/MmToPx.h"
#include "Zava/Graphics/Drawer/Symbols/GuiColors.h"
#include "Zava/Zava_Main/interfaces/UsageEventTracker.h"
#include "framework/exceptions/LoggedException.h"
#include "framework/logger/LogModules.h"
#include "framework/logger/Logger.h"

#include <algorithm>
#include <utility>

namespace Gui {

namespace {
using zuz::modules::DRAW;
constexpr double TITLE_HEIGHT_MM = 4.43;
constexpr double ANCHOR_DISTANCE_MM = 2.8;
}  // namespace

AiracFloatingWindow::AiracFloatingWindow() {
    mTitleStyle = getTextStyle();
    mTitleStyle.setColor(GuiColors::dlsText);
    // Named with its class because a virtual call in a constructor does not reach further
    // overrides anyway. It sets the title font height and pointer length before the first layout.
    AiracFloatingWindow::rescale();
    addChild(&mContent);
}

AiracFloatingWindow::~AiracFloatingWindow() = default;

std::string AiracFloatingWindow::className() const {
    return "AiracFloatingWindow";
}

void AiracFloatingWindow::rescale() {
    FloatingWindow::rescale();
    setPointerLength(mmToPx(ANCHOR_DISTANCE_MM));
    mTitleStyle.setFontHeightMm(TITLE_HEIGHT_MM);
}

void AiracFloatingWindow::show() {
    FloatingWindow::show();
    ZUZ_LOG(zuz::LOG_DEBG, DRAW, "AiracFloatingWindow shown.");
}

void AiracFloatingWindow::hide() {
    Window::hide();
    ZUZ_LOG(zuz::LOG_DEBG, DRAW, "AiracFloatingWindow hidden.");
}

void AiracFloatingWindow::setCloseCallback(std::function<void()> callback) {
    mCloseCallback = std::move(callback);
    setCloseAction(mCloseCallback);
}

std::string AiracFloatingWindow::getTitle() const {
    // The title is copied out under the lock, so the caller's string is unaffected by a later
    // initialize.
    const std::lock_guard<std::mutex> lock(mMutex);
    return mTitle;
}

void AiracFloatingWindow::initialize(const std::string& identifier, const LatLon& position,
                                     ApplicationDelegate::NavPointType type) {
    ZUZ_LOG(zuz::LOG_DEBG, DRAW,
            "AiracFloatingWindow::initialize: lat: " << position.latitude << ", lon: " << position.longitude);
    {
        // The block ends before show() because std::mutex is not recursive: a call made under the
        // lock that led to getTitle or drawSelf would block itself.
        const std::lock_guard<std::mutex> lock(mMutex);
        rescale();
        setAnchor(position.latitude, position.longitude);
        // This is the geographic position; the content's place inside the window is set in layout.
        mContent.setPosition(position);
        std::string usage;
        switch (type) {
        case ApplicationDelegate::NavPointType::Navaid:
            mTitle = identifier + " - NAVAID";
            usage = "navaid window enabled";
            break;
        case ApplicationDelegate::NavPointType::Waypoint:
            mTitle = identifier + " - WAYPOINT";
            usage = "waypoint window enabled";
            break;
        default:
            // Other types end here, before layout and show; unwinding releases the lock.
            throw LoggedException("AiracFloatingWindow: unexpected NavPointType");
        }
        UsageEventTracker::getInstance().trackPopupWindow(usage);
        markLayoutDirty();
        layoutIfDirty();
    }
    show();
}

// Takes no lock of its own, since initialize asks for the layout while holding mMutex.
int AiracFloatingWindow::layout() {
    FloatingWindow::layout();
    // The content is laid out first because its width and height decide the window's size.
    mContent.layout();
    const int margin = getMargin();
    const int lineHeight = mTitleStyle.getLineHeight();
    const int titleWidth = mTitleStyle.getTextWidth(mTitle) + 2 * margin;
    // The wider of content and title wins: with content 120 by 80, a title text of 100, a line
    // height of 20 and a margin of 5, the window becomes 120 by 110.
    setSize(std::max(mContent.width(), titleWidth), lineHeight + mContent.height() + 2 * margin);
    // Done after the resize and before the pointer is built, as both depend on the final size.
    reposition(false);
    mTitleX = margin;
    mTitleY = -lineHeight - margin;
    // Y runs negative downwards: in the same example the content starts at -30 and ends at -110,
    // exactly the window's lower edge.
    mContent.setPosition(0, -lineHeight - 2 * margin);
    buildPointer();
    return 0;
}

void AiracFloatingWindow::drawSelf() {
    const std::lock_guard<std::mutex> lock(mMutex);
    const unsigned int white = getWhiteTexture();
    mFrame.setTextures(white, white);
    mFrame.draw();
    drawPointer();
    mTitleStyle.print(mTitle, mTitleX, mTitleY);
}

}  // namespace Gui

/*
 * Covers the parent with a black rectangle and draws one picture centred on it. layout takes the
 * size from the parent; drawSelf fetches the picture at first use and asks placePicture where it
 * goes. Window coordinates have y = 0 at the top edge and negative values below it. show and hide
 * add a debug log line to what the base does.
 */
#include "screens/startup/UnsupportedResolutionWindow.h"

#include "Zava/Graphics/Drawer/NamedColors.h"
#include "Zava/Graphics/Utils/SymbolManager.h"
#include "framework/logger/LogModules.h"
#include "framework/logger/Logger.h"

#include <cmath>

namespace Gui {

namespace {

using zuz::modules::DRAW;

constexpr double TEXT_HEIGHT_MM = 8.86;

}  // namespace

UnsupportedResolutionWindow::UnsupportedResolutionWindow() {
    mCover.setColor(NamedColors::black);
    mCover.setFilled(true);
    mCover.setRoundedCorners(false);
    // Stays hidden until it is shown explicitly.
    mVisible = false;
}

UnsupportedResolutionWindow::~UnsupportedResolutionWindow() = default;

std::string UnsupportedResolutionWindow::className() const {
    return "UnsupportedResolutionWindow";
}

void UnsupportedResolutionWindow::show() {
    Window::show();
    ZUZ_LOG(zuz::LOG_DEBG, DRAW, "UnsupportedResolutionWindow shown.");
}

void UnsupportedResolutionWindow::hide() {
    Window::hide();
    ZUZ_LOG(zuz::LOG_DEBG, DRAW, "UnsupportedResolutionWindow hidden.");
}

UnsupportedResolutionWindow::Placement UnsupportedResolutionWindow::placePicture(int screenWidth, int screenHeight,
                                                                                 int width, int height) {
    Placement placement{0, 0, width, height};
    // A screen 600 wide is too narrow for a picture of 800 x 400, so the width becomes 500 and the
    // height 400 * 500 / 800 = 250. The test for a positive width also keeps the division from
    // meeting zero.
    if (width > 0 && screenWidth < width + SIDE_ROOM) {
        placement.width = screenWidth - SIDE_ROOM;
        placement.height = static_cast<int>(std::lround(static_cast<double>(height) * placement.width / width));
    }
    placement.x = screenWidth / 2 - placement.width / 2;
    // Top edge of the picture: on a screen 1000 high a picture of 250 starts at -500 + 125 = -375.
    placement.y = -screenHeight / 2 + placement.height / 2;
    return placement;
}

void UnsupportedResolutionWindow::drawSelf() {
    mCover.draw();
    // The initial -1 means not fetched yet. A texture of 0 is kept and not asked for again, which
    // leaves the cover without a picture.
    if (mTexture < 0) {
        const SymbolImage& image = SymbolManager::instance().getSymbol(PICTURE);
        mTexture = image.texture;
        mPictureWidth = image.width;
        mPictureHeight = image.height;
    }
    if (mTexture <= 0) {
        return;
    }
    const Placement p = placePicture(mWidth, mHeight, mPictureWidth, mPictureHeight);
    // Image rows run downwards: drawn upwards from the lower edge.
    drawFilledRect(static_cast<unsigned int>(mTexture), p.x, p.y - p.height, p.width, -p.height, NamedColors::white);
}

int UnsupportedResolutionWindow::layout() {
    if (const WindowCollection* parent = getParent()) {
        setSize(parent->width(), parent->height());
        // y runs upwards in the parent, so its full height is where the top edge belongs.
        setPosition(0, parent->height());
    }
    const int preferred = Window::layout();
    mCover.setPosition(0, 0);
    mCover.setSize(mWidth, mHeight);
    mTextStyle.setFontHeightMm(TEXT_HEIGHT_MM);
    return preferred;
}

}  // namespace Gui

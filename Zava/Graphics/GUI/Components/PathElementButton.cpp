/*
 * Draws the chevron-shaped elements of a path bar: a shared base for shape, edges and click, one
 * kind with a home icon and one with text. rescale derives the arrow measures from the bar height,
 * preferredWidth builds on them, and layout fetches the textures for the height and shortens the
 * text to the width given. The background is painted as part of pushTransform, ahead of the
 * content; the edges wait for a separate drawEdges call from the owner.
 */
#include "Zava/Graphics/GUI/Components/PathElementButton.h"

#include "Zava/Graphics/Drawer/IconTextures.h"
#include "Zava/Graphics/Drawer/MmToPx.h"
#include "Zava/Graphics/Drawer/RoundedRect.h"
#include "Zava/Graphics/Drawer/Symbols/GuiColors.h"
#include "Zava/Graphics/Utils/SymbolManager.h"
#include "Zava/Zava_Main/interfaces/TextEncoding.h"

#include <algorithm>

namespace Gui {

namespace {

constexpr double BAR_HEIGHT_MM = 8.18;
constexpr double HOME_WIDTH_MM = 10.0;
constexpr std::size_t MIN_KEPT_CHARACTERS = 5;

}  // namespace

PathElementButton::PathElementButton() {
    PathElementButton::rescale();
}

std::string PathElementButton::className() const {
    return "PathElementButton";
}

PathElementButton::~PathElementButton() = default;

void PathElementButton::rescale() {
    MouseOverWindow::rescale();
    // Rounded to the nearest pixel: a bar 40 pixels high gives an arrow of 12 and 36 pixels of
    // extra width around the text.
    mArrowWidth = static_cast<int>(mmToPx(BAR_HEIGHT_MM) * 0.3 + 0.5);
    mExtraWidth = 3 * mArrowWidth;
    markLayoutDirty();
}

void PathElementButton::onClick([[maybe_unused]] PointerEvent& event) {
    if (mOnClick) {
        mOnClick();
    }
}

int PathElementButton::layout() {
    if (mHeight > 0) {
        mNotchTexture = getPathNotchIcon(mHeight);
        mPointTexture = getPathArrowIcon(mHeight);
        mEdgeTexture = getPathEdgeIcon(mHeight);
        mBoldEdgeTexture = getPathEdgeBoldIcon(mHeight);
    }
    return MouseOverWindow::layout();
}

const Color& PathElementButton::textColour() const {
    return mCurrent ? GuiColors::dlsBlue : GuiColors::dlsTextAction;
}

void PathElementButton::pushTransform() {
    MouseOverWindow::pushTransform();
    const Color& background = GuiColors::pathBarBackground;
    // Notch and point each straddle an end of the element. At width 100 and arrow width 12 the
    // notch covers -6 to 6, the body 6 to 94 and the point 94 to 106, just where the next element
    // has its notch, so neighbours interlock.
    const int half = mArrowWidth / 2;
    // Rectangles hang down from their y; the element spans 0 to -height.
    if (!mIsFirst && mNotchTexture != 0) {
        drawFilledRect(mNotchTexture, -half, 0, mArrowWidth, mHeight, background);
    }
    const int start = mIsFirst ? 1 : half;
    drawFilledRect(getWhiteTexture(), start, 0, std::max(0, mWidth - half - start), mHeight, background);
    if (mPointTexture != 0) {
        drawFilledRect(mPointTexture, mWidth - half, 0, mArrowWidth, mHeight, background);
    }
}

void PathElementButton::drawEdges(bool bold, const Color& colour) const {
    const unsigned int texture = bold ? mBoldEdgeTexture : mEdgeTexture;
    if (texture == 0) {
        return;
    }
    const int half = mArrowWidth / 2;
    // Called outside the element's own transform, so its position in the parent is added here.
    const Point position = getPosition();
    if (!mIsFirst) {
        drawFilledRect(texture, position.x - half, position.y, mArrowWidth, mHeight, colour);
    }
    drawFilledRect(texture, position.x + mWidth - half, position.y, mArrowWidth, mHeight, colour);
}

HomePathElementButton::HomePathElementButton() {
    mIsFirst = true;
    mIcon = SymbolManager::instance().getSymbol("FileBrowser/Home.png").texture;
}

std::string HomePathElementButton::className() const {
    return "HomePathElementButton";
}

int HomePathElementButton::preferredWidth() const {
    return mmToPx(HOME_WIDTH_MM);
}

void HomePathElementButton::drawSelf() {
    if (mIcon <= 0) {
        return;
    }
    const int size = static_cast<int>(0.7 * mHeight + 0.5);
    // The negative height makes the icon run upwards from its lower edge: at height 40 the size is
    // 28, from -34 up to -6, centred in the bar.
    drawFilledRect(static_cast<unsigned int>(mIcon), (mWidth - size) / 2, -(mHeight + size) / 2, size, -size,
                   textColour());
}

// The converted text is made from mName, not from the moved-from parameter, so mName must be
// declared first. One byte per character lets elide cut anywhere.
TextPathElementButton::TextPathElementButton(std::string name)
    : mName(std::move(name)), mShownName(utf8ToLatin1(mName)) {}

std::string TextPathElementButton::className() const {
    return "TextPathElementButton";
}

std::string TextPathElementButton::elide(const std::string& text, const TextStyle& style, int width) {
    // A text exactly as wide as the room fits: the element is sized to just that.
    if (style.getTextWidth(text) <= width) {
        return text;
    }
    const int room = width - style.getTextWidth("...");
    // At 10 pixels a character and 30 for the dots, "Photographs" in a width of 90 has room for
    // 60; six characters are not below that, so it becomes "Photo...". In narrower widths the
    // minimum of five still holds, even if the result is then too wide.
    std::size_t keep = 0;
    while (keep < text.size() && style.getTextWidth(text.substr(0, keep + 1)) < room) {
        ++keep;
    }
    keep = std::max(keep, std::min(MIN_KEPT_CHARACTERS, text.size()));
    return text.substr(0, keep) + "...";
}

int TextPathElementButton::preferredWidth() const {
    return std::min(mTextStyle.getTextWidth(mShownName) + mExtraWidth, mmToPx(MAX_WIDTH_MM));
}

int TextPathElementButton::layout() {
    const int preferred = PathElementButton::layout();
    mShownText = elide(mShownName, mTextStyle, mWidth - mExtraWidth);
    mShownWidth = mTextStyle.getTextWidth(mShownText);
    return preferred;
}

void TextPathElementButton::drawSelf() {
    mTextStyle.setColor(textColour());
    const int lineHeight = mTextStyle.getLineHeight();
    // Centres the text between the notch's inner end and the right end: at width 100, half arrow 6
    // and text 52 it starts at 27 and ends at 79.
    mTextStyle.print(mShownText, (mArrowWidth / 2 + mWidth - mShownWidth) / 2, -(lineHeight + mHeight) / 2);
}

}  // namespace Gui

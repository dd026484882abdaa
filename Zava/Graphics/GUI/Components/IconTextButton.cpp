/*
 * Places a square icon and a line of text inside a button and draws both in the current state's
 * text colour. Layout turns the style's millimetres into pixels and stores the positions; drawing
 * only reads them, so a new size shows after the next layout. The y coordinates are 0 at the top
 * edge and negative below it.
 */
#include "Zava/Graphics/GUI/Components/IconTextButton.h"

#include "Zava/Graphics/Drawer/MmToPx.h"
#include "Zava/Graphics/Drawer/RoundedRect.h"
#include "framework/logger/LogModules.h"
#include "framework/logger/Logger.h"

#include <algorithm>

namespace Gui {

namespace {
using zuz::modules::DRAW;
}  // namespace

IconTextButton::IconTextButton(const std::string& text, const IconTextButtonStyle& style, unsigned int icon,
                               std::function<void()> onClick)
    : ButtonBase(std::move(onClick)), mStyle(style), mIcon(icon), mText(text) {
    // Also here, not only in rescale, so that owners measure with the right font before the first draw.
    mTextStyle.setFontHeightMm(mStyle.size);
}

IconTextButton::IconTextButton(const std::string& text, const IconTextButtonStyle& style, IconProvider iconProvider,
                               std::function<void()> onClick)
    : IconTextButton(text, style, 0u, std::move(onClick)) {
    mIconProvider = std::move(iconProvider);
}

std::string IconTextButton::className() const {
    return "IconTextButton";
}

void IconTextButton::rescale() {
    ButtonBase::rescale();
    mTextStyle.setFontHeightMm(mStyle.size);
}

int IconTextButton::layout() {
    const int preferred = ButtonBase::layout();
    const int m = mmToPx(mStyle.margin);
    const int g = mmToPx(mStyle.gap);
    const int tw = mTextStyle.getTextWidth(mText);
    const int lh = mTextStyle.getLineHeight();
    const int w = mWidth;
    const int h = mHeight;
    int s = 0;
    switch (mStyle.alignment) {
        case IconTextButtonStyle::TEXT_ABOVE_ICON:
            // The icon takes the height left over by the text. With h = 100, m = 5, lh = 20 and g
            // = 5 the edge is 65: text down to -25, icon from -30 to -95.
            s = h - 2 * m - lh - g;
            mIconX = (w - s) / 2;
            mIconY = -(m + lh + g);
            mTextX = (w - tw) / 2;
            mTextY = -(m + lh);
            break;
        case IconTextButtonStyle::ICON_ABOVE_TEXT:
            s = h - 2 * m - lh - g;
            mIconX = (w - s) / 2;
            mIconY = -m;
            mTextX = (w - tw) / 2;
            mTextY = m - h;
            break;
        case IconTextButtonStyle::ICON_RIGHT:
            s = h - 2 * m;
            mIconX = w - s - m;
            mIconY = -m;
            // Worked from the right edge: w = 200, s = 30, tw = 60, g = 4 and m = 5 put the text
            // at 101 to 161 and the icon at 165.
            mTextX = w - s - tw - g - m;
            mTextY = -((h + lh) / 2);
            break;
        case IconTextButtonStyle::ICON_LEFT:
        default:
            s = h - 2 * m;
            mIconX = m;
            mIconY = -m;
            mTextX = m + s + g;
            // Centres the line: h = 40 and lh = 20 give a lower edge of -30, so the line spans -10
            // to -30.
            mTextY = -((h + lh) / 2);
            break;
    }
    mIconWidth = s;
    mIconHeight = s;
    if (s <= 0) {
        ZUZ_LOG(zuz::LOG_WARN, DRAW, "IconButtonText: icon can not fit properly!");
    }
    return preferred;
}

void IconTextButton::drawSelf() {
    const ButtonStyle::State& state = getCurrentState();
    // The provider is called at each draw with the edge from the last layout, even when that edge
    // is not positive.
    const unsigned int texture = mIconProvider ? mIconProvider(mIconHeight) : mIcon;
    // No icon, or no room for one: a non-positive edge would mirror the square out of its place.
    if (texture != 0 && mIconHeight > 0) {
        const int s = mIconHeight;
        drawFilledRect(texture, mIconX, mStyle.flipIcon ? mIconY - s : mIconY, s, mStyle.flipIcon ? -s : s, state.text);
    }
    mTextStyle.setColor(state.text);
    mTextStyle.print(mText, mTextX, mTextY);
}

int IconTextButton::getPreferredWidth() const {
    const int tw = mTextStyle.getTextWidth(mText);
    if (mStyle.alignment == IconTextButtonStyle::ICON_LEFT || mStyle.alignment == IconTextButtonStyle::ICON_RIGHT) {
        // The margins cancel out: margin, icon edge (height minus two margins), gap, text and
        // margin add up to text plus height plus gap.
        return tw + mHeight + mmToPx(mStyle.gap);
    }
    return std::max(tw, mHeight - 2 * mmToPx(mStyle.margin) - mmToPx(mStyle.gap) - mTextStyle.getLineHeight());
}

}  // namespace Gui

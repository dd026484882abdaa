/*
 * Splits a text into lines, lays their glyphs out centred and draws them in the colour of the
 * button's current state. setText only marks the layout dirty; layout rebuilds the glyphs for the
 * size the button then has. The preferred size depends on the lines and the font alone, so
 * fitToText can follow setText directly.
 */
#include "Zava/Graphics/GUI/Components/TextButton.h"

#include "Zava/Graphics/Drawer/MmToPx.h"

#include <algorithm>
#include <sstream>

namespace Gui {

namespace {
constexpr double BUTTON_HEIGHT_MM = 8.18;
}  // namespace

TextButton::TextButton(const std::string& text, const ButtonStyle& style, std::function<void()> onClick)
    : ButtonBase(std::move(onClick)), mStyle(style) {
    mTextStyle.setFontHeightMm(mStyle.size);
    setText(text);
}

std::string TextButton::className() const {
    return "TextButton";
}

void TextButton::rescale() {
    ButtonBase::rescale();
    mTextStyle.setFontHeightMm(mStyle.size);
}

void TextButton::drawSelf() {
    mTextStyle.setColor(getCurrentState().text);
    mTextStyle.drawLayout(mGlyphs);
}

int TextButton::layout() {
    const int preferred = ButtonBase::layout();
    mGlyphs.clear();
    const int lineHeight = mTextStyle.getLineHeight();
    const int blockHeight = lineHeight * static_cast<int>(mLines.size());
    for (std::size_t i = 0; i < mLines.size(); ++i) {
        // Y is the bottom of the line, negative below the button's top. With height 40 and two
        // lines of 10, (20 - 40) / 2 = -10, so the lines sit at -20 and -30 with 10 left above and
        // below.
        const int y = (blockHeight - mHeight) / 2 - lineHeight * static_cast<int>(i + 1);
        mTextStyle.layoutText(mLines[i], getLineX(mLines[i]), y, mGlyphs);
    }
    return preferred;
}

int TextButton::getLineX(const std::string& line) const {
    // Negative for a line wider than the button, which then sticks out on both sides.
    return (mWidth - mTextStyle.getTextWidth(line)) / 2;
}

void TextButton::setText(const std::string& text) {
    mText = text;
    mLines.clear();
    // getline drops a final empty piece, so a closing line break adds no line.
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);) {
        mLines.push_back(line);
    }
    mLayoutDirty = true;
}

int TextButton::getPreferredWidth() const {
    int widest = 0;
    for (const std::string& line : mLines) {
        widest = std::max(widest, mTextStyle.getTextWidth(line));
    }
    return widest + 2 * mMargin;
}

int TextButton::getPreferredHeight() const {
    // An empty text has no lines at all and takes the other formula, giving just four margins.
    if (mLines.size() == 1) {
        return mmToPx(BUTTON_HEIGHT_MM);
    }
    return static_cast<int>(mLines.size()) * mTextStyle.getLineHeight() + 4 * mMargin;
}

void TextButton::fitToText() {
    setSize(getPreferredWidth(), getPreferredHeight());
}

}  // namespace Gui

/*
 * Shows one directory entry as a single row of icon, name, extension and date, with a rule along
 * the bottom edge. prepare has to run before draw, since it stores the font, the width of the name
 * column and the two text parts that draw then places.
 */
#include "Zava/Graphics/GUI/Components/LineDirectoryItem.h"

#include "Zava/Graphics/Drawer/GlState.h"
#include "Zava/Graphics/Drawer/Line.h"
#include "Zava/Graphics/Drawer/RoundedRect.h"
#include "Zava/Graphics/Drawer/Symbols/GuiColors.h"

namespace Gui {

namespace {

constexpr std::size_t MIN_CUT_LENGTH = 10;

}  // namespace

LineDirectoryItem::LineDirectoryItem(const DirectoryEntry& entry) : DirectoryItem(entry, "FileSmall") {}

void LineDirectoryItem::prepare(BitmapFont* font, int labelWidth) {
    mTextStyle.setFont(font);
    mNameWidth = labelWidth;
    const std::string& label = mShownLabel;
    // Only a file has an extension: a folder's dot is part of its name, and so is the leading
    // dot of a hidden file.
    const std::size_t dot = mEntry.type == DirectoryEntry::TYPE_FILE ? label.rfind('.') : std::string::npos;
    // "archive.tar.gz" splits at its last dot into "archive.tar" and "gz"; ".profile" has its only
    // dot at 0 and stays whole.
    const bool split = dot != std::string::npos && dot > 0;
    mLine1 = split ? label.substr(0, dot) : label;
    mLine2 = split ? label.substr(dot + 1) : std::string();
    std::size_t k = MIN_CUT_LENGTH;
    // Lengthens the kept prefix until it is at least as wide as the name column, so the first ten
    // characters stay even when they are wider. The dots come on top of that width, which draw
    // allows for.
    while (k < mLine1.size() && mTextStyle.getTextWidth(mLine1.substr(0, k)) < mNameWidth) {
        ++k;
    }
    if (mLine1.size() > k) {
        mLine1 = mLine1.substr(0, k) + "...";
    }
}

void LineDirectoryItem::draw(int x, int y, int width, int height, bool selected, bool pressed) {
    const Color& colour = colourFor(selected, pressed);
    // A row 20 high gets an icon of 16 and a pad of 2.
    const int iconSize = static_cast<int>(0.8 * height + 0.5);
    const int pad = static_cast<int>((height - iconSize) * 0.5 + 0.5);
    if (mIcon > 0) {
        drawFilledRect(static_cast<unsigned int>(mIcon), x + pad, y - iconSize - pad, iconSize, -iconSize, colour);
    }
    if (mTextStyle.font != nullptr) {
        mTextStyle.setColor(colour);
        const int lineHeight = mTextStyle.getLineHeight();
        const int textY = y - height + static_cast<int>((height - lineHeight) * 0.5 + 0.5);
        const int nameX = x + 2 * pad + iconSize;
        mTextStyle.print(mLine1, nameX, textY);
        const int dateX = width - 2 * pad - mTextStyle.getTextWidth(mEntry.date);
        mTextStyle.print(mEntry.date, dateX, textY);
        // The extension starts halfway between the end of the name column, dots included, and the
        // date.
        mTextStyle.print(mLine2, (mTextStyle.getTextWidth("...") + mNameWidth + dateX + nameX) / 2, textY);
    }
    if (glState == nullptr) {
        return;
    }
    // The line draws with whatever program is bound.
    glState->usePlainColorShader();
    Zava::Line bottom(x, y - height, x + width, y - height);
    bottom.setColor(GuiColors::dlsElementBorder);
    bottom.draw();
}

}  // namespace Gui

/*
 * Prepares and draws one cell of a file grid. prepare() must run before draw(), since it sets the
 * font and splits the label into the two lines that draw() then centres in the cell. It has to run
 * again when the font or the label width changes.
 */
#include "Zava/Graphics/GUI/Components/GridDirectoryItem.h"

#include "Zava/Graphics/Drawer/RoundedRect.h"

namespace Gui {

namespace {

constexpr std::size_t MIN_BREAK_LENGTH = 10;

}  // namespace

// iconNameFor is static because its result is needed before the base part of the object is
// constructed.
GridDirectoryItem::GridDirectoryItem(const DirectoryEntry& entry) : DirectoryItem(entry, iconNameFor(entry)) {}

std::string GridDirectoryItem::iconNameFor(const DirectoryEntry& entry) {
    if (entry.name == "..") {
        return "Back";
    }
    if (entry.type == DirectoryEntry::TYPE_DRIVE) {
        return "Drive";
    }
    return entry.type == DirectoryEntry::TYPE_FOLDER ? "Folder" : "File";
}

void GridDirectoryItem::prepare(BitmapFont* font, int labelWidth) {
    mTextStyle.setFont(font);
    mLine2.clear();
    if (mEntry.name == "..") {
        mLine1 = "Back";
        return;
    }
    const std::string& label = mShownLabel;
    // A label of fewer than ten characters stays on one line even if it is wider than the cell.
    if (label.size() < MIN_BREAK_LENGTH || mTextStyle.getTextWidth(label) < labelWidth) {
        mLine1 = label;
        return;
    }
    // The break falls before the first character that makes the line reach the width, never before the tenth.
    std::size_t k = MIN_BREAK_LENGTH;
    while (k < label.size() && mTextStyle.getTextWidth(label.substr(0, k)) < labelWidth) {
        ++k;
    }
    // With 10 px characters and a width of 125, the loop stops at k = 13 (130 px), so twelve
    // characters stay here and the rest starts at index 12.
    mLine1 = label.substr(0, k - 1);
    const std::string rest = label.substr(k - 1);
    if (mTextStyle.getTextWidth(rest) < labelWidth) {
        mLine2 = rest;
        return;
    }
    // The dots are paid for first. If they alone fill the width, keep stays 0 and the line is just
    // the dots.
    const int room = labelWidth - mTextStyle.getTextWidth("...");
    std::size_t keep = 0;
    while (keep < rest.size() && mTextStyle.getTextWidth(rest.substr(0, keep + 1)) <= room) {
        ++keep;
    }
    mLine2 = rest.substr(0, keep) + "...";
}

void GridDirectoryItem::draw(int x, int y, int width, int height, bool selected, bool pressed) {
    const Color& colour = colourFor(selected, pressed);
    const int iconWidth = static_cast<int>(0.6 * width + 0.5);
    const int iconHeight = static_cast<int>(0.6 * height + 0.5);
    if (mIcon > 0) {
        drawFilledRect(static_cast<unsigned int>(mIcon), x + (width - iconWidth) / 2, y - iconHeight, iconWidth,
                       -iconHeight, colour);
    }
    if (mTextStyle.font == nullptr) {
        return;
    }
    mTextStyle.setColor(colour);
    const int lineHeight = mTextStyle.getLineHeight();
    // y is the cell's top edge, so y - height is its bottom: the first line is placed one line
    // height above that, the second directly on it.
    mTextStyle.print(mLine1, x + (width - mTextStyle.getTextWidth(mLine1)) / 2, y + lineHeight - height);
    if (!mLine2.empty()) {
        mTextStyle.print(mLine2, x + (width - mTextStyle.getTextWidth(mLine2)) / 2, y - height);
    }
}

}  // namespace Gui

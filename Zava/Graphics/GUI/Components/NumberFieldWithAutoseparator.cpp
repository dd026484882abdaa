/*
 * Lets TextField make each edit, then rebuilds the text from its digits with the separators in
 * place; the extra steps around an edit carry the caret across a separator.
 */
#include "Zava/Graphics/GUI/Components/NumberFieldWithAutoseparator.h"

namespace Gui {

namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

}  // namespace

std::string NumberFieldWithAutoseparator::className() const {
    return "NumberFieldWithAutoseparator";
}

void NumberFieldWithAutoseparator::backspace() {
    // A separator goes together with the digit before it.
    const bool afterSeparator = !mSelectionActive && isSeparatorPosition(mCaret - 1);
    TextField::backspace();
    if (afterSeparator) {
        // Removing the separator alone would change nothing, since reformat puts it back. With "."
        // at index 2, "12.34" with the caret at 3 becomes "134", then "13.4".
        TextField::backspace();
    }
    reformat();
}

void NumberFieldWithAutoseparator::deleteForward() {
    if (isSeparatorPosition(mCaret) && mCaret < static_cast<int>(mText.size())) {
        // Steps over the separator to delete the digit behind it.
        moveCaretRight(false);
        TextField::deleteForward();
        moveCaretLeft();
    } else {
        TextField::deleteForward();
    }
    reformat();
}

bool NumberFieldWithAutoseparator::isTypable(int code) const {
    return code >= '0' && code <= '9';
}

void NumberFieldWithAutoseparator::insertChar(char c) {
    TextField::insertChar(c);
    if (isSeparatorPosition(mCaret)) {
        TextField::insertChar(separatorChar());
    } else if (isSeparatorPosition(mCaret - 1)) {
        // With "." at index 2, typing 5 at caret 2 of "12.34" gives "125.34"; the caret goes on to
        // 4, behind the 5 in the reformatted "12.534".
        moveCaretRight(false);
    }
    reformat();
}

bool NumberFieldWithAutoseparator::acceptsChar(char c) const {
    return isDigit(c) || c == '-';
}

void NumberFieldWithAutoseparator::reformat() {
    std::string formatted;
    for (const char c : mText) {
        if (!isDigit(c)) {
            continue;
        }
        formatted.push_back(c);
        if (isSeparatorPosition(static_cast<int>(formatted.size()))) {
            formatted.push_back(separatorChar());
        }
    }
    mText = formatted;
    mCaret = clampIndex(mCaret);
    mTextLayoutDirty = true;
}

}  // namespace Gui

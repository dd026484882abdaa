/*
 * An editable text area that wraps its text into lines, scrolls them and keeps caret, selection
 * and marked range as line and column. The wrapped lines keep their line feeds, so adding up line
 * sizes turns a position into an index into mText, and positionOfIndex goes back. Edits change
 * mText by index, place the caret and call textChanged, which marks the wrap invalid; layout then
 * wraps again, sizes the scroll bar and brings the caret into view. rebuildTextLayout makes glyphs
 * and caret line from that, and mTextLayoutDirty asks for it when only scroll position or caret
 * moved.
 */
#include "Zava/Graphics/GUI/Components/MultilineTextField.h"

#include "Zava/Graphics/Drawer/BitmapFont.h"
#include "Zava/Graphics/Drawer/GlState.h"
#include "Zava/Graphics/Drawer/LineParsingTextWrapper.h"
#include "Zava/Graphics/Drawer/MmToPx.h"
#include "Zava/Graphics/Drawer/Symbols/GuiColors.h"
#include "Zava/Graphics/GUI/Components/ButtonStylePresets.h"
#include "Zava/Graphics/GUI/Components/PointerEvent.h"
#include "Zava/Zava_Main/interfaces/IClipboardManager.h"

#include <algorithm>
#include <cmath>

namespace Gui {

namespace {

constexpr double CLICK_TOLERANCE_MM = 5.0;
constexpr double SCROLL_BAR_WIDTH_MM = 4.0;
constexpr double HIGHLIGHT_WIDTH_MM = 0.58;
constexpr double THUMB_WIDTH_RATIO = 0.3;

bool endsWithLineBreak(const std::string& line) {
    return !line.empty() && line.back() == '\n';
}

// A field laid out narrower than one character, or before it has a width, wraps
// to the narrowest width the wrapper takes rather than to none.
int wrapWidthFor(const TextStyle& style, int space) {
    return style.font == nullptr ? space : std::max(space, style.getTextWidth("M"));
}

}  // namespace

MultilineTextField::MultilineTextField() : mScrollBar(0.0, 0.0, 1.0) {
    setClickMode(CLICK_MODE_PATH);
    setClickTolerance(CLICK_TOLERANCE_MM);
    mBorderColor = GuiColors::multilineTextFieldBorder;
    mFrame.setRoundedCorners(false);
    mAutoScroll = false;
    setKeepsLineBreaks(true);
    mHighlightLine.setColor(GuiColors::dlsAmber);
    mScrollBar.setVisibleFlag(false);
    // Scrolling changes which lines are laid out as glyphs but not the wrap, so marking the text
    // layout is enough.
    mScrollBar.setOnChange([this](double) { mTextLayoutDirty = true; });
    addChild(&mScrollBar);
}

std::string MultilineTextField::className() const {
    return "MultilineTextField";
}

// A disabled field can still be scrolled.
void MultilineTextField::mouseDown(PointerEvent& event) {
    if (!mEnabled) {
        // While disabled, MouseOverWindow returns before it hands a press, release or drag to
        // Window, so the bar gets the event directly.
        mScrollBar.mouseDown(event);
    }
    TextField::mouseDown(event);
}

void MultilineTextField::mouseUp(PointerEvent& event) {
    if (!mEnabled) {
        mScrollBar.mouseUp(event);
    }
    TextField::mouseUp(event);
}

void MultilineTextField::mouseMove(PointerEvent& event) {
    if (!mEnabled) {
        mScrollBar.mouseMove(event);
    }
    TextField::mouseMove(event);
}

void MultilineTextField::mouseCancel() {
    if (!mEnabled) {
        mScrollBar.mouseCancel();
    }
    TextField::mouseCancel();
}

void MultilineTextField::mouseDrag(PointerEvent& event) {
    if (!mEnabled) {
        mScrollBar.mouseDrag(event);
    }
    MouseOverWindow::mouseDrag(event);
    if (!mDragSelect || !event.handled || mScrollBar.isPressed()) {
        return;
    }
    requestFocus();
    const int d = top() - event.y;
    const int n = std::min(mVisibleLineCount, mLineCount);
    // Above the first line or below the last shown one, each drag event moves the caret by one
    // line, and scrollToCaret then brings it into view: that is how a drag scrolls the text.
    if (d < mMargin) {
        upPressed();
    } else if (d > n * mLineHeight + mMargin) {
        downPressed();
    } else if (pickLine(d)) {
        pickColumn(event.x - left());
    }
    if (!mDragging) {
        mDragging = true;
        // The anchor is taken after the caret has been placed, so the selection starts where the
        // first drag event points; later events of the same drag move only mHead.
        mAnchor = {mCaret, mCaretLineNumber};
        mSelectionActive = true;
    }
    mHead = {mCaret, mCaretLineNumber};
    normalizeSelection();
    scrollToCaret();
    mTextLayoutDirty = true;
}

bool MultilineTextField::mouseWheel(double steps) {
    if (!TextField::mouseWheel(steps)) {
        return false;
    }
    if (steps > 0) {
        // Testing after the step rounds fractions up: 0.3 makes one step and 1.5 makes two.
        // stepDown lowers the scroll value, which moves the view towards the first line.
        do {
            mScrollBar.stepDown();
            steps -= 1.0;
        } while (steps > 0);
    } else if (steps < 0) {
        do {
            mScrollBar.stepUp();
            steps += 1.0;
        } while (steps < 0);
    }
    // Only the text moves: a window layout would scroll back to the end.
    mTextLayoutDirty = true;
    return true;
}

void MultilineTextField::onClick(PointerEvent& event) {
    requestFocus();
    if (mOnClick) {
        mOnClick();
    }
    mSelectionActive = false;
    if (pickLine(top() - event.y)) {
        pickColumn(event.x - left());
    }
    mTextLayoutDirty = true;
}

// Sets the caret line from a distance in pixels below the field's top edge. The halving search
// finds the last shown row whose top is not below that distance, and the rounded scroll value is
// added. With a margin of 10, a line height of 20 and four rows, a distance of 55 gives row 2,
// whose top is at 50; scrolled by 3, the caret line is 5. False means that the caret already
// stands at the text's end, so no column must be picked.
bool MultilineTextField::pickLine(int distanceBelowTop) {
    const int n = std::min(mVisibleLineCount, mLineCount);
    if (distanceBelowTop < mMargin) {
        mCaretLineNumber = 0;
        return true;
    }
    if (distanceBelowTop > mMargin + n * mLineHeight) {
        placeCaretAtIndex(static_cast<int>(mText.size()));
        return false;
    }
    int low = 0;
    int high = n;
    while (high - low > 1) {
        const int middle = (low + high) / 2;
        if (mMargin + middle * mLineHeight <= distanceBelowTop) {
            low = middle;
        } else {
            high = middle;
        }
    }
    const int top = static_cast<int>(scrollValue() + 0.5);
    mCaretLineNumber = std::clamp(low + top, 0, std::max(0, mLineCount - 1));
    return true;
}

void MultilineTextField::pickColumn(int distanceFromLeft) {
    if (mCaretLineNumber >= mLineCount) {
        mCaret = 0;
        return;
    }
    // Right of a line's end the caret stays on that line, before its line feed.
    const int length = usableLength(mCaretLineNumber);
    if (distanceFromLeft < mMargin) {
        mCaret = 0;
    } else if (distanceFromLeft >= lineWidth(mCaretLineNumber, length)) {
        mCaret = length;
    } else {
        // Looks for the largest column whose preceding text is no wider than the distance, relying
        // on widths that do not shrink as characters are added. With characters 10 px wide, 35
        // gives column 3, since three take 30 px and four take 40.
        int low = 0;
        int high = length;
        while (high - low > 1) {
            const int middle = (low + high) / 2;
            if (lineWidth(mCaretLineNumber, middle) <= distanceFromLeft) {
                low = middle;
            } else {
                high = middle;
            }
        }
        mCaret = low;
    }
}

void MultilineTextField::drawSelf() {
    TextField::drawSelf();
    if (!mHighlightOn || glState == nullptr) {
        return;
    }
    const int barWidth = mScrollBar.isVisible() ? mScrollBar.width() : 0;
    pushScissor(2, -2, mWidth - 4 - barWidth, mHeight - 4, true);
    glState->usePlainColorShader();
    for (const Segment& segment : segmentsOf(mHighlightStart, mHighlightEnd)) {
        const auto [x1, x2] = spanOf(segment);
        const double k = slotOf(segment.line);
        // k line heights lead down to the line's bottom, and half a line height back up gives its
        // middle. Unscrolled, with a line height of 20 and a margin of 10, the first line gives 10
        // - 20 - 10 = -20, halfway between its edges at -10 and -30.
        const int y = static_cast<int>(0.5 * mLineHeight + 0.5) - static_cast<int>(k * mLineHeight + 0.5) - mMargin;
        mHighlightLine.storeFourCoordinates(mMargin + x1, y, mMargin + x2, y);
        mHighlightLine.draw();
    }
    popScissor();
}

int MultilineTextField::layout() {
    const int preferred = TextField::layout();
    mHighlightLine.setLineWidth(mmToPx(HIGHLIGHT_WIDTH_MM));
    mClearButton.setVisibleFlag(false);
    mTextStyle.setFontHeightMm(TEXT_HEIGHT_MM);
    updateLines();
    scrollToCaret();
    if (!mEdited && !mHighlightOn) {
        // A text set from outside shows its end; a marked range stays in view.
        mScrollBar.setValueFromRange(mLineCount, false);
    }
    mFrame.setSize(mWidth, mHeight);
    // Holds for one layout only: an edit that calls layout itself must set it first, or the view
    // jumps to the text's end instead of staying at the caret.
    mEdited = false;
    mTextLayoutDirty = true;
    return preferred;
}

void MultilineTextField::updateLines() {
    mLineHeight = std::max(1, mTextStyle.getLineHeight());
    // Keeps the fraction: a height of 120 with margin 10 and line height 20 shows 5.5 lines. The
    // whole 5 steer the scrolling to the caret, while 5.5 sets the scroll range, so that 8 lines
    // scroll up to 2.5 and the last one ends at the lower edge.
    const double visible = static_cast<double>(mHeight - mMargin) / mLineHeight;
    mVisibleLineCount = static_cast<int>(std::floor(visible));
    // Line and column belong to the old wrap, so the caret becomes a text index before the lines
    // are replaced. An index left by setText goes first, because the old lines do not match the
    // new text.
    const int caretIndex = mPendingCaretIndex.value_or(indexOfPosition(mCaret, mCaretLineNumber));
    mPendingCaretIndex.reset();
    mWrapWidth = wrapWidthFor(mTextStyle, mWidth - 2 * mMargin);
    if (!mWrapValid) {
        wrapText();
    }
    wrapSuggestion();
    if (mLineCount > visible) {
        const int barWidth = mmToPx(SCROLL_BAR_WIDTH_MM);
        // The bar takes width from the text, so the lines are wrapped a second time for the
        // narrower space, and the caret is placed only after this.
        mWrapWidth = wrapWidthFor(mTextStyle, mWidth - 2 * mMargin - barWidth);
        wrapText();
        wrapSuggestion();
        keepCaretAtIndex(caretIndex);
        mScrollBar.setVisibleFlag(true);
        mScrollBar.setSize(barWidth, mHeight - 4);
        mScrollBar.setPosition(mWidth - barWidth, -highlightBorderWidth());
        mScrollBar.setThumbLengthRatio(std::min(1.0, visible / mLineCount));
        mScrollBar.setThumbWidthRatio(THUMB_WIDTH_RATIO);
        mScrollBar.setRange(0.0, std::max(0.0, mLineCount - visible));
    } else {
        keepCaretAtIndex(caretIndex);
        mScrollBar.setVisibleFlag(false);
        mScrollBar.setValue(0.0, false);
        mScrollBar.setRange(0.0, 0.0);
    }
}

void MultilineTextField::scrollToCaret() {
    const int top = static_cast<int>(scrollValue() + 0.5);
    if (mCaretLineNumber < top) {
        for (int i = 0; i < top - mCaretLineNumber; ++i) {
            mScrollBar.stepDown();
        }
    } else if (mCaretLineNumber + 1 > mVisibleLineCount + top) {
        for (int i = 0; i < mCaretLineNumber + 1 - mVisibleLineCount - top; ++i) {
            mScrollBar.stepUp();
        }
    }
}

double MultilineTextField::scrollValue() const {
    return mScrollBar.isVisible() ? mScrollBar.value() : 0.0;
}

std::pair<int, int> MultilineTextField::lineExtentBelowTop(int line) const {
    const double k = slotOf(line);
    return {static_cast<int>((k - 1) * mLineHeight + 0.5) + mMargin, static_cast<int>(k * mLineHeight + 0.5) + mMargin};
}

double MultilineTextField::slotOf(int line) const {
    const double v = scrollValue();
    const double first = std::floor(v);
    return line - first + (first - v) + 1.0;
}

void MultilineTextField::rebuildTextLayout() {
    const double v = scrollValue();
    const int first = static_cast<int>(std::floor(v));
    const double o = first - v;
    mTextLayout.clear();
    mSuggestionLayout.clear();
    const auto lineBottom = [this, first, o](int i) {
        return -(static_cast<int>((i - first + o + 1) * mLineHeight + 0.5) + mMargin);
    };
    const auto layOut = [&](const std::vector<std::string>& lines, int count, GlyphQuads& quads) {
        // Goes two past the whole visible lines, because a fractional scroll can show part of a
        // line at both edges.
        const int last = std::min(count, first + mVisibleLineCount + 2);
        for (int i = std::max(0, first); i < last; ++i) {
            const std::string& line = lines[static_cast<std::size_t>(i)];
            const std::string shown = endsWithLineBreak(line) ? line.substr(0, line.size() - 1) : line;
            mTextStyle.layoutText(shown, mMargin, lineBottom(i), quads);
        }
    };
    layOut(mLines, mLineCount, mTextLayout);
    layOut(mSuggestionLines, mSuggestionLineCount, mSuggestionLayout);
    if (mLineCount == 0) {
        mCaretLine.storeFourCoordinates(mMargin, -mMargin, mMargin, -(static_cast<int>(mLineHeight + 0.5) + mMargin));
    } else if (mCaretLineNumber >= 0 && mCaretLineNumber < mLineCount) {
        const int x = mMargin + lineWidth(mCaretLineNumber, mCaret);
        const double k = mCaretLineNumber - first + o;
        mCaretLine.storeFourCoordinates(x, -(static_cast<int>((k + 1) * mLineHeight + 0.5) + mMargin), x,
                                        -(static_cast<int>(k * mLineHeight + 0.5) + mMargin));
    }
    mTextLayoutDirty = false;
}

void MultilineTextField::setText(const std::string& text, bool notify, bool caretToEnd) {
    std::string filtered = text;
    filterText(filtered);
    mHighlightOn = false;
    // The caret keeps its text index (within the new text) until the next layout re-wraps.
    const int caretIndex = caretToEnd ? static_cast<int>(filtered.size())
                                      : std::min(indexOfPosition(mCaret, mCaretLineNumber), static_cast<int>(filtered.size()));
    mWrapValid = false;
    TextField::setText(filtered, notify, false);
    // Set after the base call, since a layout run inside it would use up the pending index.
    mPendingCaretIndex = caretIndex;
}

void MultilineTextField::selectAll() {
    mAnchor = {0, 0};
    mHead = mLineCount > 0 ? Position{static_cast<int>(mLines.back().size()), mLineCount - 1} : Position{};
    placeCaretAtIndex(0);
    mSelectionActive = true;
    mEdited = true;
    normalizeSelection();
    layout();
}

void MultilineTextField::paste() {
    IClipboardManager* board = clipboard();
    if (board == nullptr) {
        return;
    }
    std::string pasted = board->getText();
    if (pasted.empty()) {
        return;
    }
    // The selection is removed first, so that truncateToRoom works with the shortened text;
    // deleteSelection also returns where to insert. With an empty or absent clipboard the method
    // has returned by now, leaving the selection alone.
    const int at = mSelectionActive ? deleteSelection() : (mText.empty() ? 0 : getCaretIndex());
    filterText(pasted);
    truncateToRoom(pasted);
    const int index = std::clamp(at, 0, static_cast<int>(mText.size()));
    mText.insert(static_cast<std::size_t>(index), pasted);
    placeCaretAtIndex(index + static_cast<int>(pasted.size()));
    textChanged();
    mTextLayoutDirty = true;
    mEdited = true;
    layout();
}

void MultilineTextField::resetCaret() {
    if (mLineCount == 0) {
        mCaret = 0;
        mCaretLineNumber = 0;
    } else {
        mCaret = static_cast<int>(mLines.back().size());
        mCaretLineNumber = mLineCount - 1;
    }
}

void MultilineTextField::enterPressed() {
    insertChar('\n');
}

void MultilineTextField::insertChar(char c) {
    const int at = mSelectionActive ? deleteSelection() : (mText.empty() ? 0 : getCaretIndex());
    // Checked after the selection is gone, so typing over a selection works in a full field;
    // without one the character is dropped.
    if (static_cast<int>(mText.size()) >= mMaxLength) {
        return;
    }
    const int index = std::clamp(at, 0, static_cast<int>(mText.size()));
    mText.insert(static_cast<std::size_t>(index), 1, c);
    placeCaretAtIndex(index + 1);
    textChanged();
}

void MultilineTextField::backspace() {
    if (mSelectionActive) {
        deleteSelection();
        return;
    }
    const int index = getCaretIndex();
    if (mText.empty() || (mCaret == 0 && mCaretLineNumber == 0) || index <= 0 || index > static_cast<int>(mText.size())) {
        return;
    }
    mText.erase(static_cast<std::size_t>(index - 1), 1);
    placeCaretAtIndex(index - 1);
    textChanged();
}

void MultilineTextField::deleteForward() {
    if (mText.empty()) {
        return;
    }
    if (mSelectionActive) {
        deleteSelection();
        return;
    }
    const int index = getCaretIndex();
    if (index < static_cast<int>(mText.size())) {
        mText.erase(static_cast<std::size_t>(index), 1);
        placeCaretAtIndex(index);
        textChanged();
    }
}

// Removes the selected range and returns the caret's new index, which paste and insertChar use as
// their insert position. A caret at the range's end moves back with it: for 2 to 5 a caret at 5
// becomes 2, while one at 2 stays. Setting mEdited makes the next layout follow the caret.
int MultilineTextField::deleteSelection() {
    normalizeSelection();
    const int length = static_cast<int>(mText.size());
    const int start = std::clamp(mSelectionStart, 0, length);
    const int end = std::clamp(mSelectionEnd, 0, length);
    const int n = end - start;
    int caretIndex = getCaretIndex();
    if (n == length) {
        mText.clear();
        caretIndex = 0;
    } else {
        mText.erase(static_cast<std::size_t>(start), static_cast<std::size_t>(n));
        if (caretIndex == end) {
            caretIndex -= n;
        }
        caretIndex = std::clamp(caretIndex, 0, static_cast<int>(mText.size()));
    }
    placeCaretAtIndex(caretIndex);
    textChanged();
    mEdited = true;
    mSelectionActive = false;
    return caretIndex;
}

void MultilineTextField::normalizeSelection() {
    const int anchor = indexOfPosition(mAnchor.column, mAnchor.line);
    const int head = indexOfPosition(mHead.column, mHead.line);
    mSelectionStart = std::min(anchor, head);
    mSelectionEnd = std::max(anchor, head);
}

void MultilineTextField::textChanged() {
    mWrapValid = false;
    // The marked range refers to the text before the change, so an edit ends it.
    if (mHighlightOn) {
        setHighlightRange(false, 0, 0);
    }
    TextField::textChanged();
}

void MultilineTextField::upPressed() {
    if (mCaretLineNumber > 0) {
        --mCaretLineNumber;
        const int length = static_cast<int>(mLines[static_cast<std::size_t>(mCaretLineNumber)].size());
        if (mCaret > length) {
            // A column past the shorter line falls before its last character, not behind it:
            // column 9 on a line of 6 becomes 5.
            mCaret = std::max(0, length - 1);
        }
        stayBeforeLineBreak();
    }
    mTextLayoutDirty = true;
}

void MultilineTextField::downPressed() {
    if (mCaretLineNumber < mLineCount - 1) {
        ++mCaretLineNumber;
        const int length = static_cast<int>(mLines[static_cast<std::size_t>(mCaretLineNumber)].size());
        if (mCaret > length) {
            mCaret = length > 1 ? length - 1 : length;
        }
        stayBeforeLineBreak();
    }
    mTextLayoutDirty = true;
}

// After a line feed is the next line's start: the caret would jump there at the next layout.
void MultilineTextField::stayBeforeLineBreak() {
    mCaret = std::min(mCaret, usableLength(mCaretLineNumber));
}

void MultilineTextField::moveCaretLeft() {
    if (mCaret > 0) {
        --mCaret;
    } else if (mCaretLineNumber > 0 && mCaretLineNumber <= mLineCount) {
        --mCaretLineNumber;
        mCaret = usableLength(mCaretLineNumber);
    }
    mTextLayoutDirty = true;
}

void MultilineTextField::moveCaretRight(bool continueOnNextLine) {
    if (mCaretLineNumber >= 0 && mCaretLineNumber < mLineCount) {
        const std::string& line = mLines[static_cast<std::size_t>(mCaretLineNumber)];
        const int length = static_cast<int>(line.size());
        if (mCaret < length && line[static_cast<std::size_t>(mCaret)] != '\n') {
            ++mCaret;
        } else if (mCaretLineNumber + 1 < mLineCount) {
            ++mCaretLineNumber;
            // The end of a wrapped line is the same index as the next line's start, so continuing
            // from there goes to column 1, while from a line feed it goes to column 0. Either way
            // the index grows by one: with "hello " above "world", column 6 leads to column 1,
            // index 6 to 7.
            mCaret = continueOnNextLine ? std::max(0, mCaret - length + 1) : 0;
        }
    }
    mTextLayoutDirty = true;
}

void MultilineTextField::drawSelection() {
    if (glState == nullptr) {
        return;
    }
    glState->usePlainColorShader();
    for (const Segment& segment : segmentsOf(mAnchor, mHead)) {
        const auto [x1, x2] = spanOf(segment);
        if (x2 - x1 < getClickTolerance()) {
            continue;
        }
        const double k = slotOf(segment.line);
        mSelectionRect.storeFourCoordinates(mMargin + x1, mMargin + x2,
                                            -(static_cast<int>(k * mLineHeight + 0.5) + mMargin),
                                            -(static_cast<int>((k - 1) * mLineHeight + 0.5) + mMargin));
        mSelectionRect.draw();
    }
}

void MultilineTextField::setHighlightRange(bool on, int fromIndex, int toIndex) {
    mHighlightOn = on;
    mHighlightStart = positionOfIndex(fromIndex);
    mHighlightEnd = positionOfIndex(toIndex);
    if (on) {
        mCaret = mHighlightEnd.column;
        mCaretLineNumber = mHighlightEnd.line;
        scrollToCaret();
        mTextLayoutDirty = true;
    }
}

int MultilineTextField::indexOfPosition(int column, int line) const {
    int index = 0;
    const int before = std::clamp(line, 0, mLineCount);
    for (int i = 0; i < before; ++i) {
        index += static_cast<int>(mLines[static_cast<std::size_t>(i)].size());
    }
    if (line >= 0 && line < mLineCount) {
        index += std::clamp(column, 0, static_cast<int>(mLines[static_cast<std::size_t>(line)].size()));
    }
    return index;
}

// Inverse of indexOfPosition on freshly wrapped lines. It replaces mLines, so no reference into
// them may be held across a call, and leaves the wrap marked invalid, so that the next layout
// repeats it at the width it works out. An index on the border of two wrapped lines yields the end
// of the upper one; one just after a line feed belongs to the next line. Past the last line the
// result has line number mLineCount, which must not be used to index mLines.
MultilineTextField::Position MultilineTextField::positionOfIndex(int index) {
    wrapText();
    mWrapValid = false;
    int remaining = std::max(0, index);
    for (int i = 0; i < mLineCount; ++i) {
        const std::string& line = mLines[static_cast<std::size_t>(i)];
        const int usable = static_cast<int>(line.size()) - (endsWithLineBreak(line) ? 1 : 0);
        if (remaining <= usable) {
            return {remaining, i};
        }
        remaining -= static_cast<int>(line.size());
    }
    return {remaining, mLineCount};
}

void MultilineTextField::placeCaretAtIndex(int index) {
    const Position position = positionOfIndex(std::clamp(index, 0, static_cast<int>(mText.size())));
    mCaret = position.column;
    mCaretLineNumber = position.line;
    mTextLayoutDirty = true;
}

// The end of a wrapped line and the start of the next are one text index: a
// caret the right key moved onto the next line stays there.
void MultilineTextField::keepCaretAtIndex(int index) {
    const bool valid = mCaretLineNumber >= 0 && mCaretLineNumber < mLineCount && mCaret >= 0 &&
                       mCaret <= usableLength(mCaretLineNumber);
    if (!valid || indexOfPosition(mCaret, mCaretLineNumber) != index) {
        placeCaretAtIndex(index);
    }
}

void MultilineTextField::wrapText() {
    mLines.clear();
    if (mTextStyle.font != nullptr) {
        LineParsingTextWrapper wrapper(mTextStyle.font, mText, wrapWidthFor(mTextStyle, mWrapWidth), mLines);
        wrapper.setWrapMode(0);
        // Line feeds must stay in the lines, because indexOfPosition counts them.
        wrapper.setSkipLineBreaks(false);
        wrapper.process();
    }
    mLineCount = static_cast<int>(mLines.size());
    mWrapValid = true;
}

void MultilineTextField::wrapSuggestion() {
    mSuggestionLines.clear();
    if (mTextStyle.font != nullptr) {
        LineParsingTextWrapper wrapper(mTextStyle.font, mSuggestion, wrapWidthFor(mTextStyle, mWrapWidth),
                                       mSuggestionLines);
        wrapper.setWrapMode(0);
        wrapper.setSkipLineBreaks(false);
        wrapper.process();
    }
    mSuggestionLineCount = static_cast<int>(mSuggestionLines.size());
}

std::vector<MultilineTextField::Segment> MultilineTextField::segmentsOf(Position from, Position to) const {
    std::vector<Segment> segments;
    if (from.line == to.line) {
        segments.push_back({from.line, std::min(from.column, to.column), std::max(from.column, to.column)});
    } else {
        if (to.line < from.line) {
            std::swap(from, to);
        }
        segments.push_back({from.line, from.column, -1});
        for (int line = from.line + 1; line < to.line; ++line) {
            segments.push_back({line, 0, -1});
        }
        segments.push_back({to.line, 0, to.column});
    }
    // spanOf indexes mLines without a check, so segments outside the present lines have to go
    // here.
    std::erase_if(segments, [this](const Segment& s) { return s.line < 0 || s.line >= mLineCount; });
    return segments;
}

std::pair<int, int> MultilineTextField::spanOf(const Segment& segment) const {
    const int length = static_cast<int>(mLines[static_cast<std::size_t>(segment.line)].size());
    const int x1 = segment.from <= 0 ? 0 : lineWidth(segment.line, segment.from);
    const int x2 = segment.to < 0 ? lineWidth(segment.line, length) : lineWidth(segment.line, segment.to);
    return {x1, x2};
}

int MultilineTextField::usableLength(int line) const {
    if (line < 0 || line >= mLineCount) {
        return 0;
    }
    const std::string& text = mLines[static_cast<std::size_t>(line)];
    return static_cast<int>(text.size()) - (endsWithLineBreak(text) ? 1 : 0);
}

int MultilineTextField::lineWidth(int line, int characters) const {
    if (line < 0 || line >= mLineCount || characters <= 0) {
        return 0;
    }
    const std::string& text = mLines[static_cast<std::size_t>(line)];
    // A column behind the line feed measures like the one before it, since the line feed is given
    // no width.
    const auto count = static_cast<std::size_t>(std::min(characters, usableLength(line)));
    return mTextStyle.getTextWidth(text.substr(0, count));
}

}  // namespace Gui

#pragma once

#include "Zava/Graphics/Drawer/Line.h"
#include "Zava/Graphics/GUI/Components/TextField.h"
#include "Zava/Graphics/GUI/Components/VerticalSlider.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Gui {

/// A text field whose text is word-wrapped into lines (spaces and line feeds
/// kept, so the lines joined give the text back), scrolled by whole lines
/// with a scroll bar shown while they do not fit, edited at (column, line)
/// positions, and able to mark one range of the text with a line through it.
class MultilineTextField : public TextField {
public:
    /// A caret position: the column within a wrapped line.
    struct Position {
        int column = 0;
        int line = 0;
        bool operator==(const Position&) const = default;
    };

    MultilineTextField();

    std::string className() const override;
    void mouseDown(PointerEvent& event) override;
    void mouseUp(PointerEvent& event) override;
    void mouseDrag(PointerEvent& event) override;
    void mouseMove(PointerEvent& event) override;
    bool mouseWheel(double steps) override;
    void mouseCancel() override;
    void onClick(PointerEvent& event) override;
    void drawSelf() override;
    int layout() override;

    void setText(const std::string& text, bool notify = false, bool caretToEnd = false) override;
    void selectAll() override;
    void paste() override;
    void rebuildTextLayout() override;
    void resetCaret() override;
    void enterPressed() override;
    void backspace() override;
    void deleteForward() override;
    void insertChar(char c) override;
    void upPressed() override;
    void downPressed() override;
    void moveCaretLeft() override;
    void moveCaretRight(bool continueOnNextLine) override;
    void drawSelection() override;
    int deleteSelection() override;
    void normalizeSelection() override;
    void textChanged() override;

    /// Marks the characters fromIndex to toIndex and shows toIndex; the next change of the text removes it.
    void setHighlightRange(bool on, int fromIndex, int toIndex);
    int indexOfPosition(int column, int line) const;
    /// Wraps the text again first, as it may have changed.
    Position positionOfIndex(int index);

    const std::vector<std::string>& getLines() const { return mLines; }
    int getLineCount() const { return mLineCount; }
    int getVisibleLineCount() const { return mVisibleLineCount; }
    int getWrapWidth() const { return mWrapWidth; }
    int getLineHeight() const { return mLineHeight; }
    Position getCaret() const { return {mCaret, mCaretLineNumber}; }
    int getCaretIndex() const { return indexOfPosition(mCaret, mCaretLineNumber); }
    bool isHighlightOn() const { return mHighlightOn; }
    /// The marked range as text indexes, from and to.
    std::pair<int, int> getHighlightRange() const {
        return {indexOfPosition(mHighlightStart.column, mHighlightStart.line),
                indexOfPosition(mHighlightEnd.column, mHighlightEnd.line)};
    }
    VerticalSlider& getScrollBar() { return mScrollBar; }
    /// How far below the field's top edge a line's top and bottom lie as scrolled now.
    std::pair<int, int> lineExtentBelowTop(int line) const;

private:
    /// One line's part of a range: columns from..to, to < 0 for the line's end.
    struct Segment {
        int line;
        int from;
        int to;
    };

    void wrapText();
    void wrapSuggestion();
    void updateLines();
    void scrollToCaret();
    void placeCaretAtIndex(int index);
    void keepCaretAtIndex(int index);
    void stayBeforeLineBreak();
    std::vector<Segment> segmentsOf(Position from, Position to) const;
    /// x1 and x2 of a segment in pixels from the text's left end.
    std::pair<int, int> spanOf(const Segment& segment) const;
    /// The slot of a line counted from the top of the view, with the scrolled fraction.
    double slotOf(int line) const;
    double scrollValue() const;
    /// Returns false when the pointer lies below the text (the caret then went to the end).
    bool pickLine(int distanceBelowTop);
    void pickColumn(int distanceFromLeft);
    int usableLength(int line) const;
    int lineWidth(int line, int characters) const;

    bool mHighlightOn = false;
    int mWrapWidth = 0;
    int mLineCount = 0;
    int mSuggestionLineCount = 0;
    int mLineHeight = 10;
    int mVisibleLineCount = 0;
    int mCaretLineNumber = 0;
    bool mWrapValid = false;
    VerticalSlider mScrollBar;
    std::vector<std::string> mLines;
    std::vector<std::string> mSuggestionLines;
    Zava::Line mHighlightLine;
    Position mHighlightStart;
    Position mHighlightEnd;
    Position mAnchor;
    Position mHead;
    /// The caret's text index across a text set from outside, until the next layout places it.
    std::optional<int> mPendingCaretIndex;
};

}  // namespace Gui

#pragma once

#include "Zava/Graphics/Drawer/BorderedRoundedRect.h"
#include "Zava/Graphics/Drawer/GlyphQuads.h"
#include "Zava/Graphics/Drawer/Line.h"
#include "Zava/Graphics/Drawer/Rect.h"
#include "Zava/Graphics/GUI/Components/IconButton.h"
#include "Zava/Graphics/GUI/Components/KeyboardObserver.h"
#include "Zava/Graphics/GUI/Components/MouseOverWindow.h"

#include <functional>
#include <string>
#include <string_view>

class IClipboardManager;

namespace Gui {

class Keyboard;

/// Single-line text entry: a window the user clicks and, while focused, the
/// on-screen keyboard's receiver. Text is a byte string (one character one
/// byte); a long text scrolls sideways with the caret. Select all, copy,
/// paste and cut go through the application's clipboard, drag selection and
/// key commands exist in dispatcher mode only. The caret blinks on the GUI
/// clock. GUI thread only.
class TextField : public MouseOverWindow, public KeyboardObserver {
public:
    static constexpr int DEFAULT_MAX_LENGTH = 10000;
    static constexpr int DISPLAY_PLAIN = 0;
    static constexpr int DISPLAY_MASKED = 1;

    TextField();
    ~TextField() override;

    std::string className() const override;
    void update(double seconds) override;
    void focusChanged(Window* focused) override;
    void mouseUp(PointerEvent& event) override;
    void mouseDrag(PointerEvent& event) override;
    void onClick(PointerEvent& event) override;
    void drawSelf() override;
    int layout() override;

    void keyTyped(int code) override;
    void keyboardHidden() override;
    void keyCommand(KeyEvent& event) override;

    // The field's own operations, in their order.
    virtual void setText(const std::string& text, bool notify = false, bool caretToEnd = false);
    virtual std::string getText() const;
    virtual void selectAll();
    virtual void cut();
    virtual void copy();
    virtual void paste();
    virtual void rebuildTextLayout();
    virtual void resetCaret();
    virtual void enterPressed();
    virtual void backspace();
    virtual void deleteForward();
    virtual void tabPressed();
    virtual bool isTypable(int code) const;
    virtual void insertChar(char c);
    virtual void upPressed();
    virtual void downPressed();
    virtual void moveCaretLeft();
    virtual void moveCaretRight(bool continueOnNextLine);
    virtual void updateSelectionRect();
    virtual void drawSelection();
    /// Returns the caret's index afterwards.
    virtual int deleteSelection();
    virtual void normalizeSelection();
    /// Cuts the text to the room left below the maximum length.
    virtual void truncateToRoom(std::string& text) const;
    /// Tabs become spaces, control bytes and refused characters go, capitals in upper-case mode.
    virtual void filterText(std::string& text) const;
    virtual bool acceptsChar(char c) const;
    virtual void textChanged();

    void setSuggestion(const std::string& suggestion) { mSuggestion = suggestion; mTextLayoutDirty = true; }
    void setMaxLength(int maxLength) { mMaxLength = maxLength; }
    void setDisplayMode(int mode) { mDisplayMode = mode; mTextLayoutDirty = true; }
    void setUpperCaseMode(int mode) { mUpperCaseMode = mode; }
    void setShowSuggestionTail(bool show) { mShowSuggestionTail = show; mTextLayoutDirty = true; }
    void setInputValid(bool valid) { mInputValid = valid; }
    /// Applied at once while the keyboard serves this field.
    void setKeyboardPage(int page, bool allowPageSwitch, bool mixedCase);
    void setCaretPosition(int index);
    void setOnTextChanged(std::function<void(const std::string&)> callback) { mOnTextChanged = std::move(callback); }
    void setOnClick(std::function<void()> callback) { mOnClick = std::move(callback); }
    void setOnEnter(std::function<void()> callback) { mOnEnter = std::move(callback); }
    void setOnUp(std::function<void()> callback) { mOnUp = std::move(callback); }
    void setOnDown(std::function<void()> callback) { mOnDown = std::move(callback); }
    /// The clear button: empties the field and focuses it.
    void clear();
    /// The caret goes before the character under the screen x.
    void placeCaretAt(int x);
    /// Pixel width as drawn: in masked mode that of as many "*".
    int textWidth(const std::string& text) const;

    int getCaretPosition() const { return mCaret; }
    int getTextX() const { return mTextX; }
    int getTextRight() const { return mTextRight; }
    bool isSelectionActive() const { return mSelectionActive; }
    int getSelectionStart() const { return mSelectionStart; }
    int getSelectionEnd() const { return mSelectionEnd; }
    bool isCaretShown() const { return mFocused && mBlinkTime < 0.5; }
    bool isInputValid() const { return mInputValid; }
    int getKeyboardPage() const { return mKeyboardPage; }
    int getMaxLength() const { return mMaxLength; }
    const std::string& getSuggestion() const { return mSuggestion; }
    const BorderedRoundedRect& getFrame() const { return mFrame; }
    IconButton& getClearButton() { return mClearButton; }
    const Zava::Rect& getSelectionRect() const { return mSelectionRect; }
    const Zava::Line& getCaretLine() const { return mCaretLine; }
    /// The frame for the current state: blue while hovered or focused, the
    /// bad-input look while invalid and neither.
    struct FrameLook {
        Color fill;
        Color border;
        int borderWidth;
    };
    FrameLook frameLook() const;
    /// Applies frameLook to the frame (drawSelf does it).
    void updateFrame();
    const GlyphQuads& getTextLayout() const { return mTextLayout; }
    const GlyphQuads& getSuggestionLayout() const { return mSuggestionLayout; }
    /// The style the suggestion of the empty field is drawn in: the field's own, or a smaller
    /// font when the suggestion would not fit the field otherwise.
    const TextStyle& getHintStyle() const { return mHintStyle; }
    /// The width the suggestion of the empty field may take: the clear button is hidden then.
    int getHintSpace() const;
    /// For tests: every byte of the text's buffer, spare room included.
    std::string_view bufferForTest() const { return {mText.data(), mText.capacity()}; }
    std::size_t textLength() const { return mText.size(); }

protected:
    /// Single-line: keeps the caret in view on the right / left.
    void scrollCaretIntoViewRight();
    void scrollCaretIntoViewLeft();
    Keyboard* keyboard();
    /// The clipboard the application lends now; a field may be built before it is lent.
    static IClipboardManager* clipboard();
    int lineY() const;
    static constexpr double SMALLEST_HINT_MM = 3.0;
    int clampIndex(int index) const;
    /// True for the field whose text runs over lines and keeps line feeds.
    void setKeepsLineBreaks(bool keep) { mKeepsLineBreaks = keep; }

    int mKeyboardPage = 2;
    bool mAllowPageSwitch = true;
    bool mTextLayoutDirty = true;
    bool mEdited = false;
    bool mShowSuggestionTail = false;
    bool mInputValid = true;
    int mUpperCaseMode = 1;
    int mMaxLength = DEFAULT_MAX_LENGTH;
    int mCaret = 0;
    double mBlinkTime = 0.0;
    std::string mText;
    std::string mSuggestion;
    int mDisplayMode = DISPLAY_PLAIN;
    BorderedRoundedRect mFrame;
    Color mBorderColor;
    Zava::Rect mSelectionRect;
    IconButton mClearButton;
    Zava::Line mCaretLine;
    GlyphQuads mTextLayout;
    GlyphQuads mSuggestionLayout;
    TextStyle mHintStyle;
    /// The suggestion layout was made in the hint style (a field laying out its own lines does not).
    bool mSuggestionInHintStyle = false;
    int mTextX = 0;
    int mTextRight = 0;
    bool mDragging = false;
    bool mSelectionActive = false;
    bool mDragSelect = false;
    bool mAutoScroll = true;
    int mSelectionAnchor = 0;
    int mSelectionHead = 0;
    int mSelectionStart = 0;
    int mSelectionEnd = 0;
    std::function<void(const std::string&)> mOnTextChanged;
    std::function<void()> mOnClick;
    std::function<void()> mOnEnter;
    std::function<void()> mOnUp;
    std::function<void()> mOnDown;

    /// Masked mode: the text's buffer grows to size without leaving password bytes in the old one.
    void secureRoom(std::size_t size);
    /// Masked mode: zeroes the buffer past the text's end, where erased characters stay behind.
    void wipeSpare();
    /// The drawn width of the text's first length characters.
    int prefixWidth(int length) const;

private:
    bool handleSpecialKey(int code);
    void drawText();
    /// Sets the hint style for the current suggestion and size.
    void fitHintStyle();

    bool mKeepsLineBreaks = false;
};

}  // namespace Gui

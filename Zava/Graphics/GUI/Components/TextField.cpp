/*
 * Edits a text with a caret, a selection and sideways scrolling. Gaining the focus makes the field
 * the keyboard's observer; keys then change mText and are reported through textChanged. The pixel
 * position of an index is mTextX, where the text starts, plus prefixWidth of the index, and mTextX
 * becomes negative as the text scrolls left. Changes set mTextLayoutDirty, and the next drawSelf
 * rebuilds glyphs and caret. In masked mode secureRoom must come before the text grows and
 * wipeSpare after it is shortened or replaced, so no old characters stay in memory.
 */
#include "Zava/Graphics/GUI/Components/TextField.h"

#include "Zava/Graphics/Drawer/FontCache.h"
#include "Zava/Graphics/Drawer/GlState.h"
#include "Zava/Graphics/Drawer/IconTextures.h"
#include "Zava/Graphics/Drawer/Symbols/GuiColors.h"
#include "Zava/Graphics/GUI/Components/ButtonStylePresets.h"
#include "Zava/Graphics/GUI/Components/KeyEvent.h"
#include "Zava/Graphics/GUI/Components/Keyboard.h"
#include "Zava/Graphics/GUI/Components/PointerEvent.h"
#include "Zava/Graphics/GUI/Components/WindowManager.h"
#include "Zava/Zava_Main/interfaces/ApplicationDelegate.h"
#include "Zava/Zava_Main/interfaces/ApplicationMode.h"
#include "Zava/Zava_Main/interfaces/IClipboardManager.h"
#include "framework/display/DisplayScale.h"

#include <openssl/crypto.h>

#include <algorithm>
#include <cstdlib>

namespace Gui {

namespace {

constexpr double CLEAR_ICON_SCALE = 1.1;
// A fraction of the field's height.
constexpr double CLEAR_BUTTON_SIDE = 0.8;
constexpr int CARET_WIDTH = 2;
constexpr int CODE_BACKSPACE = 8;
constexpr int CODE_TAB = 9;
constexpr int CODE_ENTER = 13;
constexpr int CODE_DELETE = 127;
constexpr int FIRST_TYPABLE = 32;
constexpr int LAST_TYPABLE = 126;

// The C library's toupper on a negative char is undefined; only ASCII letters change.
char toUpperAscii(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

}  // namespace

TextField::TextField()
    : mBorderColor(GuiColors::textFieldBorder),
      mClearButton(getCrossIcon, makeWhiteIconButtonStyle(), [this] { clear(); }) {
    mClearButton.setRoundCorners(false);
    mClearButton.setIconScale(CLEAR_ICON_SCALE);
    mFrame.setColors(GuiColors::textFieldBackground, GuiColors::textFieldBorder);
    mFrame.setRoundedCorners(true);
    mFrame.setCornerRadii(mHalfMargin, mHalfMargin);
    mSelectionRect.setColor(GuiColors::textFieldTextSelected);
    mSelectionRect.setFillColor(GuiColors::textFieldTextBackgroundSelected);
    mCaretLine.setColor(GuiColors::textFieldText);
    mCaretLine.setLineWidth(CARET_WIDTH);
    mTextX = mMargin;
    addChild(&mClearButton);
    // The field starts empty, so there is nothing to clear; layout shows the button once there is
    // text.
    mClearButton.setVisibleFlag(false);
}

// A keyboard left serving a destroyed field would type into freed memory.
TextField::~TextField() {
    if (Keyboard* board = keyboard(); board != nullptr && board->getObserver() == this) {
        board->attachObserver(nullptr, false);
    }
    if (mDisplayMode == DISPLAY_MASKED) {
        // With the length at 0, wipeSpare overwrites the whole buffer and not just its tail.
        mText.clear();
        wipeSpare();
    }
}

void TextField::secureRoom(std::size_t size) {
    if (mDisplayMode != DISPLAY_MASKED || size <= mText.capacity()) {
        return;
    }
    // A growing string would leave its old buffer behind unwiped: move to a larger one ourselves.
    std::string larger;
    // At least doubling keeps single typed characters from moving the text each time: a capacity
    // of 15 that needs 16 becomes 30 or more.
    larger.reserve(std::max(size, 2 * mText.capacity()));
    larger.assign(mText);
    // Emptied first so that wipeSpare covers the whole old buffer before the move below can
    // release it.
    mText.clear();
    wipeSpare();
    mText = std::move(larger);
}

void TextField::wipeSpare() {
    if (mDisplayMode != DISPLAY_MASKED) {
        return;
    }
    const std::size_t length = mText.size();
    // Growing to the capacity does not reallocate, and it makes the bytes behind the text part of
    // the string, so they may be written. With length 5 and capacity 15, bytes 5 to 14 are wiped.
    mText.resize(mText.capacity());
    // OPENSSL_cleanse is used because a plain memset on bytes that are not read again may be
    // optimised away.
    OPENSSL_cleanse(mText.data() + length, mText.size() - length);
    mText.resize(length);
}

int TextField::prefixWidth(int length) const {
    const auto n = static_cast<std::size_t>(std::clamp(length, 0, static_cast<int>(mText.size())));
    if (mDisplayMode == DISPLAY_MASKED) {
        // A masked text is measured as the stars that are drawn, so the width gives away nothing
        // but the length.
        return mTextStyle.getTextWidth("*") * static_cast<int>(n);
    }
    return mTextStyle.getTextWidth(mText.substr(0, n));
}

std::string TextField::className() const {
    return "TextField";
}

void TextField::update(double seconds) {
    MouseOverWindow::update(seconds);
    mBlinkTime += seconds;
    if (mBlinkTime > 1.0) {
        // Subtracting keeps the excess, so the blink rhythm does not drift: 1.02 becomes 0.02.
        mBlinkTime -= 1.0;
    }
}

void TextField::focusChanged(Window* focused) {
    // Read before the base class handles the change, which may alter mFocused.
    const bool wasFocused = mFocused;
    MouseOverWindow::focusChanged(focused);
    Keyboard* board = keyboard();
    if (board == nullptr) {
        return;
    }
    if (focused == this) {
        board->attachObserver(this, true);
        board->setPage(mKeyboardPage, mAllowPageSwitch, mUpperCaseMode == 0);
        if (!wasFocused) {
            mBlinkTime = 0.0;
        }
    } else if (wasFocused && board->getObserver() == this) {
        // Reached only while this field is still the observer. A newly focused field may have
        // attached itself already and must not be detached here.
        board->attachObserver(nullptr, true);
    }
}

void TextField::keyboardHidden() {
    if (mFocused) {
        if (WindowManager* manager = getWindowManager()) {
            // Without the keyboard the field gives up the focus as well.
            manager->setFocus(nullptr);
        }
    }
}

void TextField::keyTyped(int code) {
    // Any key takes back a bad-input mark, even one that is then refused as not typable.
    mInputValid = true;
    mEdited = true;
    if (!handleSpecialKey(code)) {
        if (!isTypable(code)) {
            return;
        }
        char c = static_cast<char>(code);
        if (mUpperCaseMode == 1) {
            c = toUpperAscii(c);
        }
        insertChar(c);
    }
    // Deleting and inserting have used the selection by now; for the arrow keys this is what drops
    // it.
    mSelectionActive = false;
    // Needed after each accepted key because layout decides whether the clear button shows.
    layout();
}

bool TextField::handleSpecialKey(int code) {
    switch (code) {
        case Keyboard::KEY_ARROW_UP:
            if (mOnUp) {
                mOnUp();
            }
            upPressed();
            return true;
        case Keyboard::KEY_ARROW_DOWN:
            if (mOnDown) {
                mOnDown();
            }
            downPressed();
            return true;
        case Keyboard::KEY_ARROW_LEFT:
            moveCaretLeft();
            if (mAutoScroll) {
                scrollCaretIntoViewLeft();
            }
            return true;
        case Keyboard::KEY_ARROW_RIGHT:
            moveCaretRight(false);
            if (mAutoScroll) {
                scrollCaretIntoViewRight();
            }
            return true;
        case CODE_BACKSPACE:
            backspace();
            return true;
        case CODE_DELETE:
            deleteForward();
            return true;
        case CODE_ENTER:
            // Here the field's own hook runs before the callback, the reverse of the up and down
            // keys.
            enterPressed();
            if (mOnEnter) {
                mOnEnter();
            }
            return true;
        case CODE_TAB:
            tabPressed();
            return true;
        default:
            return false;
    }
}

void TextField::keyCommand(KeyEvent& event) {
    switch (event.command) {
        case KeyEvent::SELECT_ALL:
            selectAll();
            break;
        case KeyEvent::COPY:
            copy();
            break;
        case KeyEvent::PASTE:
            paste();
            break;
        case KeyEvent::CUT:
            cut();
            break;
        default:
            return;
    }
    // cut and paste do not notify by themselves and rely on this call. Observers also hear of
    // select all and copy, with the text unchanged.
    textChanged();
}

void TextField::setText(const std::string& text, bool notify, bool caretToEnd) {
    // When the field is handed its own text, secureRoom or the assignment would work on the very
    // string being read, so only the steps below run.
    if (&text != &mText) {
        secureRoom(text.size());
        mText = text;
        wipeSpare();
    }
    if (notify) {
        textChanged();
    }
    markLayoutDirty();
    mTextLayoutDirty = true;
    mSelectionActive = false;
    // A shorter text must not leave the caret or a selection end beyond it.
    mCaret = clampIndex(mCaret);
    mSelectionAnchor = clampIndex(mSelectionAnchor);
    mSelectionHead = clampIndex(mSelectionHead);
    mSelectionStart = clampIndex(mSelectionStart);
    mSelectionEnd = clampIndex(mSelectionEnd);
    if (caretToEnd) {
        mTextX = mMargin;
        mCaret = static_cast<int>(mText.size());
    }
}

std::string TextField::getText() const {
    return mText;
}

void TextField::selectAll() {
    mSelectionActive = true;
    mSelectionAnchor = 0;
    mSelectionHead = static_cast<int>(mText.size());
    mCaret = 0;
    // Fills the ordered start and end that copy and cut read; the rectangle works from anchor and
    // head.
    normalizeSelection();
    updateSelectionRect();
    layout();
}

IClipboardManager* TextField::clipboard() {
    ApplicationDelegate* delegate = ApplicationDelegate::getInstance();
    return delegate != nullptr ? delegate->getClipboardManager() : nullptr;
}

// Tests the same conditions as copy, so nothing is deleted that copy would have refused to put on
// the clipboard.
void TextField::cut() {
    // A masked text never leaves the field.
    if (clipboard() == nullptr || !mSelectionActive || mDisplayMode == DISPLAY_MASKED) {
        return;
    }
    copy();
    deleteSelection();
    layout();
}

void TextField::copy() {
    IClipboardManager* board = clipboard();
    if (board == nullptr || !mSelectionActive || mDisplayMode == DISPLAY_MASKED) {
        return;
    }
    // substr throws when the start lies beyond the text, so both ends are clamped first.
    const int start = clampIndex(mSelectionStart);
    const int end = clampIndex(mSelectionEnd);
    board->setText(mText.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start)));
}

void TextField::paste() {
    IClipboardManager* board = clipboard();
    if (board == nullptr) {
        return;
    }
    std::string pasted = board->getText();
    if (pasted.empty()) {
        return;
    }
    if (mSelectionActive) {
        // The selection goes first so that its room counts: with a maximum of 10, 8 characters and
        // 3 of them selected, 5 may be pasted.
        deleteSelection();
    }
    // Filtered before truncating, so refused characters take up no room.
    filterText(pasted);
    truncateToRoom(pasted);
    mCaret = clampIndex(mCaret);
    secureRoom(mText.size() + pasted.size());
    mText.insert(static_cast<std::size_t>(mCaret), pasted);
    // Wipes the local copy, which may be a secret. Its size stays as it was and still moves the
    // caret below.
    OPENSSL_cleanse(pasted.data(), pasted.size());
    mCaret += static_cast<int>(pasted.size());
    scrollCaretIntoViewRight();
    mSelectionActive = false;
    layout();
}

int TextField::lineY() const {
    // The bottom of the line, centred in the field: height 30 and line height 20 give -25, leaving
    // 5 above and below.
    return -(mHeight + mTextStyle.getLineHeight()) / 2;
}

int TextField::getHintSpace() const {
    // The drawing is cut 2 pixels inside the frame.
    return mWidth - mMargin - 2;
}

void TextField::fitHintStyle() {
    // The field's own font stays in use when the hint fits, and also when no smaller size down to
    // the limit fits.
    mHintStyle = mTextStyle;
    if (mTextStyle.font == nullptr || mSuggestion.empty()) {
        return;
    }
    const int width = mTextStyle.getTextWidth(mSuggestion);
    const int space = getHintSpace();
    if (width <= space || width <= 0 || space <= 0) {
        return;
    }
    // A hint is read at a glance before typing: a smaller font shows all of it, down to the
    // smallest still readable; the typed text keeps the field's own.
    const int lineHeight = mTextStyle.getLineHeight();
    const int smallest = std::max(1, DisplayScale::getInstance().mmToPixels(SMALLEST_HINT_MM));
    // The first guess scales by width: line height 20, hint width 200 and space 150 give 15. Glyph
    // widths do not shrink exactly in proportion, so each size is measured and the loop steps down
    // until one fits.
    for (int pixels = lineHeight * space / width; pixels >= smallest; --pixels) {
        TextStyle candidate = mTextStyle;
        candidate.setFont(getFontByPixels(pixels));
        if (candidate.getLineHeight() <= lineHeight && candidate.getTextWidth(mSuggestion) <= space) {
            mHintStyle = candidate;
            return;
        }
    }
}

void TextField::rebuildTextLayout() {
    mTextLayout.clear();
    mSuggestionLayout.clear();
    const int lineHeight = mTextStyle.getLineHeight();
    const int y = lineY();
    // One star for each byte of the text, matching prefixWidth, so that the caret lines up.
    const std::string shown = mDisplayMode == DISPLAY_MASKED ? std::string(mText.size(), '*') : mText;
    mTextStyle.layoutText(shown, mTextX, y, mTextLayout);
    // Remembers which style the suggestion is laid out with, since drawText must draw it with the
    // same one.
    mSuggestionInHintStyle = mText.empty();
    if (mText.empty()) {
        fitHintStyle();
        mHintStyle.layoutText(mSuggestion, mMargin, -(mHeight + mHintStyle.getLineHeight()) / 2, mSuggestionLayout);
    } else if (mSuggestion.size() > mText.size()) {
        // The tail is cut by length alone, so the suggestion has to begin with the typed text:
        // after "ab", "abcd" leaves "cd".
        mTextStyle.layoutText(mSuggestion.substr(mText.size()), mMargin + textWidth(mText), y, mSuggestionLayout);
    }
    const int caretX = mTextX + prefixWidth(clampIndex(mCaret));
    mCaretLine.storeFourCoordinates(caretX, y + lineHeight, caretX, y);
    mTextLayoutDirty = false;
}

void TextField::resetCaret() {
    mCaret = 0;
}

void TextField::enterPressed() {}

void TextField::backspace() {
    if (mSelectionActive) {
        deleteSelection();
    } else if (!mText.empty() && mCaret > 0) {
        // After this step the caret is the index of the character to erase.
        moveCaretLeft();
        mCaret = clampIndex(mCaret);
        if (mCaret < static_cast<int>(mText.size())) {
            if (mTextX < mMargin) {
                // With the start scrolled out, the text moves right by the width of the erased
                // character, so the caret keeps its place on screen: -40 and a width of 10 give
                // -30. The margin is the limit. It must be computed before the erase, while that
                // character can still be measured.
                mTextX = std::min(mMargin, mTextX + prefixWidth(mCaret + 1) - prefixWidth(mCaret));
            }
            mText.erase(static_cast<std::size_t>(mCaret), 1);
            wipeSpare();
        }
    }
    // Observers are told even when there was nothing to erase.
    textChanged();
}

void TextField::deleteForward() {
    if (mText.empty()) {
        return;
    }
    if (mSelectionActive) {
        deleteSelection();
    } else if (mCaret < static_cast<int>(mText.size())) {
        // The caret stays where it is, as the text behind it moves up.
        mText.erase(static_cast<std::size_t>(std::max(0, mCaret)), 1);
        wipeSpare();
    }
    textChanged();
}

void TextField::tabPressed() {
    Window* parent = getParentWindow();
    // The field does nothing with Tab itself; the parent's key observer, if there is one, gets it.
    if (parent != nullptr && parent->getKeyObserver() != nullptr) {
        parent->getKeyObserver()->keyTyped(CODE_TAB);
    }
}

bool TextField::isTypable(int code) const {
    return code >= FIRST_TYPABLE && code <= LAST_TYPABLE;
}

void TextField::insertChar(char c) {
    // Replacing a selection works in a full field too, because the deletion makes room before the
    // length is tested.
    if (mSelectionActive) {
        deleteSelection();
    }
    if (static_cast<int>(mText.size()) >= mMaxLength) {
        // A full field drops the character and notifies nobody.
        return;
    }
    mCaret = clampIndex(mCaret);
    secureRoom(mText.size() + 1);
    mText.insert(static_cast<std::size_t>(mCaret), 1, c);
    moveCaretRight(false);
    scrollCaretIntoViewRight();
    textChanged();
}

void TextField::upPressed() {}

void TextField::downPressed() {}

void TextField::moveCaretLeft() {
    if (mCaret > 0) {
        --mCaret;
    }
    mTextLayoutDirty = true;
}

void TextField::moveCaretRight(bool continueOnNextLine) {
    static_cast<void>(continueOnNextLine);
    if (mCaret < static_cast<int>(mText.size())) {
        ++mCaret;
    }
    mTextLayoutDirty = true;
}

void TextField::updateSelectionRect() {
    const auto widthBefore = [this](int index) {
        return prefixWidth(clampIndex(index));
    };
    const int y = lineY();
    const int a = mTextX + widthBefore(mSelectionAnchor);
    const int b = mTextX + widthBefore(mSelectionHead);
    // Anchor and head come in either order, depending on the direction of the drag.
    mSelectionRect.storeFourCoordinates(std::min(a, b), std::max(a, b), y, y + mTextStyle.getLineHeight());
}

void TextField::drawSelection() {
    if (mSelectionRect.getWidth() < getClickTolerance() || glState == nullptr) {
        return;
    }
    glState->usePlainColorShader();
    mSelectionRect.draw();
}

// Removes the selected characters and returns the new caret. It does not notify, so callers that
// want observers to know must call textChanged.
int TextField::deleteSelection() {
    normalizeSelection();
    const int start = clampIndex(mSelectionStart);
    const int end = clampIndex(mSelectionEnd);
    const int n = end - start;
    if (n == static_cast<int>(mText.size())) {
        mText.clear();
        wipeSpare();
        // With nothing left there is nothing to scroll, so the text starts at the margin again.
        mTextX = mMargin;
        mCaret = 0;
    } else {
        mText.erase(static_cast<std::size_t>(start), static_cast<std::size_t>(n));
        wipeSpare();
        // A caret at the end of the selection moves back to its start: with 2..5 removed from
        // "abcdef", 5 - 3 = 2. A caret already at the start stays.
        if (mCaret == end) {
            mCaret -= n;
        }
        mCaret = clampIndex(mCaret);
        scrollCaretIntoViewLeft();
    }
    mSelectionActive = false;
    mTextLayoutDirty = true;
    return mCaret;
}

void TextField::normalizeSelection() {
    mSelectionStart = std::min(mSelectionAnchor, mSelectionHead);
    mSelectionEnd = std::max(mSelectionAnchor, mSelectionHead);
}

void TextField::truncateToRoom(std::string& text) const {
    // A text already longer than the maximum leaves room 0, not a negative size.
    const int room = std::max(0, mMaxLength - static_cast<int>(mText.size()));
    if (static_cast<int>(text.size()) > room) {
        text.resize(static_cast<std::size_t>(room));
    }
}

void TextField::filterText(std::string& text) const {
    // Tabs become spaces before the filter below, which would remove them as control characters.
    std::replace(text.begin(), text.end(), '\t', ' ');
    // Pasted text comes from outside: control bytes would end up invisible in the field.
    const auto refused = [this](char c) {
        // As a signed char, a byte from 128 up, such as part of a UTF-8 character, would be
        // negative and pass for a control byte.
        const auto byte = static_cast<unsigned char>(c);
        const bool control = byte < 32 && !(mKeepsLineBreaks && c == '\n');
        return control || !acceptsChar(c);
    };
    text.erase(std::remove_if(text.begin(), text.end(), refused), text.end());
    if (mUpperCaseMode == 1) {
        std::transform(text.begin(), text.end(), text.begin(), toUpperAscii);
    }
}

bool TextField::acceptsChar(char c) const {
    static_cast<void>(c);
    return true;
}

void TextField::textChanged() {
    mTextLayoutDirty = true;
    if (mOnTextChanged) {
        mOnTextChanged(mText);
    }
}

void TextField::setKeyboardPage(int page, bool allowPageSwitch, bool mixedCase) {
    mKeyboardPage = page;
    mAllowPageSwitch = allowPageSwitch;
    Keyboard* board = keyboard();
    if (board != nullptr && board->getObserver() == this) {
        // With the keyboard already in use the page changes at once; otherwise the stored page is
        // applied at the next focus.
        board->setPage(page, allowPageSwitch, mixedCase);
    }
}

void TextField::setCaretPosition(int index) {
    mCaret = clampIndex(index);
    mTextLayoutDirty = true;
}

void TextField::clear() {
    mText.clear();
    wipeSpare();
    textChanged();
    mClearButton.hide();
    resetCaret();
    mTextX = mMargin;
    // Asks for the focus so that typing can go on after the clear button is pressed.
    requestFocus();
    mSelectionActive = false;
    mTextLayoutDirty = true;
}

void TextField::placeCaretAt(int x) {
    const int d = std::abs(left() - x);
    // How far the text is scrolled: 0 at rest, negative when its start is out of view.
    const int s = mTextX - mMargin;
    const auto widthBefore = [this](int index) {
        return prefixWidth(index);
    };
    const int length = static_cast<int>(mText.size());
    if (d >= s + widthBefore(length)) {
        mCaret = length;
    } else {
        // Binary search for the last index whose left edge is not beyond the press; low stays at
        // or before it and high behind it. With characters 10 wide, no scroll, length 5 and d =
        // 34, low goes 0, 2, 3, then high becomes 4 and the caret is 3. This relies on prefix
        // widths that do not shrink with length.
        int low = 0;
        int high = length;
        while (high - low > 1) {
            const int middle = (low + high) / 2;
            if (s + widthBefore(middle) <= d) {
                low = middle;
            } else {
                high = middle;
            }
        }
        mCaret = low;
    }
    mTextLayoutDirty = true;
}

int TextField::textWidth(const std::string& text) const {
    if (mDisplayMode == DISPLAY_MASKED) {
        return mTextStyle.getTextWidth("*") * static_cast<int>(text.size());
    }
    return mTextStyle.getTextWidth(text);
}

void TextField::mouseUp(PointerEvent& event) {
    mDragging = false;
    if (mSelectionActive) {
        normalizeSelection();
    }
    MouseOverWindow::mouseUp(event);
}

void TextField::mouseDrag(PointerEvent& event) {
    MouseOverWindow::mouseDrag(event);
    // The base class call shows through handled whether the drag belongs to this field.
    if (!mDragSelect || !event.handled) {
        return;
    }
    requestFocus();
    const int d = event.x - left();
    if (d < mMargin) {
        // Left of the margin each drag event moves the caret by one character and scrolls, so text
        // out of view can be selected.
        moveCaretLeft();
        scrollCaretIntoViewLeft();
    } else if (d > mTextRight && textWidth(mText) > mTextRight) {
        // Scrolling this way needs a text wider than the view; a shorter one lets the caret follow
        // the pointer instead.
        moveCaretRight(false);
        scrollCaretIntoViewRight();
    } else {
        placeCaretAt(event.x);
    }
    if (!mDragging) {
        mDragging = true;
        // The first drag event fixes the anchor at the caret; later ones move only the head.
        mSelectionAnchor = mCaret;
        mSelectionActive = true;
    }
    mSelectionHead = mCaret;
    normalizeSelection();
    updateSelectionRect();
}

void TextField::onClick(PointerEvent& event) {
    requestFocus();
    if (mOnClick) {
        mOnClick();
    }
    placeCaretAt(event.x);
    mSelectionActive = false;
}

TextField::FrameLook TextField::frameLook() const {
    // Tested before bad input, so a field marked as bad shows the normal focus frame while the
    // user is correcting it.
    if (isHighlighted() || mFocused) {
        return {GuiColors::textFieldBackground, GuiColors::dlsBlue, 2};
    }
    if (!mInputValid) {
        return {GuiColors::textFieldBackgroundBadInput, GuiColors::textFieldBorderBadInput, 2};
    }
    return {GuiColors::textFieldBackground, mBorderColor, 1};
}

void TextField::updateFrame() {
    const FrameLook look = frameLook();
    mFrame.setColors(look.fill, look.border);
    mFrame.setBorder(look.borderWidth, 0);
}

void TextField::drawSelf() {
    if (mTextLayoutDirty) {
        // Several changes between two frames cost a single rebuild.
        rebuildTextLayout();
    }
    updateFrame();
    mFrame.draw();
    const int clearWidth = mClearButton.isVisible() ? mClearButton.width() : 0;
    // The clip leaves out the clear button, so long text does not run under it.
    pushScissor(2, -2, mWidth - clearWidth - 4, mHeight - 4, true);
    if (mSelectionActive && mFocused) {
        // Drawn before the text so that it lies behind the glyphs.
        drawSelection();
    }
    drawText();
    if (isCaretShown() && glState != nullptr) {
        glState->usePlainColorShader();
        mCaretLine.draw();
    }
    popScissor();
}

void TextField::drawText() {
    TextStyle& hint = mSuggestionInHintStyle ? mHintStyle : mTextStyle;
    if (mText.empty() && !mFocused) {
        // The hint stands in only while the field is empty and without focus; a focused empty
        // field takes the path below.
        hint.setColor(GuiColors::textFieldTextSuggestion);
        hint.drawLayout(mSuggestionLayout);
        return;
    }
    mTextStyle.setColor(GuiColors::textFieldText);
    mTextStyle.drawLayout(mTextLayout);
    if (mShowSuggestionTail) {
        hint.setColor(GuiColors::textFieldTextSuggestion);
        hint.drawLayout(mSuggestionLayout);
    }
}

int TextField::layout() {
    const int preferred = MouseOverWindow::layout();
    mFrame.setPosition(0, 0);
    mFrame.setSize(mWidth, mHeight);
    // Rounded to a pixel: height 30 gives a side of 24 and an inset of 3 around the button.
    const int side = static_cast<int>(CLEAR_BUTTON_SIDE * mHeight + 0.5);
    const int inset = (mHeight - side) / 2;
    mClearButton.setSize(side, side);
    mClearButton.setPosition(mWidth - inset - side, -inset);
    mClearButton.setVisibleFlag(!mText.empty());
    // The button's width is taken off even while it is hidden, so the edge does not jump when the
    // first character makes it appear.
    mTextRight = mWidth - mClearButton.width() - 2;
    mDragSelect = isDispatcherMode();
    if (mDragSelect) {
        // The tolerance is compared in pixels: a selection narrower than an "I" is not drawn.
        setClickTolerance(mTextStyle.getTextWidth("I"));
    }
    mTextLayoutDirty = true;
    return preferred;
}

void TextField::scrollCaretIntoViewRight() {
    const int w = prefixWidth(clampIndex(mCaret));
    if (mMargin + mTextX + w > mTextRight) {
        // Puts the caret one margin inside the right edge: edge 200, margin 10 and prefix width
        // 230 give mTextX = -40 and a caret at 190.
        mTextX = mTextRight - mMargin - w;
    }
    mTextLayoutDirty = true;
}

void TextField::scrollCaretIntoViewLeft() {
    const int w = prefixWidth(clampIndex(mCaret));
    if (mTextX + w < mMargin) {
        // Puts the caret exactly at the margin: margin 10 and prefix width 20 turn mTextX = -40
        // into -10.
        mTextX = mMargin - w;
    }
    mTextLayoutDirty = true;
}

Keyboard* TextField::keyboard() {
    WindowManager* manager = getWindowManager();
    // Null while the field has no window manager, so callers test the result.
    return manager != nullptr ? manager->getKeyboard() : nullptr;
}

int TextField::clampIndex(int index) const {
    // The text's size itself is allowed, since the caret may stand behind the last character.
    return std::clamp(index, 0, static_cast<int>(mText.size()));
}

}  // namespace Gui

/*
 * Puts a label and an editable field side by side and lets callers treat the row as if it were the
 * field. Text, callbacks and input settings are handed to the field and not stored here, so the
 * field holds the only copy. The row itself keeps just the label width, which layout() uses to
 * split the row.
 */
#include "Zava/Graphics/GUI/Components/LabeledTextField.h"

#include "Zava/Graphics/GUI/Components/DateTextField.h"
#include "Zava/Graphics/GUI/Components/TextField.h"
#include "Zava/Graphics/GUI/Components/TimeTextField.h"

namespace Gui {

template <typename Field>
LabeledTextField<Field>::LabeledTextField(const std::string& labelText)
    : mLabel(labelText), mField(std::make_unique<Field>()) {
    addChild(&mLabel);
    // The child list gets a plain pointer while mField keeps the ownership, so the field has to be
    // gone from that list before the row is.
    addChild(mField.get());
}

// The field leaves the row before the row's list is released.
template <typename Field>
LabeledTextField<Field>::~LabeledTextField() {
    mField.reset();
}

template <typename Field>
std::string LabeledTextField<Field>::className() const {
    return "LabeledTextField";
}

template <typename Field>
void LabeledTextField<Field>::requestFocus() {
    // A field that already has the focus is left alone, so a repeated request does not move the
    // caret while the user is typing.
    if (!mField->isFocused()) {
        mField->requestFocus();
        mField->setCaretPosition(static_cast<int>(mField->getText().size()));
    }
}

template <typename Field>
int LabeledTextField<Field>::layout() {
    const int preferred = Window::layout();
    mLabel.setPosition(0, 0);
    mLabel.setSize(mLabelWidth, mHeight);
    // The field takes what the label leaves: a row of 300 with a label width of 80 puts the field
    // at 80 with a width of 220. Until a label width is set it is 0 and the field fills the row.
    // Nothing is clamped, so the label width should not exceed the row's.
    mField->setPosition(mLabelWidth, 0);
    mField->setSize(mWidth - mLabelWidth, mHeight);
    return preferred;
}

template <typename Field>
std::string LabeledTextField<Field>::getText() const {
    return mField->getText();
}

template <typename Field>
void LabeledTextField<Field>::setText(const std::string& text, bool notify, bool caretToEnd) {
    mField->setText(text, notify, caretToEnd);
}

template <typename Field>
void LabeledTextField<Field>::setOnEnter(std::function<void()> callback) {
    mField->setOnEnter(std::move(callback));
}

template <typename Field>
void LabeledTextField<Field>::setOnTextChanged(std::function<void(const std::string&)> callback) {
    mField->setOnTextChanged(std::move(callback));
}

template <typename Field>
void LabeledTextField<Field>::setDisplayMode(int mode) {
    mField->setDisplayMode(mode);
}

template <typename Field>
void LabeledTextField<Field>::setSuggestion(const std::string& suggestion) {
    mField->setSuggestion(suggestion);
}

template <typename Field>
void LabeledTextField<Field>::setShowSuggestionTail(bool show) {
    mField->setShowSuggestionTail(show);
}

template <typename Field>
void LabeledTextField<Field>::setInputValid(bool valid) {
    mField->setInputValid(valid);
}

template <typename Field>
void LabeledTextField<Field>::setUpperCaseMode(int mode) {
    mField->setUpperCaseMode(mode);
}

template <typename Field>
void LabeledTextField<Field>::setKeyboardPage(int page, bool allowPageSwitch, bool mixedCase) {
    mField->setKeyboardPage(page, allowPageSwitch, mixedCase);
}

template <typename Field>
void LabeledTextField<Field>::setMaxLength(int maxLength) {
    mField->setMaxLength(maxLength);
}

template <typename Field>
void LabeledTextField<Field>::setLabelWidth(int width) {
    mLabelWidth = width;
    // Only layout() reads the label width, so the change shows after the next layout.
    markLayoutDirty();
}

template <typename Field>
void LabeledTextField<Field>::setSizeAndLabelWidth(int width, int height, int labelWidth) {
    setSize(width, height);
    setLabelWidth(labelWidth);
}

// Taken from the text and not from mLabelWidth, so it can be asked before a label width is chosen.
template <typename Field>
int LabeledTextField<Field>::getLabelTextWidth() const {
    return mLabel.getTextWidth();
}

// The method bodies are in this source file, so another field type needs its own line here to
// link. Explicit instantiation builds every method, so that type must offer all the calls
// forwarded above.
template class LabeledTextField<TextField>;
template class LabeledTextField<TimeTextField>;
template class LabeledTextField<DateTextField>;

}  // namespace Gui

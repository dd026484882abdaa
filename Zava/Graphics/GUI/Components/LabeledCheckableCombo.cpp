/*
 * Ties a check box, a label and a minutes combo into one row and reports both values as a pair.
 * The box and the combo each have a handler that ends in mOnChange and reads the other control at
 * that moment. The box's handler also switches the combo on or off. Items, row count and popup go
 * straight to the combo.
 */
#include "Zava/Graphics/GUI/Components/LabeledCheckableCombo.h"

#include "Zava/Graphics/Drawer/MmToPx.h"

namespace Gui {

LabeledCheckableCombo::LabeledCheckableCombo(const std::string& label, OnChange onChange)
    : mText(label), mMinutes(true) {
    mBox.setOnChange([this](bool checked) {
        // The combo is switched first, so a listener that looks at it finds the new state.
        mMinutes.setEnabled(checked);
        if (mOnChange) {
            mOnChange(checked, mMinutes.getSelectedMinutes());
        }
    });
    mBox.setChecked(false, true);
    setOnChange(std::move(onChange));
    addChild(&mBox);
    addChild(&mText);
    addChild(&mMinutes);
}

std::string LabeledCheckableCombo::className() const {
    return "LabeledCheckableCombo";
}

LabeledCheckableCombo::~LabeledCheckableCombo() = default;

// Forwards to the combo without calling Window's version, so the row's own list of box, label and
// combo is left alone.
void LabeledCheckableCombo::removeAllChildren() {
    mMinutes.removeAllChildren();
}

void LabeledCheckableCombo::setOnChange(OnChange onChange) {
    mOnChange = std::move(onChange);
    mMinutes.setOnSelectionChanged([this](int) {
        if (mOnChange) {
            mOnChange(mBox.isChecked(), mMinutes.getSelectedMinutes());
        }
        mMinutes.setFocused(false);
    });
}

void LabeledCheckableCombo::setItems(const std::vector<std::string>& texts, const std::vector<int>& minutes) {
    mMinutes.setItems(texts, minutes);
}

void LabeledCheckableCombo::setMaxVisibleRows(int rows) {
    mMinutes.setMaxVisibleRows(rows);
}

WindowCollection* LabeledCheckableCombo::attachPopup(Window* host) {
    return mMinutes.attachPopup(host);
}

void LabeledCheckableCombo::setText(const std::string& text) {
    mText.setText(text);
    mLayoutDirty = true;
}

std::pair<bool, int> LabeledCheckableCombo::getValue() const {
    return {mBox.isChecked(), mMinutes.getSelectedMinutes()};
}

void LabeledCheckableCombo::setValue(bool checked, int minutes, bool notify) {
    mBox.setChecked(checked, notify);
    mMinutes.nearestIndex(minutes);
    // Set here directly, so the combo follows the box even when notify is false.
    mMinutes.setEnabled(checked);
}

int LabeledCheckableCombo::getPreferredHeight() const {
    return mmToPx(PREFERRED_HEIGHT_MM);
}

int LabeledCheckableCombo::layout() {
    const int preferred = Window::layout();
    const int h = mHeight;
    const int w = mWidth;
    // With a width of 300, a height of 40, a margin of 4 and a combo of 100, the box is 36, and
    // the label starts at 40 and is 160 wide, ending at 200 where the combo begins.
    const int comboWidth = mmToPx(COMBO_WIDTH_MM);
    const int box = h - mMargin;
    mBox.setSize(box, box);
    mBox.setPosition(0, -mMargin / 2);
    mText.setSize(w - mMargin - comboWidth - box, box);
    mText.setPosition(box + mMargin, -mMargin / 2);
    mMinutes.setSize(comboWidth, h);
    mMinutes.setPosition(w - comboWidth, 0);
    return preferred;
}

}  // namespace Gui

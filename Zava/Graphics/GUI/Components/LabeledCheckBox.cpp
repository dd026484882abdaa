/*
 * Joins a check box and a text label into a row that sizes itself: width() and height() work from
 * the text and the box edge, and layout() writes the result back through setSize before placing
 * the two. A toggle runs from the box through the constructor's lambda to mOnChange. The lambda
 * looks mOnChange up at each call, so setOnChange can swap the listener later.
 */
#include "Zava/Graphics/GUI/Components/LabeledCheckBox.h"

#include "Zava/Graphics/Drawer/MmToPx.h"

namespace Gui {

namespace {
constexpr double BOX_EDGE_MM = 6.83;
}  // namespace

LabeledCheckBox::LabeledCheckBox(const std::string& text, std::function<void(bool)> onChange) : mLabel(text) {
    mBox.setOnChange([this](bool) {
        if (mOnChange) {
            mOnChange(mBox.isChecked());
        }
    });
    // Reaches nobody yet: onChange is stored after it.
    mBox.setChecked(false, true);
    mOnChange = std::move(onChange);
    addChild(&mBox);
    addChild(&mLabel);
}

std::string LabeledCheckBox::className() const {
    return "LabeledCheckBox";
}

int LabeledCheckBox::width() const {
    return mLabel.getTextWidth() + mMargin + mmToPx(BOX_EDGE_MM);
}

int LabeledCheckBox::height() const {
    return mmToPx(BOX_EDGE_MM);
}

int LabeledCheckBox::layout() {
    const int edge = mmToPx(BOX_EDGE_MM);
    const int naturalWidth = width();
    const int naturalHeight = height();
    setSize(naturalWidth, naturalHeight);
    const int top = -(naturalHeight - edge) / 2;
    mBox.setSize(edge, edge);
    mBox.setPosition(0, top);
    // This comes to the bare text width, since width() added the same margin and edge.
    mLabel.setSize(naturalWidth - mMargin - edge, edge);
    mLabel.setPosition(edge + mMargin, top);
    mLabel.setAlignment(0, 1);
    return Window::layout();
}

void LabeledCheckBox::setEnabled(bool enabled) {
    mBox.setEnabled(enabled);
    mLabel.setEnabled(enabled);
}

}  // namespace Gui

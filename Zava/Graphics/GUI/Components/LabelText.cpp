/*
 * Shows one line of text aligned inside its window. Layout computes the text offset from the
 * alignment and the measured text, and drawing uses the stored result, so changes that move the
 * text mark the layout dirty.
 */
#include "Zava/Graphics/GUI/Components/LabelText.h"

#include "Zava/Graphics/Drawer/Symbols/GuiColors.h"

namespace Gui {

LabelText::LabelText(const std::string& text) : mText(text), mColor(GuiColors::dlsText) {}

std::string LabelText::className() const {
    return "LabelText";
}

void LabelText::rescale() {
    Window::rescale();
    mTextStyle.setFontHeightMm(mTextHeight);
}

void LabelText::mouseDown([[maybe_unused]] PointerEvent& event) {}

void LabelText::onClick([[maybe_unused]] PointerEvent& event) {}

void LabelText::drawSelf() {
    // The disabled colour replaces the label's own one only while drawing; mColor is kept for when
    // it is enabled again.
    mTextStyle.setColor(mEnabled ? mColor : GuiColors::dlsTextDisabled);
    mTextStyle.print(mText, mTextX, mTextY);
}

int LabelText::layout() {
    const int preferred = Window::layout();
    const Point offset = getAlignedOffset(mHAlign, mVAlign, getTextWidth(), getLineHeight(), 0);
    mTextX = offset.x;
    mTextY = offset.y;
    return preferred;
}

void LabelText::setText(const std::string& text) {
    mText = text;
    mLayoutDirty = true;
}

int LabelText::setTextSize(double millimetres) {
    mTextHeight = millimetres;
    // Applied at once, not only in rescale, so that the returned line height already belongs to
    // the new size.
    mTextStyle.setFontHeightMm(millimetres);
    mLayoutDirty = true;
    return getLineHeight();
}

int LabelText::getLineHeight() const {
    return mTextStyle.getLineHeight();
}

int LabelText::getTextWidth() const {
    return mTextStyle.getTextWidth(mText);
}

void LabelText::setAlignment(int hAlign, int vAlign) {
    mHAlign = hAlign;
    mVAlign = vAlign;
    mLayoutDirty = true;
}

}  // namespace Gui

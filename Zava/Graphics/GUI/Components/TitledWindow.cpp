/*
 * Draws a framed window with an optional centred title and reserves the space above its content.
 * Sizes kept in millimetres become pixels in applyMetrics, at construction and again on each
 * rescale. That step and setTitle only mark the layout dirty; layout then computes the title and
 * frame positions that pushTransform draws with.
 */
#include "Zava/Graphics/GUI/Components/TitledWindow.h"

#include "Zava/Graphics/Drawer/GlState.h"
#include "Zava/Graphics/Drawer/MmToPx.h"
#include "Zava/Graphics/Drawer/Symbols/GuiColors.h"
#include "Zava/Graphics/GUI/Components/LayoutRow.h"

namespace Gui {

TitledWindow::TitledWindow(const std::string& title) : mTitle(title) {
    mFrame.setColors(GuiColors::modalDialogBackground, GuiColors::modalDialogBorder);
    mFrame.setRoundedCorners(false);
    mTitleStyle.setColor(GuiColors::modalDialogHeader);
    applyMetrics();
    mVisible = false;
}

std::string TitledWindow::className() const {
    return "TitledWindow";
}

void TitledWindow::applyMetrics() {
    // The window's half margin stays the one derived from its own 1.54 mm margin.
    const int halfMargin = mHalfMargin;
    setMargin(mmToPx(MARGIN_MM));
    mHalfMargin = halfMargin;
    mTitleMargin = mmToPx(TITLE_MARGIN_MM);
    mTitleStyle.setFontHeightMm(TITLE_HEIGHT_MM);
    mTextStyle.setFontHeightMm(TITLE_HEIGHT_MM);
    mLayoutDirty = true;
}

void TitledWindow::rescale() {
    Window::rescale();
    applyMetrics();
}

void TitledWindow::pushTransform() {
    Window::pushTransform();
    // The base call above runs in either case; only the drawing of frame and title is skipped
    // here.
    if (glState == nullptr || mHeight <= 0) {
        return;
    }
    glState->useGuiShader();
    mFrame.draw();
    if (!mTitle.empty()) {
        mTitleStyle.print(mTitle, mTitleX, mTitleY);
    }
}

int TitledWindow::layout() {
    const int preferred = Window::layout();
    layoutTitle();
    // A title wider than the window gets a negative x and overhangs both sides equally: width 200
    // and text 300 give -50.
    mTitleX = (mWidth - mTitleStyle.getTextWidth(mTitle)) / 2;
    mFrame.setPosition(0, 0);
    mFrame.setSize(mWidth, mHeight);
    return preferred;
}

void TitledWindow::setTitle(const std::string& title) {
    mTitle = title;
    mLayoutDirty = true;
}

void TitledWindow::layoutTitle() {
    if (mTitle.empty()) {
        mTitleY = 0;
        mContentTop = 0;
        return;
    }
    const int lineHeight = mTitleStyle.getLineHeight();
    // Offsets run downwards from the top edge as negative numbers: line height 20 and margin 5 put
    // the title at -25 and the content top at -30, one margin above the title and one below.
    mTitleY = -mTitleMargin - lineHeight;
    mContentTop = -lineHeight - 2 * mTitleMargin;
}

// Uses the current mWidth and pixel scale, so the row has to be laid out again after either
// changes.
void TitledWindow::layoutButtonRow(const std::vector<Window*>& buttons, int y) {
    LayoutRow row(0, y, mmToPx(ROW_BUTTON_WIDTH_MM), mmToPx(ROW_BUTTON_HEIGHT_MM), mmToPx(ROW_SPACING_MM));
    row.setWidth(mWidth);
    row.setHorizontalAlignment(1);
    for (Window* button : buttons) {
        row.add(button);
    }
    row.apply(0, 0);
}

}  // namespace Gui

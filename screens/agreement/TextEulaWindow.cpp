/*
 * Draws the agreement's text page and works out where the platform's text view goes on it.
 * layout() computes the positions, with y = 0 at the page's top edge and negative values below it;
 * drawSelf() paints from them, and getInsets() hands out the free area. The agree button is a
 * child window, while the "Back" link is not, so the pointer methods pass presses to it by hand.
 * The insets hold zeros until layout() has run.
 */
#include "screens/agreement/TextEulaWindow.h"

#include "Zava/Graphics/Drawer/GlState.h"
#include "Zava/Graphics/Drawer/IconTextures.h"
#include "Zava/Graphics/Drawer/NamedColors.h"
#include "Zava/Graphics/Drawer/Symbols/GuiColors.h"
#include "Zava/Graphics/GUI/Components/ButtonStylePresets.h"
#include "Zava/Graphics/GUI/Components/PointerEvent.h"
#include "Zava/Graphics/Utils/SymbolManager.h"
#include "framework/display/DisplayScale.h"

namespace Gui {

TextEulaWindow::TextEulaWindow(std::function<void()> onAgree)
    : mAgreeButton("Agree & Continue", makeMainButtonStyle(), std::move(onAgree)), mBack("Back") {
    mAgreeButton.setRoundCorners(false);
    mTextArea.setColor(NamedColors::white);
    mTextArea.setFilled(true);
    mTextArea.setRoundedCorners(false);
    mFrame.setColor(GuiColors::modalDialogBackground);
    mFrame.setFilled(false);
    mFrame.setRoundedCorners(false);
    mFrame.setLineWidth(1.0);
    applyStyles();
    addChild(&mAgreeButton);
}

TextEulaWindow::~TextEulaWindow() {
    // The button is a member and dies after this body, so the base must not keep a pointer to it.
    removeChild(&mAgreeButton);
}

std::string TextEulaWindow::className() const {
    return "TextEulaWindow";
}

void TextEulaWindow::applyStyles() {
    // Both styles are copies of mTextStyle, so they have to be made again after each rescale, once
    // the base has done its part.
    mTitleStyle = mTextStyle;
    mTitleStyle.setFontHeightMm(TITLE_HEIGHT_MM);
    mTitleStyle.setColor(NamedColors::white);
    mVersionStyle = mTextStyle;
    mVersionStyle.setFontHeightMm(VERSION_HEIGHT_MM);
    mVersionStyle.setColor(GuiColors::eulaVersionText);
}

void TextEulaWindow::rescale() {
    Window::rescale();
    applyStyles();
    mLayoutDirty = true;
}

void TextEulaWindow::mouseDown(PointerEvent& event) {
    Window::mouseDown(event);
    // The link was placed in page coordinates, so the page's own position is taken off the
    // pointer's.
    mBack.press(event.x - left(), event.y - top());
}

void TextEulaWindow::mouseUp(PointerEvent& event) {
    Window::mouseUp(event);
    mBack.release();
}

void TextEulaWindow::onClick(PointerEvent& event) {
    mBack.click(event.x - left(), event.y - top());
}

void TextEulaWindow::drawSelf() {
    if (glState != nullptr) {
        glState->useGuiShader();
    }
    mTextArea.draw();
    mFrame.draw();
    const bool pressed = mBack.isPressed();
    drawFilledRect(getBackChevronIcon(mChevronSize), mChevronX, mTitleY + mChevronSize, mChevronSize, mChevronSize,
                   pressed ? GuiColors::eulaLightGrayBackground : NamedColors::white);
    if (mLogoTexture > 0) {
        // Starts at the logo's lower edge and runs upward through the negative height, which turns
        // the texture over vertically.
        drawFilledRect(static_cast<unsigned int>(mLogoTexture), mSpacing, mLogoY - mLogoHeight, mLogoWidth,
                       -mLogoHeight, NamedColors::white);
    }
    // The same style prints "Back" below and keeps that colour, so without this reset the title
    // would turn blue in the frame after a press.
    mTitleStyle.setColor(NamedColors::white);
    mTitleStyle.print(TITLE, mTitleX, mTitleY);
    mTitleStyle.setColor(pressed ? GuiColors::dlsBlue : NamedColors::white);
    mTitleStyle.print(mBack.getText(), mBack.getX(), mTitleY);
    mVersionStyle.print(VERSION_LINE, mSpacing, mVersionY);
    mTextStyle.setColor(NamedColors::black);
    mTextStyle.print(SENTENCE, mSpacing, mSentenceY);
}

int TextEulaWindow::layout() {
    const WindowCollection* parent = getParent();
    const int width = parent != nullptr ? parent->width() : mWidth;
    const int height = parent != nullptr ? parent->height() : mHeight;
    setSize(width, height);
    setPosition(0, 0);
    const int preferred = Window::layout();
    // Runs once: the density at the first layout picks the image, and later layouts reuse its
    // texture and size.
    if (mLogoKey.empty()) {
        mLogoKey = DisplayScale::getInstance().isHighDensity() ? "EulaLogo2_750x50.png" : "EulaLogo2_375x25.png";
        const SymbolImage& logo = SymbolManager::instance().getSymbol(mLogoKey);
        mLogoTexture = logo.texture;
        mLogoWidth = logo.width;
        mLogoHeight = logo.height;
    }
    const int m = mMargin;
    mSpacing = 6 * m;
    const int p = mSpacing;
    const int titleLine = mTitleStyle.getLineHeight();
    mHeaderHeight = titleLine + 2 * m;

    // Header: the title centred, "Back" behind its chevron at the left.
    mTitleY = -m - titleLine;
    mTitleX = (width - mTitleStyle.getTextWidth(TITLE)) / 2;
    mChevronSize = titleLine;
    mChevronX = p;
    mBack.place(p + mChevronSize, -m, mTitleStyle.getTextWidth(mBack.getText()), titleLine);

    mTextArea.setPosition(0, -mHeaderHeight);
    mTextArea.setSize(width, height - mHeaderHeight);
    mLogoY = -mHeaderHeight - p;
    mVersionY = mLogoY - mLogoHeight - p - mVersionStyle.getLineHeight();
    mSentenceY = mVersionY - m - mTextStyle.getLineHeight();

    mAgreeButton.fitToText();
    mAgreeButton.setPosition((width - mAgreeButton.width()) / 2, -height + p / 2 + mAgreeButton.height());
    // With a margin of 4 (p = 24), a sentence at -137, a page height of 600 and a button 40 high,
    // the button's top is at -548. The frame then runs from -149 to -536 and is 387 high.
    const int frameTop = mSentenceY - p / 2;
    const int frameBottom = mAgreeButton.getPositionY() + p / 2;
    mFrame.setPosition(p / 2, frameTop);
    mFrame.setSize(width - p, frameTop - frameBottom);

    // Top and bottom match the frame's edges as distances from the page's edges, 149 and 64 in the
    // example above; the sides lie p / 2 inside the frame.
    mInsets.top = p / 2 - mSentenceY;
    mInsets.side = p;
    mInsets.bottom = mAgreeButton.height() + p;
    return preferred;
}

}  // namespace Gui

/*
 * Lays out, draws and handles the agreement's opening page. layout measures the parts and stores
 * their positions, drawSelf paints from those stored values, and the mouse methods pass events on
 * to mLink in page coordinates. There, x starts at the left edge, and y is 0 at the top edge and
 * negative below it. A change to the notice or the scale therefore marks the layout dirty instead
 * of moving anything itself.
 */
#include "screens/agreement/InitialEulaWindow.h"

#include "Zava/Graphics/Drawer/GlState.h"
#include "Zava/Graphics/Drawer/NamedColors.h"
#include "Zava/Graphics/Drawer/RoundedRect.h"
#include "Zava/Graphics/Drawer/Symbols/GuiColors.h"
#include "Zava/Graphics/GUI/Components/ButtonStylePresets.h"
#include "Zava/Graphics/GUI/Components/PointerEvent.h"
#include "Zava/Graphics/GUI/Components/TextWrap.h"
#include "Zava/Graphics/Utils/SymbolManager.h"
#include "framework/display/DisplayScale.h"

#include <algorithm>

namespace Gui {

InitialEulaWindow::InitialEulaWindow(std::function<void()> onAgree)
    : mAgreeButton("Agree & Continue", makeMainButtonStyle(), std::move(onAgree)), mLink(LINK) {
    mAgreeButton.setRoundCorners(false);
    addChild(&mAgreeButton);
}

InitialEulaWindow::~InitialEulaWindow() {
    // The button is a member and is destroyed before the Window base, which must not be left with
    // a pointer to it.
    removeChild(&mAgreeButton);
}

std::string InitialEulaWindow::className() const {
    return "InitialEulaWindow";
}

void InitialEulaWindow::rescale() {
    Window::rescale();
    mSentenceWidth = mTextStyle.getTextWidth(SENTENCE);
    mLayoutDirty = true;
}

void InitialEulaWindow::setUnreadableRecord(const std::string& file) {
    mUnreadableRecord = file;
    // The notice's lines are made in layout, so the new path shows after the next one.
    mLayoutDirty = true;
}

void InitialEulaWindow::mouseDown(PointerEvent& event) {
    Window::mouseDown(event);
    mLink.press(event.x - left(), event.y - top());
}

void InitialEulaWindow::mouseUp(PointerEvent& event) {
    Window::mouseUp(event);
    // Needs no position: the pressed look ends wherever the button is let go.
    mLink.release();
}

void InitialEulaWindow::onClick(PointerEvent& event) {
    mLink.click(event.x - left(), event.y - top());
}

void InitialEulaWindow::drawSelf() {
    if (mLogoTexture > 0) {
        // Image rows run downwards: drawn upwards from the lower edge.
        drawFilledRect(static_cast<unsigned int>(mLogoTexture), mLogoX, mLogoY - mLogoHeight, mLogoWidth, -mLogoHeight,
                       NamedColors::white);
    }
    mTextStyle.setColor(NamedColors::white);
    mTextStyle.print(SENTENCE, mSentenceX, mSentenceY);
    mTextStyle.setColor(mLink.isPressed() ? GuiColors::dlsBlue : NamedColors::white);
    // The link's lower edge serves as its text baseline, and the underline is drawn at the same
    // height.
    const int baseline = mLink.getTop() - mLink.getHeight();
    mTextStyle.print(LINK, mLink.getX(), baseline);
    if (glState != nullptr) {
        glState->useGuiShader();
        // A filled rectangle one pixel high: the underline.
        drawFilledRect(0, mLink.getX(), baseline, mLink.getWidth(), 1,
                       mLink.isPressed() ? GuiColors::dlsText : NamedColors::white);
    }
    // The link may have left the shared text style blue.
    mTextStyle.setColor(NamedColors::white);
    const int lineHeight = mTextStyle.getLineHeight();
    for (std::size_t i = 0; i < mNoticeLines.size(); ++i) {
        const std::string& line = mNoticeLines[i];
        mTextStyle.print(line, mWidth / 2 - mTextStyle.getTextWidth(line) / 2,
                         mNoticeY - lineHeight * static_cast<int>(i));
    }
}

int InitialEulaWindow::layout() {
    const WindowCollection* parent = getParent();
    // Fills the parent; without one the page keeps its present size.
    const int width = parent != nullptr ? parent->width() : mWidth;
    const int height = parent != nullptr ? parent->height() : mHeight;
    setSize(width, height);
    setPosition(0, 0);
    const int preferred = Window::layout();
    // Looked up on the first layout; later ones reuse the texture and its size.
    if (mLogoKey.empty()) {
        mLogoKey = DisplayScale::getInstance().isHighDensity() ? "EulaLogo_1096x340.png" : "EulaLogo_548x170.png";
        const SymbolImage& logo = SymbolManager::instance().getSymbol(mLogoKey);
        mLogoTexture = logo.texture;
        mLogoWidth = logo.width;
        mLogoHeight = logo.height;
    }
    mSentenceWidth = mTextStyle.getTextWidth(SENTENCE);
    const int m = mMargin;
    const int lineHeight = mTextStyle.getLineHeight();
    const int cx = width / 2;
    // Must come before the button's width and height enter the sums below.
    mAgreeButton.fitToText();
    // layout runs repeatedly; without this the notice would grow each time.
    mNoticeLines.clear();
    if (!mUnreadableRecord.empty()) {
        // The path whole, on lines of its own: whoever mends the file needs all of it.
        mNoticeLines.push_back(UNREADABLE_RECORD);
        // The lower bound of 1 keeps the wrap width positive on a page narrower than its two
        // margins.
        for (std::string& piece : wrapLine(mTextStyle, mUnreadableRecord, std::max(1, width - 2 * m))) {
            mNoticeLines.push_back(std::move(piece));
        }
    }
    // With a margin of 10 and a line height of 20, two lines take 4 * 10 + 2 * 20 = 80.
    const int noticeHeight =
        mNoticeLines.empty() ? 0 : 4 * m + static_cast<int>(mNoticeLines.size()) * lineHeight;
    // The 13 margins are the 6 above the sentence, 1 more down to the link's top and 6 between
    // link and button. They must match the offsets below, or the block is no longer centred. With
    // margin 10, line height 20, logo height 170, button height 40 and no notice, the block is 170
    // + 130 + 40 + 40 = 380.
    const int blockHeight = mLogoHeight + 13 * m + 2 * lineHeight + mAgreeButton.height() + noticeHeight;
    mLogoX = cx - mLogoWidth / 2;
    // Continuing on a page 600 high: the logo's top is 190 - 300 = -110, the link's top -370 and
    // the button's top -450. The button ends at -490, which leaves 110 below it, as above the
    // logo.
    mLogoY = blockHeight / 2 - height / 2;
    const int logoBottom = mLogoY - mLogoHeight;
    mSentenceX = cx - mSentenceWidth / 2;
    mSentenceY = logoBottom - 6 * m - lineHeight;
    const int linkWidth = mTextStyle.getTextWidth(LINK);
    const int linkTop = logoBottom - 7 * m - lineHeight;
    mLink.place(cx - linkWidth / 2, linkTop, linkWidth, lineHeight);
    mAgreeButton.setPosition(cx - mAgreeButton.width() / 2, linkTop - lineHeight - 6 * m);
    // The baseline of the first notice line; drawSelf puts each further line one line height
    // lower.
    mNoticeY = mAgreeButton.getPositionY() - mAgreeButton.height() - 4 * m - lineHeight;
    return preferred;
}

}  // namespace Gui

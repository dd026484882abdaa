#include "screens/floating/TextFloatingWindow.h"

#include "Zava/Graphics/Drawer/IconTextures.h"
#include "Zava/Graphics/Drawer/MmToPx.h"
#include "Zava/Graphics/Drawer/Symbols/GuiColors.h"
#include "Zava/Graphics/GUI/Components/ButtonStylePresets.h"
#include "Zava/Zava_Main/interfaces/ApplicationDelegate.h"
#include "framework/logger/Logger.h"
#include "screens/floating/TextProductCleaner.h"

#include <algorithm>
#include <cstdlib>

namespace Gui {

namespace {

const zuz::ModuleId DRAW = zuz::moduleId("DRAW");

}  // namespace

TextFloatingWindow::TextFloatingWindow()
    : mBackButton([](int size) { return getBackChevronIcon(size); }, makeWhiteIconButtonStyle(),
                  [this] { step(true); }),
      mForwardButton([](int size) { return getForwardChevronIcon(size); }, makeWhiteIconButtonStyle(),
                     [this] { step(false); }) {
    for (IconButton* button : {&mBackButton, &mForwardButton}) {
        button->setSize(mmToPx(BUTTON_MM), mmToPx(BUTTON_MM));
        button->setEnabled(false);
        addChild(button);
    }
}

std::string TextFloatingWindow::className() const {
    return "TextFloatingWindow";
}

void TextFloatingWindow::initialize(const std::vector<TextProductInfo>& products, const LatLon& anchor,
                                    int anchorDistance, unsigned* indexStore) {
    if (products.empty()) {
        ZUZ_LOG(zuz::LOG_ERROR, DRAW, "TextFloatingWindow::initialize()- count must be positive number.");
        return;
    }
    {
        const std::lock_guard<std::mutex> lock(mContentMutex);
        const bool paged = products.size() >= 2;
        mBackButton.setEnabled(paged);
        mForwardButton.setEnabled(paged);
        mIndex = 0;
        mIndexStore = indexStore;
        // A stored index from an earlier, longer list starts again at the first product.
        if (indexStore != nullptr && *indexStore < products.size()) {
            mIndex = static_cast<int>(*indexStore);
        }
        mAnchorDistance = anchorDistance;
        rescale();
        setPointerLength(anchorDistance);
        mAnchor = anchor;
        setAnchor(anchor.latitude, anchor.longitude);
        mProducts = products;
        for (TextProductInfo& product : mProducts) {
            product.body = TextProductCleaner::clean(product.body);
        }
        markLayoutDirty();
        layoutIfDirty();
    }
    show();
}

void TextFloatingWindow::step(bool backward) {
    const int n = count();
    if (n == 0) {
        return;
    }
    mIndex = backward ? std::abs((mIndex + n - 1) % n) : (mIndex + 1) % n;
    if (mIndexStore != nullptr) {
        *mIndexStore = static_cast<unsigned>(mIndex);
    }
    markLayoutDirty();
    layoutIfDirty();
    ZUZ_LOG(zuz::LOG_INFO, DRAW, "TextFloatingWindow: index changed to #" + std::to_string(mIndex));
}

std::string TextFloatingWindow::getPageLabel() const {
    if (count() < 2) {
        return {};
    }
    return std::to_string(mIndex + 1) + "/" + std::to_string(count());
}

void TextFloatingWindow::show() {
    FloatingWindow::show();
    ZUZ_LOG(zuz::LOG_DEBG, DRAW, "TextFloatingWindow shown.");
}

void TextFloatingWindow::hide() {
    // Not visible first: giving up the focus would otherwise close the window a second time.
    setVisibleFlag(false);
    Window::hide();
    if (ApplicationDelegate* delegate = ApplicationDelegate::getInstance()) {
        delegate->ClearMapLayers();
    }
    ZUZ_LOG(zuz::LOG_DEBG, DRAW, "TextFloatingWindow hidden.");
}

int TextFloatingWindow::layout() {
    FloatingWindow::layout();
    const int m = getMargin();
    const int h = getHalfMargin();
    const int width = mmToPx(WIDTH_MM);
    mHeaderHeight = mBackButton.height() + 2 * m + h;
    int body = 0;
    if (mTextStyle.font != nullptr) {
        for (const TextProductInfo& product : mProducts) {
            body = std::max(body, mTextStyle.getWrappedHeight(product.body, width - 2 * m) + m);
        }
    }
    setSize(width, body + mHeaderHeight);
    reposition(false);

    const int lineHeight = mTextStyle.font != nullptr ? mTextStyle.getLineHeight() : 0;
    const int buttonWidth = mBackButton.width();
    // Hazard icons are not drawn yet, so the title follows the back button directly.
    mTitleX = buttonWidth + 2 * m;
    mTitleY = -static_cast<int>((mBackButton.height() + lineHeight) / 2.0 + 0.5) - h - m;
    mTextX = m;
    mTextY = -mHeaderHeight - (lineHeight + h);
    mIconY = -m - h;
    mBackButton.setPosition(m, mIconY);
    mForwardButton.setPosition(width - m - mForwardButton.width(), mIconY);
    buildPointer();
    mPreferredHeight = height();
    return mPreferredHeight;
}

void TextFloatingWindow::drawSelf() {
    const std::lock_guard<std::mutex> lock(mContentMutex);
    mFrame.draw();
    drawPointer();
    if (mProducts.empty() || mTextStyle.font == nullptr) {
        return;
    }
    const TextProductInfo& product = mProducts[static_cast<std::size_t>(mIndex)];
    TextStyle style = mTextStyle;
    style.setColor(GuiColors::dlsText);
    const int m = getMargin();
    style.print(product.title, mTitleX, mTitleY);
    const std::string label = getPageLabel();
    if (!label.empty()) {
        style.print(label, width() - 2 * m - mForwardButton.width() - style.getTextWidth(label), mTitleY);
    }
    style.printWrapped(product.body, mTextX, mTextY, width() - 2 * m);
}

}  // namespace Gui

/*
 * Shows one of several text products in a window anchored to a map position, with a header of
 * paging buttons, hazard icons, title and page label above the body. initialize copies and cleans
 * the products, picks the first one to show, lays out the window and shows it. step moves the
 * index, writes it back to the caller's store and lays out again. layout computes the positions
 * that drawSelf uses, so a change of index or products must be followed by a layout.
 */
#include "screens/floating/TextFloatingWindow.h"

#include "Zava/Graphics/Drawer/IconTextures.h"
#include "Zava/Graphics/Drawer/MmToPx.h"
#include "Zava/Graphics/Drawer/Symbols/GuiColors.h"
#include "Zava/Graphics/GUI/Components/ButtonStylePresets.h"
#include "Zava/Graphics/Utils/SymbolTypeTable.h"
#include "Zava/Zava_Main/interfaces/ApplicationDelegate.h"
#include "framework/logger/LogModules.h"
#include "framework/logger/Logger.h"
#include "screens/floating/TextProductCleaner.h"

#include <algorithm>
#include <cstdlib>

namespace Gui {

namespace {

using zuz::modules::DRAW;

}  // namespace

TextFloatingWindow::TextFloatingWindow()
    : mBackButton([](int size) { return getBackChevronIcon(size); }, makeWhiteIconButtonStyle(),
                  [this] { step(true); }),
      mForwardButton([](int size) { return getForwardChevronIcon(size); }, makeWhiteIconButtonStyle(),
                     [this] { step(false); }) {
    mIconFrame.setColors(GuiColors::floatingWindowBackground, GuiColors::floatingWindowBorder);
    mIconFrame.setRoundedCorners(false);
    mIconFrame.setBorder(1.0, 0);
    for (IconButton* button : {&mBackButton, &mForwardButton}) {
        // The buttons get their size here because layout reads it to work out the header height,
        // the icon positions and the title's place.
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
    // Returns before anything is touched, so earlier products and the window's visibility stay as
    // they were.
    if (products.empty()) {
        ZUZ_LOG(zuz::LOG_ERROR, DRAW, "TextFloatingWindow::initialize()- count must be positive number.");
        return;
    }
    {
        const std::lock_guard<std::mutex> lock(mContentMutex);
        // Paging needs at least two products; with one, both buttons stay disabled.
        const bool paged = products.size() >= 2;
        mBackButton.setEnabled(paged);
        mForwardButton.setEnabled(paged);
        mIndex = 0;
        // The pointer is kept and step writes through it, so the caller's variable must outlive
        // its use by this window.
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
        // Cleans the window's own copies, before layout measures the bodies.
        for (TextProductInfo& product : mProducts) {
            product.body = TextProductCleaner::clean(product.body);
        }
        markLayoutDirty();
        layoutIfDirty();
    }
    // Called after the lock is released: drawSelf takes the same mutex, and std::mutex must not be
    // locked twice by one thread.
    show();
}

void TextFloatingWindow::step(bool backward) {
    const int n = count();
    if (n == 0) {
        return;
    }
    // Adding n before subtracting keeps the backward step from going negative. With three
    // products, back from index 0 gives (0 + 3 - 1) % 3 = 2, and forward from 2 gives 0.
    mIndex = backward ? std::abs((mIndex + n - 1) % n) : (mIndex + 1) % n;
    // The caller's store follows the paging, so a later initialize with the same store opens at
    // this product.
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

int TextFloatingWindow::iconCount(const TextProductInfo& product) {
    int icons = 0;
    for (const std::int32_t id : product.symbolIds) {
        // The same test as in placeHazardIcons. The two must agree, or the title would be placed
        // for a different number of icons than are shown.
        if (id != UNKNOWN_PHENOMENON && !SymbolTypeTable::instance().getImageName(id).empty()) {
            ++icons;
        }
    }
    return icons;
}

std::pair<int, int> TextFloatingWindow::titleSpan(const TextProductInfo& product, int width) const {
    const int m = getMargin();
    const int buttonWidth = mBackButton.width();
    // Back button, icons and margins. With a margin of 4, buttons 30 wide and two icons this is 2
    // * 34 + 30 + 8 = 106.
    const int left = iconCount(product) * (buttonWidth + m) + buttonWidth + 2 * m;
    // The page label is widest when the index has as many digits as the count.
    const std::string widestLabel = count() < 2 ? "" : std::to_string(count()) + "/" + std::to_string(count());
    const int labelWidth = mTextStyle.font != nullptr && !widestLabel.empty() ? mTextStyle.getTextWidth(widestLabel) : 0;
    // In a window 300 wide with a label of 25, the title ends at 300 - 8 - 30 - 25 - 4 = 233,
    // which leaves 127 after a start at 106. With a single product there is no label and it ends
    // at 300 - 4 - 30 - 4 = 262.
    const int right = widestLabel.empty() ? width - m - mForwardButton.width() - m
                                          : width - 2 * m - mForwardButton.width() - labelWidth - m;
    return {left, right - left};
}

int TextFloatingWindow::layout() {
    FloatingWindow::layout();
    const int m = getMargin();
    const int h = getHalfMargin();
    const int width = mmToPx(WIDTH_MM);
    const int lineHeight = mTextStyle.font != nullptr ? mTextStyle.getLineHeight() : 0;
    // A title longer than its place in the header wraps there, and the header grows by its extra
    // lines: the longest of all products, so that paging keeps the window's size.
    int titleLines = 1;
    int body = 0;
    if (mTextStyle.font != nullptr) {
        for (const TextProductInfo& product : mProducts) {
            // The body height too is the largest of all products, so a short text leaves room
            // below it rather than shrinking the window.
            body = std::max(body, mTextStyle.getWrappedHeight(product.body, width - 2 * m) + m);
            const int titleWidth = titleSpan(product, width).second;
            titleLines = std::max(titleLines, mTextStyle.getWrappedLineCount(product.title, titleWidth));
        }
    }
    // The first title line fits beside the buttons, so only further lines add height: buttons of
    // 30, a margin of 4, a half margin of 2 and two title lines of 20 give 30 + 8 + 2 + 20 = 60.
    mHeaderHeight = mBackButton.height() + 2 * m + h + (titleLines - 1) * lineHeight;
    setSize(width, body + mHeaderHeight);
    reposition(false);

    const int buttonWidth = mBackButton.width();
    // Set before placeHazardIcons, which anchors the icons at this height.
    mIconY = -m - h;
    placeHazardIcons(buttonWidth + 2 * m);
    const int iconCount = static_cast<int>(mHazardIcons.size());
    mTitleX = iconCount * (buttonWidth + m) + buttonWidth + 2 * m;
    mTitleWidth = mProducts.empty() ? 0 : titleSpan(mProducts[static_cast<std::size_t>(mIndex)], width).second;
    // Centres the first title line on the buttons. With buttons of 30, lines of 20, a margin of 4
    // and a half margin of 2 it lies at -25 - 2 - 4 = -31, while the buttons reach from -6 to -36.
    mTitleY = -static_cast<int>((mBackButton.height() + lineHeight) / 2.0 + 0.5) - h - m;
    mTextX = m;
    // Text is placed by its lower line edge, so the first body line starts a full line and a half
    // margin below the header.
    mTextY = -mHeaderHeight - (lineHeight + h);
    mBackButton.setPosition(m, mIconY);
    mForwardButton.setPosition(width - m - mForwardButton.width(), mIconY);
    buildPointer();
    mPreferredHeight = height();
    return mPreferredHeight;
}

void TextFloatingWindow::placeHazardIcons(int x) {
    // The list is rebuilt for the shown product, so icons of the previous page do not remain.
    mHazardIcons.clear();
    if (mProducts.empty()) {
        return;
    }
    const int m = getMargin();
    for (const std::int32_t id : mProducts[static_cast<std::size_t>(mIndex)].symbolIds) {
        const std::string name = SymbolTypeTable::instance().getImageName(id);
        // An unknown phenomenon has no picture to show.
        if (id == UNKNOWN_PHENOMENON || name.empty()) {
            continue;
        }
        Zava::Symbol icon;
        icon.setSymbol(name + "." + "png");
        icon.setScale(0.5);
        icon.setAnchor(x, mIconY);
        mHazardIcons.push_back(icon);
        x += static_cast<int>(icon.getWidth()) + m;
    }
}

void TextFloatingWindow::drawSelf() {
    // Pairs with the lock in initialize, which keeps the products from being replaced while they
    // are drawn.
    const std::lock_guard<std::mutex> lock(mContentMutex);
    mFrame.draw();
    drawPointer();
    for (const Zava::Symbol& icon : mHazardIcons) {
        const double w = icon.getWidth();
        const double centreX = (icon.getLeft() + icon.getRight()) / 2.0;
        const double centreY = (icon.getBottom() + icon.getTop()) / 2.0;
        // The frame is placed by its top left corner, half an icon width from the icon's centre;
        // adding 0.5 rounds positive coordinates to the nearest pixel.
        mIconFrame.setPosition(static_cast<int>(centreX - w / 2.0 + 0.5), static_cast<int>(centreY + w / 2.0 + 0.5));
        mIconFrame.setSize(static_cast<int>(w), static_cast<int>(icon.getHeight()));
        mIconFrame.draw();
    }
    // The frames leave the GUI shader current; a symbol draws with the texture shader's uniforms.
    if (!mHazardIcons.empty()) {
        mHazardIcons.front().useShader();
    }
    for (Zava::Symbol& icon : mHazardIcons) {
        icon.draw();
    }
    if (mProducts.empty() || mTextStyle.font == nullptr) {
        return;
    }
    const TextProductInfo& product = mProducts[static_cast<std::size_t>(mIndex)];
    // The colour is set on a copy, so the window's own text style stays unchanged.
    TextStyle style = mTextStyle;
    style.setColor(GuiColors::dlsText);
    const int m = getMargin();
    const std::string label = getPageLabel();
    // Right-aligns the label before the forward button by its actual width. titleSpan reserves
    // room for the widest label, so the title does not move when the digits change.
    const int labelX = width() - 2 * m - mForwardButton.width() - style.getTextWidth(label);
    // Icons and label can use up the header's width, and then the title is left out.
    if (mTitleWidth > 0) {
        style.printWrapped(product.title, mTitleX, mTitleY, mTitleWidth);
    }
    if (!label.empty()) {
        style.print(label, labelX, mTitleY);
    }
    style.printWrapped(product.body, mTextX, mTextY, width() - 2 * m);
}

}  // namespace Gui

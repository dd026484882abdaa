/*
 * Builds, measures and draws one airport row, and passes its clicks to the callbacks in mData.
 * Changes of summary, edit mode or current state update the fields, mark the layout dirty and tell
 * the parent, because each can alter the row's height. heightForWidth() is the single source of
 * that height for setSize(), layout() and getPreferredHeight(), and its widths and margins must
 * match those used in drawSelf(). The y axis points up from the row's top edge, so positions
 * inside the row are negative.
 */
#include "screens/airportlist/ItemWindow.h"

#include "Zava/Graphics/Drawer/IconTextures.h"
#include "Zava/Graphics/Drawer/MmToPx.h"
#include "Zava/Graphics/Drawer/NamedColors.h"
#include "Zava/Graphics/Drawer/Symbols/GuiColors.h"
#include "Zava/Graphics/Drawer/Symbols/MapColors.h"
#include "Zava/Graphics/GUI/Components/ButtonStylePresets.h"
#include "Zava/Graphics/GUI/Components/PointerEvent.h"
#include "Zava/Graphics/Utils/SymbolManager.h"
#include "screens/floating/ReportText.h"

#include <algorithm>
#include <array>

namespace Gui {

namespace {

constexpr const char* NO_DATA_ICON = "arptNoData.png";
constexpr std::array<const char*, 5> COVER_ICONS{"Metar/metar_no_edge_clear.png", "Metar/metar_no_edge_few.png",
                                                 "Metar/metar_no_edge_scattered.png", "Metar/metar_no_edge_broken.png",
                                                 "Metar/metar_no_edge_overcast.png"};

// Codes 0, 1 and 2 have colours of their own; any other value, such as 3 or -1, gets the unknown
// colour. The result refers to a shared colour and is not a copy.
const Color& conditionTint(std::int32_t condition) {
    switch (condition) {
        case 0:
            return MapColors::metarVFR;
        case 1:
            return MapColors::metarIFR;
        case 2:
            return MapColors::metarLIFR;
        default:
            return MapColors::metarUnknown;
    }
}

// Turns a missing or negative texture number into 0, which NameWindow reads as "no icon". Without
// the test, -1 would become a huge unsigned number and pass for a real texture.
unsigned int registryTexture(const std::string& key) {
    const int texture = SymbolManager::instance().getSymbol(key).texture;
    return texture > 0 ? static_cast<unsigned int>(texture) : 0U;
}

}  // namespace

ItemWindow::NameWindow::NameWindow(const std::string& title) : mTint(NamedColors::white), mTitle(title) {}

std::string ItemWindow::NameWindow::className() const {
    return "NameWindow";
}

void ItemWindow::NameWindow::setIcon(unsigned int texture, const Color& tint) {
    mIcon = texture;
    mTint = tint;
}

// Dirties only this window's layout. The row's height depends on the flag as well, so
// ItemWindow::setCurrent() also notifies the row's parent.
void ItemWindow::NameWindow::setTruncated(bool truncated) {
    mTruncated = truncated;
    mLayoutDirty = true;
}

// The icon is a square one line high, so the text gets what is left after it and a margin: width
// 200, line height 20 and margin 4 leave 176. The result is at least one line, which keeps room
// for the icon beside an empty title. drawSelf() has to wrap at the same width.
int ItemWindow::NameWindow::heightForWidth(int width) const {
    const int lineHeight = mTextStyle.getLineHeight();
    if (mTruncated) {
        return lineHeight;
    }
    return std::max(lineHeight, mTextStyle.getWrappedHeight(mTitle, width - lineHeight - mMargin));
}

std::string ItemWindow::NameWindow::shownTitle() const {
    const int room = mWidth - mTextStyle.getLineHeight() - mMargin;
    return mTruncated ? mTextStyle.elideText(mTitle, room, "...") : mTitle;
}

void ItemWindow::NameWindow::drawSelf() {
    const int lineHeight = mTextStyle.getLineHeight();
    if (mIcon != 0) {
        // Registry images run downwards: the negative height turns them upright.
        drawFilledRect(mIcon, 0, -lineHeight, lineHeight, -lineHeight, mTint);
    }
    mTextStyle.setColor(GuiColors::dlsText);
    // The indent applies even without an icon, so titles line up from row to row.
    const int x = lineHeight + mMargin;
    if (mTruncated) {
        mTextStyle.print(shownTitle(), x, -lineHeight);
    } else {
        mTextStyle.printWrapped(mTitle, x, -lineHeight, mWidth - x);
    }
}

// mData is declared before mNameWindow and is therefore already filled when title() reads it. Keep
// that order in the class. Code "ABCD" and name "Field" give "ABCD/Field".
ItemWindow::ItemWindow(AirportListItemData data)
    : mData(std::move(data)),
      mNameWindow(title()),
      mRemoveButton(registryTexture("Misc/AirportRemove.png"), makeWhiteIconButtonStyle(), [this] {
          // Either callback may be left unset, and calling an empty std::function would throw. The
          // code is passed as a reference to the row's own string, which lasts only as long as the
          // row.
          if (mData.remove) {
              mData.remove(mData.code);
          }
      }) {
    mBackground.setColor(GuiColors::dlsElementBackground);
    mBackground.setFilled(true);
    mTopLine.setColor(GuiColors::airportListItemBorder);
    mTopLine.setFilled(true);
    mBottomLine.setColor(GuiColors::airportListItemBorder);
    mBottomLine.setFilled(true);
    mRemoveButton.setVisibleFlag(false);
    addChild(&mNameWindow);
    addChild(&mRemoveButton);
    // Gives the row an icon and tint before any report arrives. The argument is the member itself,
    // so setSummary() must keep coping with a summary that aliases mSummary.
    setSummary(mSummary);
    setEditMode(AirportListMode::NORMAL);
}

std::string ItemWindow::className() const {
    return "ItemWindow";
}

// Sets the text height of the current mode again on both styles, as the row and its name window
// each have their own: 4.43 mm in edit mode, 3.94 mm otherwise.
void ItemWindow::rescale() {
    ScrollWindow::rescale();
    const double textMm = mEditMode ? EDIT_TEXT_MM : NORMAL_TEXT_MM;
    mTextStyle.setFontHeightMm(textMm);
    mNameWindow.getTextStyle().setFontHeightMm(textMm);
    mLayoutDirty = true;
}

void ItemWindow::setSummary(const AirportWxSummary& summary) {
    mSummary = summary;
    mSummary.text = trimReport(summary.text);
    if (mSummary.noData) {
        // The cover is an index into five icons: 2 picks the scattered one, while -1 or 5 falls
        // back to the no-data icon. In that fallback the tint still follows the condition, since
        // only noData forces the unknown colour.
        mIconName = NO_DATA_ICON;
    } else if (mSummary.cloudCover >= 0 && mSummary.cloudCover < static_cast<std::int32_t>(COVER_ICONS.size())) {
        mIconName = COVER_ICONS[static_cast<std::size_t>(mSummary.cloudCover)];
    } else {
        mIconName = NO_DATA_ICON;
    }
    const Color& tint = mSummary.noData ? MapColors::metarUnknown : conditionTint(mSummary.condition);
    mNameWindow.setIcon(registryTexture(mIconName), tint);
    mLayoutDirty = true;
    // A new report can wrap to a different number of lines, so the parent has to place its rows
    // again. There is no parent yet when the constructor calls this.
    if (WindowCollection* parent = getParent()) {
        parent->childChangedSize(this);
    }
}

void ItemWindow::setEditMode(AirportListMode mode) {
    mEditMode = mode == AirportListMode::EDIT;
    mRemoveButton.setVisibleFlag(mEditMode);
    // The name window and the remove button are never shown together. In edit mode drawSelf()
    // prints the title itself, to the left of the button.
    mNameWindow.setVisibleFlag(!mEditMode);
    const double textMm = mEditMode ? EDIT_TEXT_MM : NORMAL_TEXT_MM;
    mTextStyle.setFontHeightMm(textMm);
    mNameWindow.getTextStyle().setFontHeightMm(textMm);
    mLayoutDirty = true;
    if (WindowCollection* parent = getParent()) {
        parent->childChangedSize(this);
    }
}

void ItemWindow::setCurrent(bool current) {
    mCurrent = current;
    setAlwaysFramed(current);
    // Only the current row shows its full, wrapped title; the others cut it to one line. The
    // height may change with it, hence the notice to the parent below.
    mNameWindow.setTruncated(!current);
    mLayoutDirty = true;
    if (WindowCollection* parent = getParent()) {
        parent->childChangedSize(this);
    }
}

int ItemWindow::heightForWidth(int width) const {
    // Without a font no text can be measured, so the row reports no height.
    if (mTextStyle.font == nullptr) {
        return 0;
    }
    if (mEditMode) {
        const int button = mmToPx(REMOVE_BUTTON_MM);
        // With width 300, margin 5 and button 30, the text wraps at 300 - 20 - 30 = 250. If it is
        // 40 high, the row becomes max(30, 40) + 10 = 50.
        const int text = mTextStyle.getWrappedHeight(title(), width - 4 * mMargin - button);
        return std::max(button, text) + 2 * mMargin;
    }
    const int name = mNameWindow.heightForWidth(width - 2 * mMargin);
    // The three margins lie above the name, between name and report, and below the report.
    return name + mTextStyle.getWrappedHeight(mSummary.text, width - 2 * mMargin) + 3 * mMargin;
}

int ItemWindow::getPreferredHeight() const {
    return heightForWidth(mWidth);
}

void ItemWindow::setSize(int width, int) {
    // The height follows from the width: the texts wrap.
    ScrollWindow::setSize(width, heightForWidth(width));
}

int ItemWindow::layout() {
    ScrollWindow::layout();
    // Must come before the button and the lines are placed, as their positions are derived from
    // mHeight.
    mHeight = heightForWidth(mWidth);
    const int width = mWidth - 2 * mMargin;
    mNameWindow.setSize(width, mNameWindow.heightForWidth(width));
    mNameWindow.setPosition(mMargin, -mMargin);
    const int button = mmToPx(REMOVE_BUTTON_MM);
    mRemoveButton.setSize(button, button);
    // Centred vertically: a row 50 high with a button of 30 puts it at -10. The text of drawSelf()
    // ends one margin to the left of the button.
    mRemoveButton.setPosition(mWidth - 2 * mMargin - button, -(mHeight - button) / 2);
    mBackground.setPosition(0, 0);
    mBackground.setSize(mWidth, mHeight);
    mTopLine.setPosition(0, 0);
    mTopLine.setSize(mWidth, 1);
    mBottomLine.setPosition(0, -mHeight + 2);
    mBottomLine.setSize(mWidth, 1);
    return mHeight;
}

void ItemWindow::drawSelf() {
    const unsigned int white = getWhiteTexture();
    for (RoundedRect* rect : {&mBackground, &mTopLine, &mBottomLine}) {
        rect->setTexture(white);
        rect->draw();
    }
    mTextStyle.setColor(GuiColors::dlsText);
    const int lineHeight = mTextStyle.getLineHeight();
    if (mEditMode) {
        const int button = mmToPx(REMOVE_BUTTON_MM);
        mTextStyle.printWrapped(title(), mMargin, -mMargin - lineHeight, mWidth - 4 * mMargin - button);
        return;
    }
    // Uses the name window's height as set by layout(), so a layout has to precede drawing. With
    // margin 5 and a name 20 high the report starts at -30.
    const int reportTop = -mMargin - mNameWindow.height() - mMargin;
    mTextStyle.printWrapped(mSummary.text, mMargin, reportTop - lineHeight, mWidth - 2 * mMargin);
}

void ItemWindow::mouseDown(PointerEvent& event) {
    ScrollWindow::mouseDown(event);
    // Only the remove button keeps a press; any other is the sliding panel's.
    if (!(mRemoveButton.isVisible() && mRemoveButton.isPressedInside())) {
        event.handled = false;
    }
}

void ItemWindow::mouseDrag(PointerEvent& event) {
    ScrollWindow::mouseDrag(event);
    // Clearing the flag leaves the drag to the sliding panel, unless it began on the remove
    // button.
    if (!mRemoveButton.isPressedInside()) {
        event.handled = false;
    }
}

void ItemWindow::onClick(PointerEvent& event) {
    ScrollWindow::onClick(event);
    if (mData.tap) {
        mData.tap(mData.code);
    }
}

}  // namespace Gui

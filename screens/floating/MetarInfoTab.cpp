/*
 * Splits an airport's raw METAR text into single reports and shows one of them between two paging
 * buttons and the legend. setAirportInfo stores a record under the mutex and raises mPending; the
 * next heightForWidth or layout takes it over through applyPendingRecord, which splits it and
 * returns to the first report. Paging goes through showReport, which changes the index, the title
 * and the buttons and tells the parent that the wanted height may differ. The y coordinates run
 * from 0 at the top to negative values below.
 */
#include "screens/floating/MetarInfoTab.h"

#include "Zava/Graphics/Drawer/IconTextures.h"
#include "Zava/Graphics/Drawer/MmToPx.h"
#include "Zava/Graphics/Drawer/Symbols/GuiColors.h"
#include "Zava/Graphics/GUI/Components/ButtonStylePresets.h"
#include "framework/logger/LogModules.h"
#include "framework/logger/Logger.h"
#include "screens/floating/ReportText.h"

#include <algorithm>

namespace Gui {

namespace {

using zuz::modules::DRAW;
constexpr double BUTTON_MM = 4.62;
constexpr double BUTTON_ICON_SCALE = 0.7;

/// The pieces after each marker, up to the next marker or the end.
std::vector<std::string> splitReports(const std::string& text) {
    // Text before the first marker is dropped: "x#METAR#A #METAR#B" gives "A" and "B", and a text
    // without a marker gives an empty list.
    const std::string_view marker{MetarInfoTab::MARKER};
    std::vector<std::string> reports;
    std::size_t found = text.find(marker);
    while (found != std::string::npos) {
        const std::size_t start = found + marker.size();
        found = text.find(marker, start);
        const std::size_t end = found == std::string::npos ? text.size() : found;
        reports.push_back(trimReport(std::string_view(text).substr(start, end - start)));
    }
    return reports;
}

void setUpPageButton(IconButton& button) {
    button.setRoundCorners(false);
    button.setIconScale(BUTTON_ICON_SCALE);
    // Both buttons stay disabled until updateTitleAndButtons finds a report to page to.
    button.setEnabled(false);
}

}  // namespace

MetarInfoTab::MetarInfoTab()
    : mTitle("METAR"),
      mOlderButton(&getBackChevronIcon, makeWhiteIconButtonStyle(), [this] { showReport(mCurrentIndex + 1); }),
      mNewerButton(&getForwardChevronIcon, makeWhiteIconButtonStyle(), [this] { showReport(mCurrentIndex - 1); }) {
    setUpPageButton(mOlderButton);
    setUpPageButton(mNewerButton);
    mTitle.setAlignment(1, 1);
    addChild(&mOlderButton);
    addChild(&mNewerButton);
    addChild(&mTitle);
    addChild(&mLegend);
}

std::string MetarInfoTab::className() const {
    return "MetarInfoTab";
}

void MetarInfoTab::setAirportInfo(const AirportInfo& info) {
    std::lock_guard lock(mMutex);
    mInfo = info;
    mLayoutDirty = true;
    // Raised last, because applyPendingRecord tests this flag before it takes the lock.
    mPending = true;
}

std::string MetarInfoTab::getAirportCode() {
    std::lock_guard lock(mMutex);
    return mInfo.code;
}

void MetarInfoTab::applyPendingRecord() {
    // The flag is atomic, so a layout without a new record gets by without the mutex.
    if (!mPending) {
        return;
    }
    std::string text;
    {
        // The text is copied and the flag cleared under one lock. A record that arrives afterwards
        // raises the flag again and is picked up by the next layout instead of being lost.
        std::lock_guard lock(mMutex);
        text = mInfo.metarText;
        mPending = false;
    }
    mReports = splitReports(text);
    mCurrentIndex = 0;
    updateTitleAndButtons();
    mLayoutDirty = true;
    // Reports wrap to different heights, so the parent has to hear of the change.
    if (Window* parent = getParentWindow()) {
        parent->childChangedSize(this);
    }
}

std::string MetarInfoTab::currentReport() const {
    if (mReports.empty()) {
        return "Not available";
    }
    if (mCurrentIndex >= 0 && mCurrentIndex < static_cast<int>(mReports.size())) {
        return mReports[static_cast<std::size_t>(mCurrentIndex)];
    }
    ZUZ_LOG(zuz::LOG_ERROR, DRAW,
            "Selected metar out of range: " << mCurrentIndex << "/" << static_cast<int>(mReports.size()) - 1);
    return {};
}

void MetarInfoTab::showReport(int index) {
    // Without reports the last index is held at 0 rather than -1, because std::clamp needs a lower
    // bound that does not exceed the upper one.
    const int last = std::max(0, static_cast<int>(mReports.size()) - 1);
    mCurrentIndex = std::clamp(index, 0, last);
    updateTitleAndButtons();
    mLayoutDirty = true;
    if (Window* parent = getParentWindow()) {
        parent->childChangedSize(this);
    }
}

void MetarInfoTab::updateTitleAndButtons() {
    const int count = static_cast<int>(mReports.size());
    std::string title = "METAR";
    if (count > 0) {
        // The index counts from 0 and the title from 1: index 0 of three reports reads "METAR
        // 1/3", with the older button enabled and the newer one disabled.
        title += " " + std::to_string(mCurrentIndex + 1) + "/" + std::to_string(count);
    }
    mTitle.setText(title);
    mOlderButton.setEnabled(count >= 2 && mCurrentIndex + 1 < count);
    mNewerButton.setEnabled(count >= 2 && mCurrentIndex > 0);
}

int MetarInfoTab::buttonSize() const {
    return mmToPx(BUTTON_MM);
}

int MetarInfoTab::reportHeight(int width) const {
    return mTextStyle.getWrappedHeight(currentReport(), width - 2 * mMargin);
}

int MetarInfoTab::heightForWidth(int width) {
    // A pending record is taken over before measuring, so that the height belongs to the report
    // layout will place.
    applyPendingRecord();
    mLegend.layoutIfDirty();
    return reportHeight(width) + mLegend.getPreferredHeight() + buttonSize() + 2 * mMargin;
}

int MetarInfoTab::layout() {
    applyPendingRecord();
    const int preferred = MetarBaseSubWindow::layout();
    const int b = buttonSize();
    const int text = reportHeight(mWidth);
    mOlderButton.setSize(b, b);
    mOlderButton.setPosition(0, 0);
    mNewerButton.setSize(b, b);
    mNewerButton.setPosition(mWidth - b, 0);
    // Leaves a button and a margin free on both sides, which keeps the title centred between the
    // buttons.
    mTitle.setSize(mWidth - 2 * (b + mMargin), b);
    mTitle.setPosition(mMargin + b, 0);
    mLegend.layoutIfDirty();
    mLegend.setSize(mWidth, mLegend.getPreferredHeight());
    // The legend follows the button row, a margin, the wrapped text and another margin. These
    // parts plus the legend's own height add up to heightForWidth, so a change to one must be made
    // in the other.
    mLegend.setPosition(0, -b - 2 * mMargin - text);
    mTextX = mMargin;
    mTextY = -b - mMargin - mTextStyle.getLineHeight();
    return preferred;
}

void MetarInfoTab::drawSelf() {
    mTextStyle.setColor(GuiColors::dlsText);
    mTextStyle.printWrapped(currentReport(), mTextX, mTextY, mWidth - 2 * mMargin);
}

}  // namespace Gui

/*
 * Maps the rows of a list to flight levels and passes the chosen level on. A row stands for base
 * plus row times step, and selectLevel does the reverse. The work happens in update, which
 * compares the current row with the one seen last, refreshes the warning text, reports a new level
 * to the application delegate and counts the use once the list is at rest. setProducts decides the
 * description and whether the selector shows.
 */
#include "screens/map/FlightLevelSelector.h"

#include "Zava/Graphics/Drawer/MmToPx.h"
#include "Zava/Graphics/Drawer/Symbols/GuiColors.h"
#include "Zava/Zava_Main/interfaces/ApplicationDelegate.h"
#include "Zava/Zava_Main/interfaces/UsageEventTracker.h"
#include "weather/records/WxProductCatalogue.h"

#include <initializer_list>

namespace Gui {

namespace {

constexpr int kDescriptionLines = 4;
constexpr double kWarningWidthMm = 200.0;

}  // namespace

FlightLevelSelector::UglyNotificationWindow::UglyNotificationWindow(FlightLevelSelector& selector)
    : mBeforeDraw([&selector] { selector.layoutIfDirty(); }), mSelector(selector) {
    setSize(0, 0);
}

FlightLevelSelector::UglyNotificationWindow::~UglyNotificationWindow() = default;

std::string FlightLevelSelector::UglyNotificationWindow::className() const {
    return "UglyNotificationWindow";
}

void FlightLevelSelector::UglyNotificationWindow::drawSelf() {
    mBeforeDraw();
    mTextStyle.setColor(GuiColors::dlsText);
    mTextStyle.printWrapped(mText, 0, 0, mmToPx(kWarningWidthMm));
}

// The notification window receives a selector still under construction, so its constructor may
// only store the reference and not call the selector.
FlightLevelSelector::FlightLevelSelector() : ListSelectorWindow("FL Selector"), mNotification(*this) {
    setReversed(true);
    setLabel("", kDescriptionLines);
    setVisibleFlag(false);
    mNotification.setVisibleFlag(false);
}

FlightLevelSelector::~FlightLevelSelector() = default;

std::string FlightLevelSelector::className() const {
    return "FlightLevelSelector";
}

void FlightLevelSelector::show() {
    ListSelectorWindow::show();
    // The warning is a window of its own, so it has to be shown and hidden along with the list.
    mNotification.show();
}

void FlightLevelSelector::hide() {
    ListSelectorWindow::hide();
    mNotification.hide();
}

void FlightLevelSelector::setLevelRange(int base, int step) {
    mLevelBase = base;
    mLevelStep = step;
}

void FlightLevelSelector::selectLevel(int level) {
    // A step of 0 would divide by zero, so the call is then ignored. The division drops the
    // remainder: with base 50 and step 10, level 127 gives row 7, which stands for 120.
    if (mLevelStep != 0) {
        setCurrentIndex((level - mLevelBase) / mLevelStep);
    }
}

void FlightLevelSelector::setProducts(bool satellite, bool icing, bool turbulence, bool winds, bool cbHazards,
                                      bool cbNowcast) {
    mSatelliteOn = satellite;
    mIcingOn = icing;
    mTurbulenceOn = turbulence;
    mWindsOn = winds;
    mCbHazardsOn = cbHazards;
    mCbNowcastOn = cbNowcast;
    std::string description;
    // The order here is the order of the description lines, at most four, which matches
    // kDescriptionLines. CB hazards can show the selector but adds no line of its own.
    const std::initializer_list<std::pair<bool, int>> byGroup{{satellite, 1}, {winds, 6}, {turbulence, 8}, {icing, 9}};
    for (const auto& [on, group] : byGroup) {
        if (on) {
            description += (description.empty() ? "" : "\n") + WxProductCatalogue::getGroupDisplayName(group);
        }
    }
    setLabel(description, kDescriptionLines);
    setVisible(satellite || icing || turbulence || winds || cbHazards);
}

int FlightLevelSelector::getSelectedLevel() const {
    return getCurrentIndex() * mLevelStep + mLevelBase;
}

std::array<bool, 6> FlightLevelSelector::getProducts() const {
    return {mSatelliteOn, mIcingOn, mTurbulenceOn, mWindsOn, mCbHazardsOn, mCbNowcastOn};
}

// The limits themselves count as inside the range. With both products on, level 300 warns only for
// icing, above 290, while level 60 gives two lines, one for each product.
std::string FlightLevelSelector::warningText(int level) const {
    std::string text;
    const auto warn = [&text, level](bool on, int group, const std::pair<int, int>& range) {
        const std::string& name = WxProductCatalogue::getGroupDisplayName(group);
        if (on && level > range.second) {
            text += name + ": no data above FL" + std::to_string(range.second) + "\n";
        }
        if (on && level < range.first) {
            text += name + ": no data below FL" + std::to_string(range.first) + "\n";
        }
    };
    warn(mIcingOn, 9, mIcingRange);
    warn(mTurbulenceOn, 8, mTurbulenceRange);
    return text;
}

void FlightLevelSelector::update(double seconds) {
    ListSelectorWindow::update(seconds);
    const int row = getCurrentIndex();
    // Without a current row there is no level to report, so the warning text and mSeenRow stay as
    // they are.
    if (row == NO_INDEX) {
        return;
    }
    const int level = row * mLevelStep + mLevelBase;
    mNotification.setText(warningText(level));
    const int halfLine = mTextStyle.getLineHeight() / 2;
    mNotification.setPosition(left() + mMargin + width(), top() + getCentreY() - halfLine);

    if (row != mSeenRow) {
        if (ApplicationDelegate* delegate = ApplicationDelegate::getInstance()) {
            delegate->SetFlightLevel(level, true, false);
        }
        // The first row ever seen is the starting value and not a choice, so it is not counted as
        // use.
        if (mSeenRow != NO_INDEX) {
            mUsagePending = true;
        }
        mSeenRow = row;
    } else if (mUsagePending && !isPressed() && !isMoving()) {
        // Reached only in an update where the row has not changed and the list is neither pressed
        // nor moving. Scrolling over rows 3, 4 and 5 in successive updates thus reports three
        // levels but counts as one use.
        UsageEventTracker::getInstance().trackEvent(UsageEventTracker::FLIGHTLEVEL_SELECTOR);
        mUsagePending = false;
    }
}

}  // namespace Gui

/*
 * Shows, for one flight, what each connected EFB has received, one EFB at a time with buttons to
 * page between them. setFlight stores a copy of the flight data and chooses an index, and showEfb
 * turns that index into the user label, the status and weather lines and the button states. Paging
 * goes through showEfb too, working from the stored copy. Since the content changes the height,
 * showEfb ends by telling the parent, which can then ask for the preferred height.
 */
#include "screens/flightlists/FlightWindowStatus.h"

#include "Zava/Graphics/Drawer/IconTextures.h"
#include "Zava/Graphics/Drawer/Symbols/GuiColors.h"
#include "Zava/Graphics/GUI/Components/ButtonStylePresets.h"
#include "framework/time/DateTimeText.h"
#include "messaging/payloads/DispatcherPayloads.h"
#include "weather/records/WxProductCatalogue.h"

#include <algorithm>

namespace Gui {

namespace {

// Codes outside 1 to 7, including 0, get the plain text colour.
int stateColour(std::int32_t code) {
    if (code == 1) {
        return EfbStatusLine::GREEN;
    }
    if (code >= 5 && code <= 7) {
        return EfbStatusLine::RED;
    }
    if (code >= 2 && code <= 4) {
        return EfbStatusLine::AMBER;
    }
    return EfbStatusLine::TEXT;
}

// Compares the plan on the EFB with the dispatched one, and the order of the tests matters. A plan
// for another flight gives N/A, whatever its source or time. For the right flight, a source other
// than 1 gives Custom even if the issue times agree. Only then do the times decide between
// Identical and Outdated.
EfbStatusLine flightPlanLine(const EfbStateEntry& efb, const FlightData& data) {
    const FlightPlanEntry& plan = data.flight.flightPlan;
    if (efb.fplanFlight != plan.uniqueFlight.FlightID) {
        return {"Flight Plan:", "N/A", EfbStatusLine::TEXT};
    }
    if (efb.flightplanSource != 1) {
        return {"Flight Plan:", "Custom", EfbStatusLine::AMBER};
    }
    if (efb.fplanIssueTime == plan.timestamp) {
        return {"Flight Plan:", "Identical", EfbStatusLine::TEXT};
    }
    return {"Flight Plan:", "Outdated", EfbStatusLine::AMBER};
}

// The EFB keeps briefing times per flight id, so a missing entry means no briefing for this
// flight. Any difference in time counts as outdated, even when the EFB's time is the later one.
EfbStatusLine briefingLine(const EfbStateEntry& efb, const FlightData& data) {
    const auto found = efb.preflightIssueTimes.find(data.flight.flightPlan.uniqueFlight.FlightID);
    if (found == efb.preflightIssueTimes.end()) {
        return {"Briefing:", "N/A", EfbStatusLine::TEXT};
    }
    if (found->second == data.flight.preflight) {
        return {"Briefing:", "Identical", EfbStatusLine::TEXT};
    }
    return {"Briefing:", "Outdated", EfbStatusLine::AMBER};
}

// The METAR line stands for the airport weather group; its DATIS and TAF sources would repeat it.
constexpr WPDSource::Type kAirportWxSource = 3;
constexpr WPDSource::Type kRepeatedSources[] = {1, 7};

// Builds one line for each weather source the EFB reports, in the order of WEATHER_ORDER rather
// than that of the map. Sources covered by the airport weather line and products past their
// validity are left out.
std::vector<EfbStatusLine> weatherLines(const EfbStateEntry& efb, const WxProductTimeHelper* helper) {
    std::vector<EfbStatusLine> lines;
    for (const WPDSource::Type source : FlightWindowStatus::WEATHER_ORDER) {
        const auto found = efb.wxIssueTimes.find(WxProductCatalogue::getDownloadName(source));
        if (found == efb.wxIssueTimes.end() || std::ranges::count(kRepeatedSources, source) > 0) {
            continue;
        }
        const std::int64_t issueTime = found->second;
        const std::int32_t group = WxProductCatalogue::getGroup(source);
        // Without a helper no age can be judged, so only an issue time of 0 is dropped and no line
        // turns amber.
        const bool expired = helper != nullptr ? helper->isPastValidity(issueTime, group) : issueTime == 0;
        if (expired) {
            continue;
        }
        const bool outdated = helper != nullptr && helper->isPastWarning(issueTime, group);
        const std::string& label = source == kAirportWxSource ? WxProductCatalogue::getGroupDisplayName(group)
                                                              : WxProductCatalogue::getLabel(source);
        // An issue time that yields no text still gets a line, with N/A as its value.
        std::string value = timeOfDateTime(formatUtcDateTime(issueTime), true);
        lines.push_back({label, value.empty() ? "N/A" : value, outdated ? EfbStatusLine::AMBER : EfbStatusLine::TEXT});
    }
    return lines;
}

}  // namespace

FlightWindowStatus::FlightWindowStatus([[maybe_unused]] const std::string& flightKey,
                                       const WxProductTimeHelper* timeHelper)
    : mTitle(TITLE),
      mSeparator(false),
      mUserLabel(NO_EFB),
      mPreviousButton(getBackChevronIcon, makeIconButtonStyle(), [this] { showPrevious(); }),
      mNextButton(getForwardChevronIcon, makeIconButtonStyle(), [this] { showNext(); }),
      mHasTimeHelper(timeHelper != nullptr) {
    // The helper is copied, so the caller's object need not outlive this window. mHasTimeHelper
    // records whether the copy means anything.
    if (timeHelper != nullptr) {
        mTimeHelper = *timeHelper;
    }
    mFrame.setColor(GuiColors::dlsElementBorder);
    mFrame.setFilled(false);
    mFrame.setRoundedCorners(false);
    mTitle.setAlignment(0, 1);
    mTitle.setTextSize(FlightWindowStatusSubwindow::TEXT_MM);
    mUserLabel.setAlignment(1, 1);
    mUserLabel.setTextSize(FlightWindowStatusSubwindow::TEXT_MM);
    addChild(&mTitle);
    addChild(&mUserLabel);
    addChild(&mPreviousButton);
    // The separator and the subwindow are left out here; showEfb attaches them once there is an
    // EFB to show.
    addChild(&mNextButton);
    updatePageButtons();
}

// The children are members registered by raw pointer, so they are detached before the members are
// destroyed.
FlightWindowStatus::~FlightWindowStatus() {
    removeChild(&mTitle);
    removeChild(&mUserLabel);
    removeChild(&mPreviousButton);
    removeChild(&mNextButton);
    removeChild(&mSubwindow);
    removeChild(&mSeparator);
}

std::string FlightWindowStatus::className() const {
    return "FlightWindowStatus";
}

// The count must be set before findEfbIndex and showEfb, as both rely on it.
void FlightWindowStatus::setFlight(const FlightData& data) {
    mData = data;
    mFlightId = data.flight.flightPlan.uniqueFlight.FlightID;
    mEfbCount = static_cast<int>(mData.flight.efbStates.size());
    showEfb(findEfbIndex());
}

// Keeps the user on the same EFB across updates by looking for the name in the label, not the old
// index. If C is shown from A, B, C and A disappears, the result is 1 and C stays. An unknown name
// falls back to the first EFB, and an empty list gives -1.
int FlightWindowStatus::findEfbIndex() const {
    if (mEfbCount == 0) {
        return -1;
    }
    const auto& states = mData.flight.efbStates;
    const auto found = std::ranges::find(states, mUserLabel.getText(), &EfbStateEntry::username);
    return found == states.end() ? 0 : static_cast<int>(std::distance(states.begin(), found));
}

// Shows the EFB at the index, or the empty state for a negative one.
void FlightWindowStatus::showEfb(int index) {
    // The list may have shrunk since the index was chosen.
    if (index >= mEfbCount) {
        // With no EFBs at all this gives -1, which leads into the empty state below.
        index = mEfbCount - 1;
    }
    if (index < 0) {
        mEfbShown = false;
        mIndex = 0;
        removeChild(&mSubwindow);
        removeChild(&mSeparator);
        mUserLabel.setText(NO_EFB);
    } else {
        mEfbShown = true;
        mIndex = index;
        // Paging comes through here with the subwindow already attached, and the test keeps it
        // from being added twice.
        if (mSubwindow.getParent() == nullptr) {
            addChild(&mSeparator);
            addChild(&mSubwindow);
        }
        const EfbStateEntry& efb = *std::next(mData.flight.efbStates.begin(), index);
        mUserLabel.setText(efb.username);
        EfbLines lines = buildEfbLines(efb, mData, mHasTimeHelper ? &mTimeHelper : nullptr);
        mSubwindow.setLines(std::move(lines.status), std::move(lines.weather));
    }
    updatePageButtons();
    mLayoutDirty = true;
    tellParentSizeChanged();
}

// Enables a button only when there is an EFB in its direction. With three EFBs and index 0, only
// the next button works; at index 2, only the previous one.
void FlightWindowStatus::updatePageButtons() {
    const bool paging = mEfbShown && mEfbCount >= 2;
    mPreviousButton.setEnabled(paging && mIndex > 0);
    mNextButton.setEnabled(paging && mIndex + 1 < mEfbCount);
}

// Does nothing while the window has no parent.
void FlightWindowStatus::tellParentSizeChanged() {
    if (WindowCollection* parent = getParent()) {
        parent->childChangedSize(this);
    }
}

// Repeats the range check of the button state, so a call from elsewhere cannot step below the
// first EFB.
void FlightWindowStatus::showPrevious() {
    if (mEfbShown && mIndex > 0) {
        showEfb(mIndex - 1);
    }
}

void FlightWindowStatus::showNext() {
    if (mEfbShown && mIndex + 1 < mEfbCount) {
        showEfb(mIndex + 1);
    }
}

// The status lines have a fixed order, while the number of weather lines varies. The assigned
// profile comes from the flight and the profile above it from the EFB, so the two can be compared
// by eye.
EfbLines FlightWindowStatus::buildEfbLines(const EfbStateEntry& efb, const FlightData& data,
                                           const WxProductTimeHelper* helper) {
    EfbLines lines;
    lines.status.push_back({"Profile on EFB:", efb.profileText, EfbStatusLine::TEXT});
    lines.status.push_back({"Profile Assigned:", data.flight.assignedProfileText, EfbStatusLine::TEXT});
    lines.status.push_back(
        {"Data Received Status:", zuz::com::efbStateName(efb.profileStatus), stateColour(efb.profileStatus)});
    lines.status.push_back(flightPlanLine(efb, data));
    lines.status.push_back(briefingLine(efb, data));
    lines.weather = weatherLines(efb, helper);
    return lines;
}

// Must agree with the spacing in layout: title, user row and margins, plus the subwindow only
// while an EFB is shown.
int FlightWindowStatus::getPreferredHeight() const {
    int height = mUserLabel.getLineHeight() + mTitle.getLineHeight() + 3 * mMargin;
    if (mEfbShown) {
        height += mSubwindow.getPreferredHeight() + mMargin;
    }
    return height;
}

void FlightWindowStatus::drawSelf() {
    mFrame.draw();
}

int FlightWindowStatus::layout() {
    const int preferred = Window::layout();
    const int titleHeight = mTitle.getLineHeight();
    // The frame starts at half the title's height, so its top edge runs through the middle of the
    // title. With lines of 20 and a margin of 4, the frame starts at 10, the user row at 18, the
    // separator at 38 and the subwindow at 42.
    const int frameTop = titleHeight / 2;
    const int frameWidth = std::max(0, mWidth - 2 * mMargin);
    mFrame.setPosition(mMargin, -frameTop);
    mFrame.setSize(frameWidth, std::max(0, mHeight - frameTop - mMargin));
    // The title interrupts the frame's top edge.
    mFrame.setTopGap(2 * mMargin - mHalfMargin, mTitle.getTextWidth() + mMargin);
    mTitle.setSize(mTitle.getTextWidth(), titleHeight);
    mTitle.setPosition(3 * mMargin, 0);

    const int rowTop = frameTop + 2 * mMargin;
    const int rowHeight = mUserLabel.getLineHeight();
    // The label keeps three margins free on both sides, so it stays centred in the window between
    // the two buttons.
    mUserLabel.setSize(std::max(0, frameWidth - 4 * mMargin), rowHeight);
    mUserLabel.setPosition(3 * mMargin, -rowTop);
    mPreviousButton.setSize(rowHeight, rowHeight);
    mPreviousButton.setPosition(2 * mMargin, -rowTop);
    mNextButton.setSize(rowHeight, rowHeight);
    mNextButton.setPosition(mWidth - 2 * mMargin - rowHeight, -rowTop);

    const int separatorTop = rowTop + rowHeight;
    mSeparator.setSize(frameWidth, mMargin);
    mSeparator.setPosition(mMargin, -separatorTop);
    mSubwindow.setSize(std::max(0, frameWidth - 2 * mMargin), mSubwindow.getPreferredHeight());
    mSubwindow.setPosition(2 * mMargin, -(separatorTop + mMargin));
    return preferred;
}

}  // namespace Gui

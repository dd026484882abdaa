/*
 * Draws a flight's details as a table of numbered rows, with separators, a briefing button and a
 * status panel below. setFlight fills the rows and keeps the position time, which decides whether
 * the position details are shown. layout, drawSelf and getPreferredHeight each walk the rows with
 * rowShown and rowHeight and add the same gaps, so a change to one needs the same change in the
 * others. The Open button shows a stored briefing if it matches the flight data and otherwise asks
 * for one.
 */
#include "screens/flightlists/FlightWindowBody.h"

#include "Zava/Graphics/Drawer/MmToPx.h"
#include "Zava/Graphics/Drawer/Symbols/GuiColors.h"
#include "Zava/Graphics/GUI/Components/ButtonStylePresets.h"
#include "Zava/Zava_Main/Services.h"
#include "Zava/Zava_Main/interfaces/ApplicationDelegate.h"
#include "flightplan/geodesy/LatLon.h"
#include "framework/logger/LogModules.h"
#include "framework/logger/Logger.h"
#include "framework/time/CurrentTime.h"
#include "framework/time/DateTimeText.h"
#include "screens/flightlists/FlightCardTexts.h"
#include "services/briefing/PreflightBriefingManager.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>

namespace Gui {

namespace {

using zuz::modules::DRAW;
constexpr double TEXT_MM = 3.544;
// Sample texts whose widths place the columns: the middle column clears this label, the value
// column is as wide as the text below.
constexpr const char* MIDDLE_COLUMN_TEXT = "Destination:";
constexpr const char* VALUE_COLUMN_TEXT = "MMMM, MMMM,";
constexpr int POSITION_FIRST_ROW = 8;
constexpr int POSITION_DETAIL_ROW = 10;

// The constructor stores this function rather than its result, so the manager is looked up at each
// press of Open.
preflight::IPreflightBriefingManager* servicesBriefingManager() {
    Services* services = Services::existingInstance();
    return services != nullptr ? services->getPreflightBriefingManager() : nullptr;
}

}  // namespace

FlightWindowBody::FlightWindowBody(const std::string& flightKey, const WxProductTimeHelper* timeHelper)
    : mSeparators{Separator(false), Separator(false), Separator(false)},
      mStatus(flightKey, timeHelper),
      mOpenButton("Open", makeMainButtonStyle(), [this] { openBriefing(); }),
      mBriefingSource(servicesBriefingManager) {
    mTextStyle.setFontHeightMm(TEXT_MM);
    mBackground.setColors(GuiColors::dlsElementBackground, GuiColors::dlsElementBorder);
    mBackground.setBorder(1.0, 0);
    mBackground.setRoundedCorners(false);
    mOpenButton.setRoundCorners(false);
    mInset = 2 * mMargin;
    resetRows();
    for (Separator& separator : mSeparators) {
        addChild(&separator);
    }
    addChild(&mOpenButton);
    addChild(&mStatus);
}

FlightWindowBody::~FlightWindowBody() {
    removeAllChildren();
}

std::string FlightWindowBody::className() const {
    return "FlightWindowBody";
}

void FlightWindowBody::resetRows() {
    // Every row starts from its placeholder, so a flight without a position shows nothing left
    // from the flight before.
    mRows = {
        {0, {"Departure Date:", "", NOT_AVAILABLE}},
        {1, {"Flight Number:", "", NOT_AVAILABLE}},
        {2, {"A/C Registration:", "", NOT_AVAILABLE}},
        {3, {"Briefing:", "", ""}},
        {4, {"Origin:", NOT_AVAILABLE, "ETD: N/A"}},
        {5, {"", "", "STD: N/A"}},
        {6, {"Destination:", NOT_AVAILABLE, "ETA: N/A"}},
        {7, {"", "", "STA: N/A"}},
        {8, {"Position on the Map:", "", NOT_AVAILABLE}},
        {9, {"Last Observed:", "", NOT_AVAILABLE}},
        {10, {"", "", NOT_AVAILABLE}},
        {11, {"", "", NOT_AVAILABLE}},
        {12, {"", "", NOT_AVAILABLE}},
    };
}

// Adding 250 before the whole division rounds to the nearest 500: 34750 becomes 35000 and FL350,
// 34749 becomes 34500 and FL345. Heights from 1 to 249 give FL0, and the number is not padded, so
// 5000 gives FL50. Zero and below count as unknown.
std::string FlightWindowBody::flightLevelText(std::int32_t altitudeFeet) {
    if (altitudeFeet <= 0) {
        return "FL N/A";
    }
    // Rounded to 500 ft, in hundreds of feet; 64-bit so that no altitude overflows.
    const std::int64_t rounded = (static_cast<std::int64_t>(altitudeFeet) + 250) / 500 * 500;
    return "FL" + std::to_string(rounded / 100);
}

void FlightWindowBody::setFlight(const FlightData& data) {
    resetRows();
    informParentWindowSizeChanged();
    const TFlightPlanElements& plan = data.flightPlan;
    const zuz::com::UniqueFlight& flight = data.flight.flightPlan.uniqueFlight;
    mRows[0].value = notAvailableIfEmpty(dateOfDateTime(plan.departureArrival.scheduledTimeOfDeparture));
    mRows[1].value = notAvailableIfEmpty(flight.FlightID);
    mRows[2].value = notAvailableIfEmpty(plan.aircraft.aircraftRegistration);
    mRows[4].middle = notAvailableIfEmpty(plan.departureArrival.departureAirport.airportIcaoCode);
    mRows[4].value = "ETD: " + notAvailableIfEmpty(zuluTimeOfDateTime(plan.summaryTimes.estimatedOutTime));
    mRows[5].value = "STD: " + notAvailableIfEmpty(zuluTimeOfDateTime(plan.departureArrival.scheduledTimeOfDeparture));
    mRows[6].middle = notAvailableIfEmpty(plan.departureArrival.arrivalAirport.airportIcaoCode);
    mRows[6].value = "ETA: " + notAvailableIfEmpty(zuluTimeOfDateTime(plan.summaryTimes.estimatedInTime));
    mRows[7].value = "STA: " + notAvailableIfEmpty(zuluTimeOfDateTime(plan.summaryTimes.scheduledTimeOfArrival));

    const zuz::com::AircraftPosition& position = data.flight.position;
    mPredicted = position.isExpired();
    mPositionTime = position.reportTime;
    // A report time of 0 means no position: rows 9 to 12 keep their placeholders, and rowShown
    // leaves out 10 to 12.
    if (mPositionTime != 0) {
        LatLon place;
        place.latitude = position.latitude;
        place.longitude = position.longitude;
        const std::string text = place.toText(1, true);
        const std::size_t slash = text.find('/');
        if (slash != std::string::npos) {
            // Cuts one character on each side of the slash, so A / B gives A and B. Both tests
            // guard substr: slash - 1 would wrap round at 0, and a start beyond the end throws.
            mRows[10].value = slash > 0 ? text.substr(0, slash - 1) : std::string();
            mRows[11].value = slash + 2 <= text.size() ? text.substr(slash + 2) : std::string();
        }
        mRows[12].value = flightLevelText(position.altitude);
    }
    mRows[8].value = mPredicted ? "Predicted" : "Observed";
    refreshMinutes();
    mUniqueFlight = flight;
    mBriefingTime = data.flight.preflight;
    mStatus.setFlight(data);
    mLayoutDirty = true;
}

void FlightWindowBody::refreshMinutes() {
    if (mPositionTime == 0) {
        return;
    }
    // The distance counts in both directions, so a report time ahead of the clock gives no
    // negative minutes. Whole minutes are cut off, not rounded: 119 seconds show as 1 min ago.
    const std::int64_t minutes = std::llabs(currentTime() - mPositionTime) / 60;
    mRows[9].value = std::to_string(minutes) + " min ago";
}

void FlightWindowBody::update(double seconds) {
    Window::update(seconds);
    mSecondsSinceRefresh += seconds;
    if (mSecondsSinceRefresh > MINUTES_REFRESH_SECONDS) {
        refreshMinutes();
        mSecondsSinceRefresh = 0.0;
    }
}

void FlightWindowBody::rescale() {
    Window::rescale();
    mTextStyle.setFontHeightMm(TEXT_MM);
    mInset = 2 * mMargin;
    mLayoutDirty = true;
}

void FlightWindowBody::childChangedSize([[maybe_unused]] Window* child) {
    mLayoutDirty = true;
    informParentWindowSizeChanged();
}

void FlightWindowBody::informParentWindowSizeChanged() {
    // setFlight also comes here while the card is collapsed and the body has no parent.
    if (WindowCollection* parent = getParent()) {
        parent->childChangedSize(this);
    } else {
        ZUZ_LOG(zuz::LOG_DEBG, DRAW, "FlightWindowBody::informParentWindowSizeChanged null parent");
    }
}

int FlightWindowBody::labelWidth() const {
    return std::max(1, mWidth - 2 * mInset);
}

int FlightWindowBody::valueWidth() const {
    // After layout this comes to the width of VALUE_COLUMN_TEXT: 300 wide with an inset of 8 and a
    // text of 90 puts mValueX at 202, and 300 - 202 - 8 is 90. The floor of 1 keeps the wrap width
    // positive.
    return std::max(1, mWidth - mValueX - mInset);
}

bool FlightWindowBody::rowShown(int row) const {
    return row < POSITION_DETAIL_ROW || mPositionTime != 0;
}

int FlightWindowBody::rowHeight(int row) const {
    if (row == BRIEFING_ROW) {
        return mmToPx(BUTTON_HEIGHT_MM) + mInset;
    }
    const Row& texts = mRows.at(row);
    // The taller of the two wrapped texts sets the height; an empty one takes no line. The middle
    // text is not measured, as it is printed on a single line.
    const int label = texts.label.empty() ? 0 : mTextStyle.getWrappedHeight(texts.label, labelWidth());
    const int value = texts.value.empty() ? 0 : mTextStyle.getWrappedHeight(texts.value, valueWidth());
    return std::max(label, value);
}

int FlightWindowBody::getPreferredHeight() const {
    // Without a width the texts cannot be wrapped; FlightWindow::layout sets the width before it
    // asks.
    if (mWidth == 0) {
        return 0;
    }
    // The fixed parts of layout: the inset on top, the three separators at one line each and the
    // margin under the last.
    int height = mInset + 3 * mTextStyle.getLineHeight() + mMargin;
    for (int row = 0; row < ROW_COUNT; ++row) {
        if (rowShown(row)) {
            height += rowHeight(row);
        }
    }
    return height + mStatus.getPreferredHeight();
}

int FlightWindowBody::layout() {
    const int preferred = Window::layout();
    mBackground.setPosition(0, 0);
    mBackground.setSize(mWidth, mHeight);
    mLabelX = mInset;
    mMiddleX = mInset + 2 * mInset + mTextStyle.getTextWidth(MIDDLE_COLUMN_TEXT);
    mValueX = mWidth - mInset - mTextStyle.getTextWidth(VALUE_COLUMN_TEXT);

    const int line = mTextStyle.getLineHeight();
    int y = mInset;
    int separator = 0;
    for (int row = 0; row < ROW_COUNT; ++row) {
        if (!rowShown(row)) {
            continue;
        }
        const int height = rowHeight(row);
        if (row == BRIEFING_ROW) {
            const int buttonWidth = 2 * mOpenButton.getPreferredWidth();
            const int buttonHeight = mOpenButton.getPreferredHeight();
            mOpenButton.setSize(buttonWidth, buttonHeight);
            mOpenButton.setPosition(mValueX, -(y + (height - buttonHeight) / 2));
        }
        y += height;
        // Two rows take a separator here, from mSeparators[0] on; the third is left for the line
        // above the status panel, so another such row needs a longer array.
        if (row == BRIEFING_ROW || row == 7) {
            mSeparators[separator].setSize(std::max(0, mWidth - 2 * mInset), line);
            mSeparators[separator].setPosition(mInset, -y);
            ++separator;
            y += line;
        }
    }
    mSeparators[2].setSize(std::max(0, mWidth - 2 * mInset), line);
    mSeparators[2].setPosition(mInset, -y);
    y += line + mMargin;
    mStatus.setSize(mWidth, mStatus.getPreferredHeight());
    mStatus.setPosition(0, -y);
    return preferred;
}

void FlightWindowBody::drawSelf() {
    mBackground.draw();
    // A copy, so that the row colours do not stay in mTextStyle.
    TextStyle style = mTextStyle;
    const int line = style.getLineHeight();
    int y = mInset;
    for (int row = 0; row < ROW_COUNT; ++row) {
        if (!rowShown(row)) {
            continue;
        }
        const Row& texts = mRows.at(row);
        const bool amber = mPredicted && row >= POSITION_FIRST_ROW;
        const Color& colour = amber ? GuiColors::dlsAmber : GuiColors::dlsText;
        style.setColor(colour);
        if (!texts.label.empty()) {
            style.printWrapped(texts.label, mLabelX, -(y + line), labelWidth());
        }
        if (!texts.middle.empty()) {
            style.print(texts.middle, mMiddleX, -(y + line));
        }
        if (!texts.value.empty()) {
            style.printWrapped(texts.value, mValueX, -(y + line), valueWidth());
        }
        y += rowHeight(row);
        // Skips the separator's line, as layout does; otherwise the texts below would run into it.
        if (row == BRIEFING_ROW || row == 7) {
            y += line;
        }
    }
}

void FlightWindowBody::openBriefing() {
    const zuz::com::UniqueFlight& flight = mUniqueFlight;
    // All three fields are needed to name the flight, so an incomplete one does nothing.
    if (flight.FlightID.empty() || flight.DepartureDate.empty() || flight.DepartureAirport.empty()) {
        return;
    }
    ApplicationDelegate* delegate = ApplicationDelegate::getInstance();
    if (delegate == nullptr) {
        return;
    }
    preflight::IPreflightBriefingManager* briefings = mBriefingSource ? mBriefingSource() : nullptr;
    if (briefings != nullptr) {
        // The stored file is used only if its issue time equals the one in the flight data; an
        // older or newer copy leads to the request below, as do a missing manager and a missing
        // file.
        const preflight::PreflightBriefingFile stored = briefings->findLatestBriefing(flight);
        // The path comes from the ground service's files: only a document of the briefing folder is opened.
        if (!stored.path.empty() && parseUtcDateTime(stored.issueTime) == mBriefingTime &&
            isStoredDocument(stored.path, briefings->getPath())) {
            delegate->OpenDPF(stored.path);
            return;
        }
    }
    delegate->RequestPdfBriefing(flight);
}

bool FlightWindowBody::isStoredDocument(const std::string& path, const std::string& folder) {
    if (folder.empty()) {
        return false;
    }
    std::error_code error;
    // canonical resolves links and dot-dot parts and fails for a path that does not exist, so the
    // comparison below sees real locations.
    const std::filesystem::path file = std::filesystem::canonical(path, error);
    if (error || !std::filesystem::is_regular_file(file, error) || error) {
        return false;
    }
    const std::filesystem::path root = std::filesystem::canonical(folder, error);
    if (error) {
        return false;
    }
    // Compares whole path parts, not characters: /data/brief is no parent of /data/brief2/a.pdf.
    // The file must also have at least one part beyond the folder.
    const auto [rootEnd, fileRest] = std::mismatch(root.begin(), root.end(), file.begin(), file.end());
    return rootEnd == root.end() && fileRest != file.end();
}

}  // namespace Gui

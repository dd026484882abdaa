/*
 * Collects and checks the entries that identify a flight: number, departure airport, date and
 * time. Showing the page fills the fields from loadFlightIdentity and clears old error marks;
 * validate reads them back through getUniqueFlight, marks each field and reports the result, and
 * storeRequestedFlight hands the same record to saveFlightIdentity. Storing does no checking of
 * its own, so a caller runs validate first, as LoadRouteDialog::load does. The date and time
 * checks are static and work on plain text, reading digits at fixed places through numberAt.
 */
#include "screens/dialogs/FlightIdWindow.h"

#include "Zava/Graphics/Drawer/MmToPx.h"
#include "Zava/Zava_Main/ApplicationGlobals.h"
#include "framework/time/CurrentTime.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <ctime>
#include <optional>

namespace Gui {

namespace {

constexpr double ROW_HEIGHT_MM = 8.18;
constexpr int FLIGHT_NUMBER_MAX_LENGTH = 10;
constexpr int AIRPORT_MAX_LENGTH = 20;
// Both bounds are themselves accepted: isValidFlightDate refuses 1999 and 3801 but takes 2000 and
// 3800.
constexpr int FIRST_YEAR = 2000;
constexpr int LAST_YEAR = 3800;

/// The digits of text from first, count long, as a number; none when any is not a digit.
std::optional<int> numberAt(const std::string& text, std::size_t first, std::size_t count) {
    // A range that runs past the end gives no number, so the loop below never reads outside the
    // text.
    if (first + count > text.size()) {
        return std::nullopt;
    }
    int value = 0;
    for (std::size_t i = first; i < first + count; ++i) {
        // The cast is needed because std::isdigit is undefined for negative char values, which
        // bytes outside ASCII can have.
        if (std::isdigit(static_cast<unsigned char>(text[i])) == 0) {
            return std::nullopt;
        }
        // For "2024-02-29" with first 5 and count 2 the value goes 0, then 0 * 10 + 2 = 2. Callers
        // ask for at most four digits, so an int cannot overflow.
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

}  // namespace

FlightIdWindow::FlightIdWindow()
    : mFlightNumber("Flight No. *"),
      mDate("Departure Date *"),
      mTime("Departure Time"),
      mAirportLabel("Departure Airport *"),
      mMandatoryNote("* mandatory fields") {
    mFlightNumber.setSuggestion("ABC123");
    mFlightNumber.setMaxLength(FLIGHT_NUMBER_MAX_LENGTH);
    mFlightNumber.setKeyboardPage(0, true, false);
    mDate.setKeyboardPage(1, true, false);
    mDate.setShowSuggestionTail(true);
    mTime.setKeyboardPage(1, true, false);
    mTime.setShowSuggestionTail(true);
    mAirport.setSuggestion("ICAO");
    mAirport.setMaxLength(AIRPORT_MAX_LENGTH);
    mAirportLabel.setAlignment(0, 1);
    mMandatoryNote.setAlignment(2, 1);

    addChild(&mFlightNumber);
    addChild(&mAirport);
    addChild(&mDate);
    addChild(&mTime);
    addChild(&mMandatoryNote);
    addChild(&mAirportLabel);

    setKeyObserver(&mTabs);
    // The fields are registered in the order the rows stand on the page, from top to bottom; keep
    // this in step with layout.
    mTabs.addField(&mFlightNumber);
    mTabs.addField(&mAirport);
    mTabs.addField(&mDate);
    mTabs.addField(&mTime);
}

FlightIdWindow::~FlightIdWindow() = default;

std::string FlightIdWindow::className() const {
    return "FlightIdWindow";
}

void FlightIdWindow::show() {
    zuz::com::UniqueFlight flight = loadFlightIdentity();
    // Only a missing date gets a default; a stored one is shown as it is, even when it lies in the
    // past.
    if (flight.DepartureDate.empty()) {
        flight.DepartureDate = todayText();
    }
    mFlightNumber.setText(flight.FlightID, true);
    mDate.setText(flight.DepartureDate, true);
    mTime.setText(flight.DepartureTime, true);
    mAirport.setText(flight.DepartureAirport, true);
    // Marks left by an earlier failed validate would otherwise stay on the refilled fields.
    mFlightNumber.setInputValid(true);
    mDate.setInputValid(true);
    mTime.setInputValid(true);
    mAirport.setInputValid(true);
    mTabs.attachKeyboard(getWindowManager(), true);
    Window::show();
}

bool FlightIdWindow::validate() {
    const zuz::com::UniqueFlight flight = getUniqueFlight();
    // Each check is evaluated into its own variable before they are combined. Joining the calls
    // directly with && would stop at the first failure and leave later fields with outdated marks.
    const bool number = !flight.FlightID.empty();
    const bool date = isValidFlightDate(flight.DepartureDate);
    const bool time = isValidFlightTime(flight.DepartureTime);
    const bool airport = !flight.DepartureAirport.empty();
    mFlightNumber.setInputValid(number);
    mDate.setInputValid(date);
    mTime.setInputValid(time);
    mAirport.setInputValid(airport);
    return number && date && time && airport;
}

zuz::com::UniqueFlight FlightIdWindow::getUniqueFlight() const {
    zuz::com::UniqueFlight flight;
    flight.FlightID = mFlightNumber.getText();
    flight.DepartureDate = mDate.getText();
    flight.DepartureTime = mTime.getText();
    flight.DepartureAirport = mAirport.getText();
    return flight;
}

void FlightIdWindow::storeRequestedFlight() const {
    saveFlightIdentity(getUniqueFlight());
}

bool FlightIdWindow::isValidFlightDate(const std::string& date) {
    // The exact length keeps the fixed offsets 0, 5 and 8 below inside the text.
    if (date.size() != 10) {
        return false;
    }
    const std::optional<int> year = numberAt(date, 0, 4);
    const std::optional<int> month = numberAt(date, 5, 2);
    const std::optional<int> day = numberAt(date, 8, 2);
    if (!year || !month || !day || *year < FIRST_YEAR || *year > LAST_YEAR) {
        return false;
    }
    // A day the calendar does not have (30 February) would reach the ground service as a request.
    const std::chrono::year_month_day ymd{std::chrono::year{*year}, std::chrono::month{static_cast<unsigned>(*month)},
                                          std::chrono::day{static_cast<unsigned>(*day)}};
    // The calendar check covers month range, month length and leap years: 2024-02-29 passes, while
    // 2023-02-29 and month 13 fail.
    return ymd.ok();
}

bool FlightIdWindow::isValidFlightTime(const std::string& time) {
    // The time is optional, which is why its label carries no asterisk.
    if (time.empty()) {
        return true;
    }
    if (time.size() != 5) {
        return false;
    }
    const std::optional<int> hours = numberAt(time, 0, 2);
    const std::optional<int> minutes = numberAt(time, 3, 2);
    // numberAt accepts digits only, so neither value can be negative and upper limits are enough:
    // "18:05" gives 18 and 5 and passes, "24:00" fails on the hours.
    return hours && minutes && *hours <= 23 && *minutes <= 59;
}

std::string FlightIdWindow::todayText() {
    const std::time_t now = static_cast<std::time_t>(currentTime());
    std::tm local{};
    localtime_r(&now, &local);
    // A date with a four-digit year takes ten characters and the terminating null, so it fits the
    // buffer.
    char text[16] = {};
    std::strftime(text, sizeof text, "%Y-%m-%d", &local);
    return text;
}

int FlightIdWindow::layout() {
    const int rowHeight = mmToPx(ROW_HEIGHT_MM);
    const int rowWidth = mWidth - 2 * mMargin;
    const int labelWidth = rowWidth / 2;
    // Positions count downwards from the top as negative numbers. With a margin of 10 and a row
    // height of 40 the rows start at -10, -60, -110 and -160, and the note at -210.
    int y = -mMargin;
    mFlightNumber.setSizeAndLabelWidth(rowWidth, rowHeight, labelWidth);
    mFlightNumber.setPosition(mMargin, y);
    y -= rowHeight + mMargin;
    mAirportLabel.setSize(labelWidth, rowHeight);
    mAirportLabel.setPosition(mMargin, y);
    // The airport row is put together from a separate label and box, split at the same labelWidth
    // as the other rows so that the columns line up. The box takes the remainder, so an odd width
    // loses no pixel: 301 gives 150 and 151.
    mAirport.setSize(rowWidth - labelWidth, rowHeight);
    mAirport.setPosition(mMargin + labelWidth, y);
    y -= rowHeight + mMargin;
    mDate.setSizeAndLabelWidth(rowWidth, rowHeight, labelWidth);
    mDate.setPosition(mMargin, y);
    y -= rowHeight + mMargin;
    mTime.setSizeAndLabelWidth(rowWidth, rowHeight, labelWidth);
    mTime.setPosition(mMargin, y);
    y -= rowHeight + mMargin;
    mMandatoryNote.setSize(rowWidth, mMandatoryNote.getLineHeight());
    mMandatoryNote.setPosition(mMargin, y);
    return Window::layout();
}

}  // namespace Gui

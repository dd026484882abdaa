#pragma once

#include "Zava/Graphics/GUI/Components/DateTextField.h"
#include "Zava/Graphics/GUI/Components/LabelText.h"
#include "Zava/Graphics/GUI/Components/LabeledTextField.h"
#include "Zava/Graphics/GUI/Components/TextField.h"
#include "Zava/Graphics/GUI/Components/TimeTextField.h"
#include "Zava/Graphics/GUI/Components/Window.h"
#include "Zava/Zava_Main/TabManager.h"
#include "messaging/payloads/FlightRecords.h"

#include <functional>
#include <string>
#include <vector>

namespace nav {
struct SearchResultEntry;
}

namespace Gui {

/// The page that names a flight of the ground service by number, departure
/// date, time and airport, for a flight-plan or a briefing request. It checks
/// and marks the entries and keeps the last request's identification.
class FlightIdWindow : public Window {
public:
    using SearchFunction = std::function<void(const std::string& text, std::vector<nav::SearchResultEntry>& results)>;

    FlightIdWindow();
    ~FlightIdWindow() override;

    std::string className() const override;
    /// Refills the page from the stored requested flight, today's date when it has none.
    void show() override;
    int layout() override;

    /// Checks and marks all four entries; true when all pass.
    bool validate();
    zuz::com::UniqueFlight getUniqueFlight() const;
    /// Stores the entries as the requested flight.
    void storeRequestedFlight() const;
    void setAirportSearch(SearchFunction search) { mSearch = std::move(search); }
    const SearchFunction& getAirportSearch() const { return mSearch; }
    void setAirportMaxRows(int rows) { mAirportMaxRows = rows; }
    int getAirportMaxRows() const { return mAirportMaxRows; }

    /// "YYYY-MM-DD" of a day that exists, in the years 2000 to 3800.
    static bool isValidFlightDate(const std::string& date);
    /// Empty, or "HH:MM" of a time of day.
    static bool isValidFlightTime(const std::string& time);
    /// Today's local date as "YYYY-MM-DD".
    static std::string todayText();

    LabeledTextField<TextField>& getFlightNumberRow() { return mFlightNumber; }
    LabeledTextField<DateTextField>& getDateRow() { return mDate; }
    LabeledTextField<TimeTextField>& getTimeRow() { return mTime; }
    TextField& getAirportBox() { return mAirport; }

private:
    LabeledTextField<TextField> mFlightNumber;
    LabeledTextField<DateTextField> mDate;
    LabeledTextField<TimeTextField> mTime;
    TextField mAirport;
    LabelText mAirportLabel;
    LabelText mMandatoryNote;
    TabManager mTabs;
    SearchFunction mSearch;
    int mAirportMaxRows = 0;
};

}  // namespace Gui

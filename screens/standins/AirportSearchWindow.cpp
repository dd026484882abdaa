/*
 * Keeps the text of a search field and tracks whether its suggestions are open. Calling setText
 * with notify runs the airport search, while choose takes over a picked code; both update that
 * state before they run their callback. Focus moving to another window closes the suggestions.
 */
#include "screens/standins/AirportSearchWindow.h"

#include "navdata/airac/NavPointInfo.h"

namespace Gui {

AirportSearchWindow::AirportSearchWindow() : StandInPanel(60.0, 12.0, true) {}

AirportSearchWindow::AirportSearchWindow(bool, bool, bool) : StandInPanel(40.0, 8.18, true) {}

void AirportSearchWindow::setText(const std::string& text, bool notify) {
    mText = text;
    if (!notify) {
        return;
    }
    // Empty text skips the search, so the results stay empty and the suggestions close.
    std::vector<nav::SearchResultEntry> results;
    if (mAirportSearch && !text.empty()) {
        mAirportSearch(text, results);
    }
    mPopupsOpen = !results.empty();
    if (mTextChanged) {
        mTextChanged(text);
    }
}

void AirportSearchWindow::choose(const std::string& code, ApplicationDelegate::NavPointType type,
                                 const LatLon& position) {
    mText = code;
    mPopupsOpen = false;
    if (mChoice) {
        mChoice(code, type, position);
    }
}

void AirportSearchWindow::focusChanged(Window* focused) {
    StandInPanel::focusChanged(focused);
    if (focused != this) {
        mPopupsOpen = false;
    }
}

std::string AirportSearchWindow::className() const {
    return "AirportSearchWindow";
}

}  // namespace Gui

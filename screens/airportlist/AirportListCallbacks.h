#pragma once

#include "screens/airportlist/AirportListMode.h"

#include <functional>
#include <string>
#include <vector>

namespace nav {
struct SearchResultEntry;
}

namespace Gui {

/// What the list's header asks of the list and its model.
struct AirportListCallbacks {
    std::function<void(AirportListMode)> setMode;
    std::function<void()> uplinkFavorites;
    std::function<void(const std::string& code)> addFavorite;
    /// The suggestions of the search field for the typed text.
    std::function<void(const std::string& text, std::vector<nav::SearchResultEntry>& results)> search;
};

}  // namespace Gui

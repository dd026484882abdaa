#pragma once

#include "Zava/Zava_Main/interfaces/ApplicationDelegate.h"
#include "screens/standins/StandInPanel.h"

#include <functional>
#include <string>
#include <vector>

namespace nav {
struct SearchResultEntry;
}

namespace Gui {

/// Stand-in. The search box of the menu bar. A labelled panel until the real window is built.
class AirportSearchWindow : public StandInPanel {
public:
    AirportSearchWindow();
    /// The search field of a dialog or list: framed or not, its result list in a window of the owner's, with or
    /// without the filter panel.
    AirportSearchWindow(bool framed, bool detachedResults, bool withFilter);

    std::string className() const override;

    using SearchFunction = std::function<void(const std::string& text, std::vector<nav::SearchResultEntry>& results)>;
    using PickCallback =
        std::function<void(const std::string& name, ApplicationDelegate::NavPointType type, const LatLon* position)>;

    void setSearchFunctions(SearchFunction airports, SearchFunction navaids, SearchFunction waypoints) {
        mAirportSearch = std::move(airports);
        mNavaidSearch = std::move(navaids);
        mWaypointSearch = std::move(waypoints);
    }
    const SearchFunction& getAirportSearch() const { return mAirportSearch; }
    const SearchFunction& getNavaidSearch() const { return mNavaidSearch; }
    const SearchFunction& getWaypointSearch() const { return mWaypointSearch; }
    void setPickCallback(PickCallback callback) { mPick = std::move(callback); }
    const PickCallback& getPickCallback() const { return mPick; }

    void open() { mOpened = true; }
    bool isOpened() const { return mOpened; }

    // The field operations of the real window; the stand-in keeps the text and reports its changes.
    using ChoiceCallback =
        std::function<void(const std::string& code, ApplicationDelegate::NavPointType type, const LatLon& position)>;
    const std::string& getText() const { return mText; }
    /// With notify, the text-changed callable hears of it, as after typing.
    void setText(const std::string& text, bool notify);
    /// Shown while the field is empty.
    void setSuggestion(const std::string& text) { mSuggestion = text; }
    const std::string& getSuggestion() const { return mSuggestion; }
    void attachPopups(Window* host) { mPopupHost = host; }
    Window* getPopupHost() const { return mPopupHost; }
    void closePopups() { mPopupsOpen = false; }
    bool arePopupsOpen() const { return mPopupsOpen; }
    void setOnTextChanged(std::function<void(const std::string&)> callback) { mTextChanged = std::move(callback); }
    void setChoiceCallback(ChoiceCallback callback) { mChoice = std::move(callback); }
    /// Picking a suggestion, as the result list reports it.
    void choose(const std::string& code, ApplicationDelegate::NavPointType type, const LatLon& position);
    void setSuggestionSource(SearchFunction source) { mAirportSearch = std::move(source); }
    /// Losing the focus closes the suggestions.
    void focusChanged(Window* focused) override;

private:
    bool mOpened = false;
    std::string mText;
    std::string mSuggestion;
    Window* mPopupHost = nullptr;
    bool mPopupsOpen = false;
    std::function<void(const std::string&)> mTextChanged;
    ChoiceCallback mChoice;
    SearchFunction mAirportSearch;
    SearchFunction mNavaidSearch;
    SearchFunction mWaypointSearch;
    PickCallback mPick;
};

}  // namespace Gui

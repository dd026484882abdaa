#pragma once

#include "Zava/Graphics/Drawer/BorderedRoundedRect.h"
#include "Zava/Graphics/GUI/Components/TextField.h"
#include "Zava/Graphics/GUI/Components/Window.h"
#include "Zava/Graphics/GUI/Components/WindowManager.h"
#include "Zava/Zava_Main/interfaces/ApplicationDelegate.h"
#include "screens/search/AirportSearchList.h"
#include "screens/search/FilterSearchPanel.h"
#include "screens/search/SearchResult.h"

#include <functional>
#include <string>
#include <vector>

namespace nav {
struct SearchResultEntry;
}

namespace Gui {

/// The type-ahead search box for airports, navaids and waypoints: each change of the text asks the owner's
/// search functions for matches, lists them under the box and reports the row the user picks. The map
/// screen's box is framed and filters by kind; a dialog's box is unframed and hangs its list in a window of
/// the dialog's.
class AirportSearchWindow : public Window, public WindowManager::AnyClickObserver {
public:
    using AirportSearchList = Gui::AirportSearchList;
    using FilterSearchPanel = Gui::FilterSearchPanel;
    using SearchFunction = std::function<void(const std::string& text, std::vector<nav::SearchResultEntry>& results)>;
    using ItemSelected =
        std::function<void(const std::string& name, ApplicationDelegate::NavPointType type, const LatLon* position)>;
    using ChoiceCallback =
        std::function<void(const std::string& name, ApplicationDelegate::NavPointType type, const LatLon& position)>;

    /// Typed while the debug window is closed, opens it.
    static constexpr const char* CODE_WORD = "OPENTRACEPANELX";

    /// The map screen's box: framed, its list its own child, with the filter panel.
    AirportSearchWindow();
    AirportSearchWindow(bool framed, bool detachedResults, bool withFilter);
    ~AirportSearchWindow() override;

    std::string className() const override;
    void focusChanged(Window* focused) override;
    bool isFocused() const override;
    void drawSelf() override;
    int layout() override;
    void anyClick(PointerEvent& event) override;

    void setOnItemSelected(ItemSelected callback) { mOnItemSelected = std::move(callback); }
    /// The pick with the position as a value (none for airports).
    void setChoiceCallback(ChoiceCallback callback);
    void setAirportSearch(SearchFunction search) { mAirportSearch = std::move(search); }
    void setNavaidSearch(SearchFunction search) { mNavaidSearch = std::move(search); }
    void setWaypointSearch(SearchFunction search) { mWaypointSearch = std::move(search); }
    void setSuggestionSource(SearchFunction search) { setAirportSearch(std::move(search)); }
    const SearchFunction& getAirportSearch() const { return mAirportSearch; }
    const SearchFunction& getNavaidSearch() const { return mNavaidSearch; }
    const SearchFunction& getWaypointSearch() const { return mWaypointSearch; }
    const ItemSelected& getOnItemSelected() const { return mOnItemSelected; }
    void setOnTextChanged(std::function<void(const std::string&)> callback) { mOnTextChanged = std::move(callback); }
    void setOnClick(std::function<void()> callback) { mOnClick = std::move(callback); }
    void setVisibleRows(int rows);

    /// With notify the search runs as after typing; the caret stays where it was.
    void setText(const std::string& text, bool notify = true);
    std::string getText() const { return mField.getText(); }
    void setSuggestion(const std::string& text) { mField.setSuggestion(text); }
    const std::string& getSuggestion() const { return mField.getSuggestion(); }
    void setMaxLength(int length) { mField.setMaxLength(length); }
    void setValid(bool valid) { mField.setInputValid(valid); }
    /// The result at the list's current row; on the "more" row the next page is listed and nothing returned.
    SearchResult getSelectedResult();
    /// Only for a box with detached results whose list has no parent yet; the box itself when none is given.
    void attachResultsTo(Window* host);
    void attachPopups(Window* host) { attachResultsTo(host); }
    void hideResults();
    void closePopups() { hideResults(); }
    bool arePopupsOpen() const { return mResults.isVisible(); }
    /// Searches the current text afresh, stops the observations' playback and takes the focus.
    void open();

    TextField& getField() { return mField; }
    AirportSearchList& getResults() { return mResults; }
    FilterSearchPanel& getFilter() { return mFilter; }
    int getChevronWidth() const { return mChevronWidth; }
    int getChevronHeight() const { return mChevronHeight; }

private:
    void configureField();
    void handleTextChanged(const std::string& text);
    /// True when the code word opened the debug window.
    bool openDebugWindow(const std::string& text);
    bool searchAirports(const std::string& text);
    bool searchFiltered(const std::string& text);
    void showResults(bool shown);
    void onFieldClicked();
    void onResultChosen();
    void moveSelection(int step);
    void report(const SearchResult& result);
    void stopObservationsAnimation();
    bool hits(const Window& window, const PointerEvent& event) const;

    ItemSelected mOnItemSelected;
    SearchFunction mAirportSearch;
    SearchFunction mNavaidSearch;
    SearchFunction mWaypointSearch;
    std::function<void(const std::string&)> mOnTextChanged;
    int mVisibleRows = 0;
    const bool mFramed;
    const bool mDetachedResults;
    const bool mWithFilter;
    int mChevronWidth = 0;
    int mChevronHeight = 0;
    BorderedRoundedRect mFrame;
    TextField mField;
    AirportSearchList mResults;
    FilterSearchPanel mFilter;
    std::function<void()> mOnClick;
    WindowManager* mObservedManager = nullptr;
};

}  // namespace Gui

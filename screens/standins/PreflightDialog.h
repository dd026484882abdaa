/*
 * Stores what the preflight dialog is given, namely a search function, a request callback and the
 * briefing folder, and counts the refreshes asked for. The setters only replace the stored value
 * and run nothing.
 */
#pragma once

#include "screens/standins/StandInDialog.h"

#include <functional>
#include <string>
#include <vector>

namespace nav {
// A declaration is enough here, since the search function's signature only refers to a vector of
// entries.
struct SearchResultEntry;
}

namespace Gui {

/// Stand-in. The preflight briefing dialog. A labelled panel until the real window is built.
class PreflightDialog : public StandInDialog {
public:
    PreflightDialog();

    std::string className() const override;

    using SearchFunction = std::function<void(const std::string& text, std::vector<nav::SearchResultEntry>& results)>;
    void setSearchFunction(SearchFunction search) { mSearch = std::move(search); }
    const SearchFunction& getSearchFunction() const { return mSearch; }

    // Only the count changes, which lets a caller see that a refresh was requested.
    void refreshCurrentTab() { ++mRefreshes; }
    int getRefreshCount() const { return mRefreshes; }
    void setBriefingFolder(const std::string& folder) { mFolder = folder; }
    const std::string& getBriefingFolder() const { return mFolder; }
    void setRequestCallback(std::function<void()> callback) { mRequest = std::move(callback); }

private:
    int mRefreshes = 0;
    std::string mFolder;
    std::function<void()> mRequest;
    SearchFunction mSearch;
};

}  // namespace Gui

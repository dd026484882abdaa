#pragma once

#include "screens/standins/StandInDialog.h"

#include <functional>
#include <string>
#include <vector>

namespace nav {
struct SearchResultEntry;
}

namespace Gui {

/// Stand-in. The manual flight plan entry. A labelled panel until the real window is built.
class ManualFplDialog : public StandInDialog {
public:
    ManualFplDialog();

    std::string className() const override;

    using SearchFunction = std::function<void(const std::string& text, std::vector<nav::SearchResultEntry>& results)>;
    void setSearchFunction(SearchFunction search) { mSearch = std::move(search); }
    const SearchFunction& getSearchFunction() const { return mSearch; }

    /// Fills the fields with the controller's current plan, then queues the dialog.
    void show() override;
    void setRequestCallback(std::function<void()> callback) { mRequest = std::move(callback); }
    const std::string& getDeparture() const { return mDeparture; }
    const std::string& getDestination() const { return mDestination; }
    const std::string& getRoute() const { return mRoute; }
    /// 1 edits the active plan, 0 creates a new one.
    void setMode(int mode) { mMode = mode; }
    int getMode() const { return mMode; }

private:
    std::function<void()> mRequest;
    std::string mDeparture;
    std::string mDestination;
    std::string mRoute;
    SearchFunction mSearch;
    int mMode = 0;
};

}  // namespace Gui

#pragma once

#include "screens/standins/StandInDialog.h"

#include <functional>
#include <string>
#include <vector>

namespace nav {
struct SearchResultEntry;
}

namespace Gui {

/// Stand-in. The choice of where a route is loaded from. A labelled panel until the real window is built.
class LoadRouteDialog : public StandInDialog {
public:
    LoadRouteDialog();

    std::string className() const override;

    using SearchFunction = std::function<void(const std::string& text, std::vector<nav::SearchResultEntry>& results)>;
    void setSearchFunction(SearchFunction search) { mSearch = std::move(search); }
    const SearchFunction& getSearchFunction() const { return mSearch; }

    void setRequestCallback(std::function<void()> callback) { mRequest = std::move(callback); }

private:
    std::function<void()> mRequest;
    SearchFunction mSearch;
};

}  // namespace Gui

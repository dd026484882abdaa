/*
 * Shows a menu whose buttons run the actions handed to the constructor. It knows nothing of the
 * pages behind them; the creator decides what each action does.
 */
#include "screens/debug/RootTab.h"

#include "Zava/Graphics/GUI/Components/LayoutStackedRows.h"
#include "screens/debug/DebugPageButton.h"

namespace Gui::Private {

// All parameters have the same type, so swapped arguments still compile and would open the wrong
// page. The order is alphabetical and differs from the order on screen.
RootTab::RootTab(Action showApp, Action showConnect, Action showCrash, Action showInfo, Action showLogger,
                 Action showMap)
    : mTitle("Root"),
      mApp("App", std::move(showApp)),
      mConnect("Connect", std::move(showConnect)),
      mCrash("Crash", std::move(showCrash)),
      mInfo("Info", std::move(showInfo)),
      mLogger("Logger", std::move(showLogger)),
      mMap("Map", std::move(showMap)) {
    for (Window* child : std::initializer_list<Window*>{&mTitle, &mApp, &mConnect, &mCrash, &mInfo, &mLogger, &mMap}) {
        addChild(child);
    }
}

std::string RootTab::className() const {
    return "RootTab";
}

RootTab::~RootTab() = default;

// Places the buttons in pairs: Info and Logger, App and Map, Connect and Crash. A new button needs
// a place here as well as in the constructor's child list.
int RootTab::layout() {
    const int result = Window::layout();
    const int b = debugButtonSize();
    LayoutStackedRows rows(0, 0, 2 * b, b, getMargin());
    rows.add(&mTitle);
    rows.newRow();
    addDebugButton(rows, mInfo, width(), getMargin());
    addDebugButton(rows, mLogger, width(), getMargin());
    rows.newRow();
    addDebugButton(rows, mApp, width(), getMargin());
    addDebugButton(rows, mMap, width(), getMargin());
    rows.newRow();
    addDebugButton(rows, mConnect, width(), getMargin());
    addDebugButton(rows, mCrash, width(), getMargin());
    rows.apply(0, 0);
    return result;
}

}  // namespace Gui::Private

#include "screens/debug/RootTab.h"

#include "Zava/Graphics/GUI/Components/LayoutStackedRows.h"

namespace Gui::Private {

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

int RootTab::layout() {
    const int result = Window::layout();
    const int b = debugButtonSize();
    LayoutStackedRows rows(0, 0, 2 * b, b, getMargin());
    rows.add(&mTitle);
    rows.newRow();
    rows.add(&mInfo);
    rows.add(&mLogger);
    rows.newRow();
    rows.add(&mApp);
    rows.add(&mMap);
    rows.newRow();
    rows.add(&mConnect);
    rows.add(&mCrash);
    rows.apply(0, 0);
    return result;
}

}  // namespace Gui::Private

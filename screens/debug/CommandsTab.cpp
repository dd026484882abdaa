/*
 * Keeps seven debug pages stacked in the same place and shows one at a time. The pages know
 * nothing of each other: each gets callbacks made by opener(), which lead from the menu to a page
 * or back to the menu through showPage(). No separate field records the current page, as
 * getShownPage() finds it by visibility.
 */
#include "screens/debug/CommandsTab.h"

#include <utility>

namespace Gui::Private {

CommandsTab::CommandsTab(DebugConsole& console, AppTab::WindowsLookup windows, std::function<void()> hideDebugWindow,
                         std::unique_ptr<Window> layoutTestWindow, InfoTab::Sources infoSources)
    : mRoot(opener(mApp), opener(mConnect), opener(mCrash), opener(mInfo), opener(mLogger), opener(mMap)),
      mApp(console, std::move(windows), opener(mRoot), std::move(hideDebugWindow), std::move(layoutTestWindow)),
      mConnect(console, opener(mRoot)),
      mCrash(console, opener(mRoot)),
      mInfo(opener(mRoot), std::move(infoSources)),
      mLogger(opener(mRoot)),
      mMap(console, opener(mRoot)),
      mPages{&mRoot, &mApp, &mConnect, &mCrash, &mInfo, &mLogger, &mMap} {
    for (Window* page : mPages) {
        addChild(page);
    }
    // Runs after all pages are added, so that just the menu is left visible.
    showPage(mRoot);
}

std::string CommandsTab::className() const {
    return "CommandsTab";
}

CommandsTab::~CommandsTab() = default;

std::function<void()> CommandsTab::opener(Window& page) {
    // The pages are members: the reference is taken before they are built and used after.
    return [this, &page] { showPage(page); };
}

int CommandsTab::layout() {
    const int result = Window::layout();
    // Hidden pages are sized as well, so a page already fits when it is opened.
    for (Window* page : mPages) {
        page->setPosition(0, 0);
        page->setSize(width(), height());
    }
    return result;
}

void CommandsTab::showPage(Window& page) {
    // Works through mPages, so a new page must be listed there or it would stay visible under the
    // next one.
    for (Window* each : mPages) {
        each->hide();
    }
    page.show();
}

void CommandsTab::attachPopupHost(Window* host) {
    mLogger.attachPopupHost(host);
}

Window* CommandsTab::getShownPage() const {
    for (Window* page : mPages) {
        if (page->isVisible()) {
            return page;
        }
    }
    return nullptr;
}

}  // namespace Gui::Private

#pragma once

#include "Zava/Graphics/GUI/Components/Window.h"
#include "screens/debug/AppTab.h"
#include "screens/debug/ConnectTab.h"
#include "screens/debug/CrashTab.h"
#include "screens/debug/InfoTab.h"
#include "screens/debug/LoggerTab.h"
#include "screens/debug/MapTab.h"
#include "screens/debug/RootTab.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class DebugConsole;

namespace Gui {
class ZavaWindowManager;
}

namespace Gui::Private {

/// The debug window's "Cmds" page: a stack of small pages of test buttons, one
/// shown at a time, starting on the menu. The page shown is kept while the
/// debug window is hidden.
class CommandsTab : public Window {
public:
    /// hideDebugWindow hides the window hosting the stack; the layout test
    /// window goes to the app page.
    CommandsTab(DebugConsole& console, AppTab::WindowsLookup windows, std::function<void()> hideDebugWindow,
                std::unique_ptr<Window> layoutTestWindow, InfoTab::Sources infoSources = InfoTab::Sources::live());
    std::string className() const override;
    ~CommandsTab() override;
    int layout() override;

    /// Hides every page, then shows this one.
    void showPage(Window& page);
    /// The logger page's level list opens in the host window.
    void attachPopupHost(Window* host);

    /// The page shown; none before the first showPage.
    Window* getShownPage() const;
    RootTab& getRootTab() { return mRoot; }
    AppTab& getAppTab() { return mApp; }
    ConnectTab& getConnectTab() { return mConnect; }
    CrashTab& getCrashTab() { return mCrash; }
    InfoTab& getInfoTab() { return mInfo; }
    LoggerTab& getLoggerTab() { return mLogger; }
    MapTab& getMapTab() { return mMap; }

private:
    std::function<void()> opener(Window& page);

    RootTab mRoot;
    AppTab mApp;
    ConnectTab mConnect;
    CrashTab mCrash;
    InfoTab mInfo;
    LoggerTab mLogger;
    MapTab mMap;
    std::vector<Window*> mPages;
};

}  // namespace Gui::Private

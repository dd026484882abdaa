#pragma once

#include "Zava/Graphics/GUI/Components/CheckBox.h"
#include "Zava/Graphics/GUI/Components/LabelText.h"
#include "Zava/Graphics/GUI/Components/Window.h"
#include "screens/debug/DebugPageButton.h"

#include <functional>
#include <memory>
#include <string>

class DebugConsole;

namespace Gui {
class ZavaWindowManager;
}

namespace Gui::Private {

/// The "App" command page: the random-input exerciser and its "Ext" option,
/// the test airport list, the settings dialog and the layout test window.
class AppTab : public Window {
public:
    /// The window manager the page acts on; none while its host is outside the manager's tree.
    using WindowsLookup = std::function<ZavaWindowManager*()>;

    /// hideDebugWindow runs before the exerciser starts, so that its clicks reach the program.
    /// The layout test window becomes a hidden child shown beside the page.
    AppTab(DebugConsole& console, WindowsLookup windows, std::function<void()> back,
           std::function<void()> hideDebugWindow, std::unique_ptr<Window> layoutTestWindow);
    std::string className() const override;
    ~AppTab() override;
    /// The "Ext" box follows the window manager's option, wherever it was changed.
    void update(double seconds) override;
    int layout() override;

    Window& getLayoutTestWindow() { return *mLayoutTest; }

private:
    void toggleLayoutTest();
    void startFrenzy();
    void fillAirports();
    void setIgnoreExternal(bool ignore);
    void showIgnoreExternal();

    DebugConsole* mConsole;
    WindowsLookup mWindows;
    std::function<void()> mHideDebugWindow;
    DebugPageButton mBack;
    LabelText mTitle;
    DebugPageButton mClearCaches;
    DebugPageButton mShowLayTest;
    DebugPageButton mFrenzy;
    CheckBox mExternal;
    LabelText mExternalLabel;
    DebugPageButton mFillAirports;
    DebugPageButton mShowSettings;
    std::unique_ptr<Window> mLayoutTest;
};

}  // namespace Gui::Private

/*
 * Declares a menu page that is given its behaviour as six callbacks.
 */
#pragma once

#include "Zava/Graphics/GUI/Components/LabelText.h"
#include "Zava/Graphics/GUI/Components/Window.h"
#include "screens/debug/DebugPageButton.h"

#include <functional>
#include <string>

namespace Gui::Private {

/// The menu of the debug window's command pages: one button per page.
class RootTab : public Window {
public:
    using Action = std::function<void()>;

    // The actions are taken by value and moved into the buttons, so whatever they capture must
    // live as long as the page.
    RootTab(Action showApp, Action showConnect, Action showCrash, Action showInfo, Action showLogger,
            Action showMap);
    std::string className() const override;
    ~RootTab() override;
    int layout() override;

private:
    LabelText mTitle;
    DebugPageButton mApp;
    DebugPageButton mConnect;
    DebugPageButton mCrash;
    DebugPageButton mInfo;
    DebugPageButton mLogger;
    DebugPageButton mMap;
};

}  // namespace Gui::Private

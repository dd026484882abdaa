#pragma once

#include "screens/map/ZavaWindowManager.h"
#include "screens/menus/TopMenu.h"
#include "screens/standins/AirportSearchWindow.h"
#include "screens/standins/FullscreenButton.h"
#include "screens/standins/StandInPanel.h"

#include <functional>
#include <string>

namespace Gui {

/// Stand-in. The menu bar along the top edge. A labelled panel until the real window is built.
class MenuBar : public StandInPanel {
public:
    MenuBar();

    std::string className() const override;

    /// Builds the top menu once the window tree stands.
    void setUp();
    bool isSetUp() const { return mSetUp; }
    /// Along the top edge, the groups on the left and the search box on the right.
    void layoutBar(const ZavaWindowManager::LayoutContext& context);
    /// Advances the search box's slide; true while it moved.
    bool animate(double seconds);
    bool isMenuFocused() const { return mTopMenu.isFocused(); }
    TopMenu& getTopMenu() { return mTopMenu; }
    AirportSearchWindow& getSearchWindow() { return mSearch; }
    /// The full-screen button is there only while a callback is set.
    void setFullscreenCallback(std::function<void(bool)> callback);
    bool hasFullscreenButton() const { return mFullscreenButton.hasStateCallback(); }
    bool isFullscreen() const { return mFullscreenButton.isFullscreen(); }
    /// Toggles the button when the state differs.
    void setFullscreenState(bool fullscreen);
    FullscreenButton& getFullscreenButton() { return mFullscreenButton; }
    void setSearchOpen(bool open) { mSearchOpen = open; }
    bool isSearchOpen() const { return mSearchOpen; }

private:
    TopMenu mTopMenu;
    AirportSearchWindow mSearch;
    bool mSetUp = false;
    FullscreenButton mFullscreenButton;
    bool mSearchOpen = false;
};

}  // namespace Gui

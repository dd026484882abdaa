#pragma once

#include "Zava/Graphics/GUI/Components/IconButton.h"
#include "screens/map/ZavaWindowManager.h"
#include "screens/menus/FullscreenButton.h"
#include "screens/menus/TopBackground.h"
#include "screens/menus/TopMenu.h"
#include "screens/search/AirportSearchWindow.h"

#include <functional>
#include <string>

namespace Gui {

/// The strip along the top edge of the map screen: the top menu on the left, on
/// the right a search button that slides the search box in from the right edge,
/// and the full-screen button in the corner while the platform offers one.
class MenuBar : public Window {
public:
    /// Slides per second: a slide lasts a sixth of a second.
    static constexpr float SLIDE_RATE = 6.0f;

    MenuBar();

    std::string className() const override;
    /// Focus anywhere but in the search box closes the box.
    void focusChanged(Window* focused) override;
    int height() const override;
    int layout() override;

    /// Opens or closes the search box with a slide; a running slide reverses from where it is.
    void setSearchOpen(bool open);
    bool isSearchOpen() const { return mSearchOpen; }
    float getSearchProgress() const { return mSearchProgress; }
    /// Advances the slide; true while it moved.
    bool animate(double seconds);
    /// Along the top edge of the screen, with the search box at its slide position.
    void layoutBar(const ZavaWindowManager::LayoutContext& context);
    /// Once the window tree stands: builds the top menu.
    void setUp();

    /// Shows the full-screen button exactly while the callback is set.
    void setFullscreenCallback(std::function<void(bool)> callback);
    bool isFullscreen() const { return mFullscreenButton.isFullscreenState(); }
    /// Toggles the button when the state differs, which tells its callback.
    void setFullscreenState(bool fullscreen);

    TopMenu& getTopMenu() { return mTopMenu; }
    bool isMenuFocused() const { return mTopMenu.isFocused(); }
    AirportSearchWindow& getSearchWindow() { return mSearchBox; }
    IconButton& getSearchButton() { return mSearchButton; }
    FullscreenButton& getFullscreenButton() { return mFullscreenButton; }

private:
    bool holdsSearchBox(const Window* window) const;

    TopBackground mBackground;
    TopMenu mTopMenu;
    AirportSearchWindow mSearchBox;
    IconButton mSearchButton;
    FullscreenButton mFullscreenButton;
    bool mSearchOpen = false;
    float mSearchProgress = 1.0f;
};

}  // namespace Gui

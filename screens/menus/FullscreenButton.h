#pragma once

#include "Zava/Graphics/GUI/Components/IconButton.h"

#include <functional>
#include <string>

namespace Gui {

/// The menu bar's button that switches the program's window between full screen
/// and a frame. It shows the icon of the step it offers and tells the platform's
/// callback every change of its state. Hidden until the menu bar shows it.
class FullscreenButton : public IconButton {
public:
    FullscreenButton();

    std::string className() const override;
    /// Toggles, then takes the focus.
    void onClick(PointerEvent& event) override;

    void setStateCallback(std::function<void(bool)> callback);
    bool hasStateCallback() const { return static_cast<bool>(mStateCallback); }
    bool isFullscreenState() const { return mFullscreen; }
    /// Flips the state, swaps the icon and tells the callback.
    void toggle();

private:
    std::function<void(bool)> mStateCallback;
    bool mFullscreen = false;
};

}  // namespace Gui

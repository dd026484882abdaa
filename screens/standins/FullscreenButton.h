#pragma once

#include "screens/standins/StandInPanel.h"

#include <functional>
#include <string>

namespace Gui {

/// Stand-in. The menu bar button that switches between full screen and a window. A labelled panel until the real window
/// is built.
class FullscreenButton : public StandInPanel {
public:
    FullscreenButton();

    std::string className() const override;

    /// The button is shown exactly while a callback is set.
    void setStateCallback(std::function<void(bool)> callback);
    bool hasStateCallback() const { return static_cast<bool>(mStateCallback); }
    bool isFullscreen() const { return mFullscreen; }
    /// As a click: the state flips and the callback is told.
    void toggle();

private:
    std::function<void(bool)> mStateCallback;
    bool mFullscreen = false;
};

}  // namespace Gui

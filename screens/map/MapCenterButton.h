#pragma once

#include "Zava/Graphics/GUI/Components/IconButton.h"

#include <functional>
#include <string>

namespace Gui {

/// The square check button that switches centring the map on the own position.
/// It only reports its clicks; the controller sets its selected and enabled states.
/// Starts disabled and unselected.
class MapCenterButton : public IconButton {
public:
    /// The check-button identifier of centring the map.
    static constexpr int CHECK_BUTTON_MAP_CENTER = 9;

    MapCenterButton();

    std::string className() const override;
    /// Follows a change of screen scale with the standard button height.
    void rescale() override;
    void mouseDown(PointerEvent& event) override;
    void mouseUp(PointerEvent& event) override;
    /// Called for a click while the button is disabled, as no own position is known yet.
    void setOnUnavailable(std::function<void()> callback) { mOnUnavailable = std::move(callback); }

private:
    std::function<void()> mOnUnavailable;
    bool mPressedWhileDisabled = false;
};

}  // namespace Gui

#pragma once

#include "Zava/Graphics/GUI/Components/IconButton.h"
#include "screens/flightlists/MultiCheckboxClient.h"

#include <functional>

namespace Gui {

/// A card's icon button with an on and an off icon (the eye of "Hide All A/C")
/// that a group box sets and watches; owners create it shared.
class MultiIconButton : public IconButton, public MultiCheckboxClient {
public:
    MultiIconButton(std::function<void()> onClick, const ButtonStyle& style);

    std::string className() const override;
    /// Flips the state as the user's action.
    void onClick(PointerEvent& event) override;

    bool isChecked() const override { return mChecked; }
    /// Shows the state's icon; with notify runs the click callback; then tells the controller.
    void setChecked(bool checked, bool notify) override;

    /// Each clears the provider of its state.
    void setCheckedIcon(unsigned int texture);
    void setUncheckedIcon(unsigned int texture);
    /// Each wins over the icon of its state.
    void setCheckedIconProvider(IconProvider provider);
    void setUncheckedIconProvider(IconProvider provider);

private:
    void showStateIcon();

    bool mChecked = true;
    unsigned int mCheckedIcon = 0;
    unsigned int mUncheckedIcon = 0;
    IconProvider mCheckedIconProvider;
    IconProvider mUncheckedIconProvider;
};

}  // namespace Gui

#pragma once

#include "Zava/Graphics/GUI/Components/CheckBox.h"
#include "screens/flightlists/MultiCheckboxClient.h"

namespace Gui {

/// A card's check box that a group box sets and watches; owners create it shared.
class MultiCheckbox : public CheckBox, public MultiCheckboxClient {
public:
    std::string className() const override;
    /// Calls the box's change callback only with notify, then tells the controller.
    void setChecked(bool checked, bool notify) override;
    /// The user's click: the box's change callback, then the controller.
    void toggle() override;
    bool isChecked() const override { return CheckBox::isChecked(); }
};

}  // namespace Gui

#pragma once

#include "Zava/Graphics/GUI/Components/IconTextButton.h"

#include <functional>
#include <string>

namespace Gui {

/// "Clear & Paste": the flat icon-and-text button of the flight-plan entries
/// that replaces a field's text with the clipboard's.
class ClearPasteButton : public IconTextButton {
public:
    static constexpr double WIDTH_MM = 20.0;
    static constexpr double HEIGHT_MM = 11.54;

    explicit ClearPasteButton(std::function<void()> onClick);

    std::string className() const override;
    /// Sized as both entries want it.
    void rescale() override;
};

}  // namespace Gui

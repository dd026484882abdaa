#pragma once

#include "screens/standins/StandInPanel.h"

#include <string>

namespace Gui {

/// Stand-in. The notice that the screen cannot be used in this orientation. A labelled panel until the real window is
/// built.
class UnsupportedResolutionWindow : public StandInPanel {
public:
    UnsupportedResolutionWindow();

    std::string className() const override;

    /// Covers the screen.
    void screenResized(int width, int height) override;
    void rescale() override;
};

}  // namespace Gui

#pragma once

#include "screens/standins/StandInPanel.h"

#include <string>

namespace Gui {

/// Stand-in. The issue times of the shown products. A labelled panel until the real window is built.
class DataRecencyWindow : public StandInPanel {
public:
    DataRecencyWindow();

    std::string className() const override;

    void setBottomRight(int x, int y) { setPosition(x - mWidth, y + mHeight); }
};

}  // namespace Gui

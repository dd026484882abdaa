#pragma once

#include "screens/standins/StandInPanel.h"

#include <string>

namespace Gui {

/// Stand-in. The status line under the menu bar. A labelled panel until the real window is built.
class StatusWindow : public StandInPanel {
public:
    StatusWindow();

    std::string className() const override;

    void setPreferredWidth(int width) { setWidth(width); }
    Size getLaidOutSize() const { return {mWidth, mHeight}; }
};

}  // namespace Gui

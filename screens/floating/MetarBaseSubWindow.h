#pragma once

#include "Zava/Graphics/GUI/Components/Window.h"

namespace Gui {

/// A tab of the airport weather window, which sizes each tab to its content.
class MetarBaseSubWindow : public Window {
public:
    /// The height the tab needs at that width.
    virtual int heightForWidth(int width) = 0;
};

}  // namespace Gui

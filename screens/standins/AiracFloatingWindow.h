#pragma once

#include "screens/standins/StandInPanel.h"

#include <functional>
#include <string>

namespace Gui {

/// Stand-in. The navigation-point floating window. A labelled panel until the real window is built.
class AiracFloatingWindow : public StandInPanel {
public:
    AiracFloatingWindow();

    std::string className() const override;

    void setCloseCallback(std::function<void()> callback) { mClose = std::move(callback); }
    const std::function<void()>& getCloseCallback() const { return mClose; }

private:
    std::function<void()> mClose;
};

}  // namespace Gui

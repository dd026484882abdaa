#pragma once

#include "screens/standins/StandInDialog.h"

#include <functional>
#include <string>

namespace Gui {

/// Stand-in. The choice of where a route is loaded from. A labelled panel until the real window is built.
class LoadRouteDialog : public StandInDialog {
public:
    LoadRouteDialog();

    std::string className() const override;

    void setRequestCallback(std::function<void()> callback) { mRequest = std::move(callback); }

private:
    std::function<void()> mRequest;
};

}  // namespace Gui

#pragma once

#include "screens/standins/StandInDialog.h"

#include <string>

class DispatcherController;

namespace Gui {

/// Stand-in. Sends weather to one flight. A labelled panel until the real window is built.
class SendWeatherToOne : public StandInDialog {
public:
    explicit SendWeatherToOne(DispatcherController* controller);

    std::string className() const override;

    DispatcherController* getController() const { return mController; }

private:
    DispatcherController* mController = nullptr;
};

}  // namespace Gui

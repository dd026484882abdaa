#pragma once

#include "screens/standins/StandInDialog.h"

#include <string>
#include <vector>

class DispatcherController;

namespace Gui {

/// Stand-in. The dispatcher's weather profiles. A labelled panel until the real window is built.
class DispatcherProfilesDialog : public StandInDialog {
public:
    explicit DispatcherProfilesDialog(DispatcherController* controller);

    std::string className() const override;

    DispatcherController* getController() const { return mController; }

private:
    DispatcherController* mController;
};

}  // namespace Gui

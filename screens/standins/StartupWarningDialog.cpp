#include "screens/standins/StartupWarningDialog.h"

namespace Gui {

StartupWarningDialog::StartupWarningDialog() : StandInDialog("StartupWarningDialog", 110.0, 60.0) {}

std::string StartupWarningDialog::className() const {
    return "StartupWarningDialog";
}

}  // namespace Gui

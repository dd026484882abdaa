#include "screens/standins/ReceivedSettingsDialog.h"

namespace Gui {

ReceivedSettingsDialog::ReceivedSettingsDialog() : StandInDialog("ReceivedSettingsDialog", 120.0, 80.0) {}

std::string ReceivedSettingsDialog::className() const {
    return "ReceivedSettingsDialog";
}

}  // namespace Gui

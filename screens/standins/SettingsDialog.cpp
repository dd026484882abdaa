#include "screens/standins/SettingsDialog.h"

namespace Gui {

SettingsDialog::SettingsDialog() : StandInDialog("SettingsDialog", 160.0, 110.0) {}

std::string SettingsDialog::className() const {
    return "SettingsDialog";
}

}  // namespace Gui

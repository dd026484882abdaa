/*
 * Gives the dialog base its name and a size of 140 by 100.
 */
#include "screens/standins/PreflightDialog.h"

namespace Gui {

PreflightDialog::PreflightDialog() : StandInDialog("PreflightDialog", 140.0, 100.0) {}

std::string PreflightDialog::className() const {
    return "PreflightDialog";
}

}  // namespace Gui

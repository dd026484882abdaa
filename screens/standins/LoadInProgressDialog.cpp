/*
 * Gives the dialog base its name and a size of 80 by 40.
 */
#include "screens/standins/LoadInProgressDialog.h"

namespace Gui {

LoadInProgressDialog::LoadInProgressDialog() : StandInDialog("LoadInProgressDialog", 80.0, 40.0) {}

std::string LoadInProgressDialog::className() const {
    return "LoadInProgressDialog";
}

}  // namespace Gui

/*
 * Gives the dialog base its name and a size of 100 by 60.
 */
#include "screens/standins/LoadRouteDialog.h"

namespace Gui {

LoadRouteDialog::LoadRouteDialog() : StandInDialog("LoadRouteDialog", 100.0, 60.0) {}

std::string LoadRouteDialog::className() const {
    return "LoadRouteDialog";
}

}  // namespace Gui

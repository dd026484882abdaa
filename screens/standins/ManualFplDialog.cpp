#include "screens/standins/ManualFplDialog.h"

namespace Gui {

ManualFplDialog::ManualFplDialog() : StandInDialog("ManualFplDialog", 120.0, 80.0) {}

std::string ManualFplDialog::className() const {
    return "ManualFplDialog";
}

}  // namespace Gui

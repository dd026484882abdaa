#include "screens/standins/AboutDialog.h"

namespace Gui {

AboutDialog::AboutDialog() : StandInDialog("AboutDialog", 100.0, 60.0) {}

std::string AboutDialog::className() const {
    return "AboutDialog";
}

}  // namespace Gui

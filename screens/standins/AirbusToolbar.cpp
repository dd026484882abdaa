/*
 * Sets up a 60 by 12 panel and reports its class name.
 */
#include "screens/standins/AirbusToolbar.h"

namespace Gui {

AirbusToolbar::AirbusToolbar() : StandInPanel(60.0, 12.0, false) {}

std::string AirbusToolbar::className() const {
    return "AirbusToolbar";
}

}  // namespace Gui

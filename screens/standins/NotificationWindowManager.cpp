#include "screens/standins/NotificationWindowManager.h"

namespace Gui {

NotificationWindowManager::NotificationWindowManager() : StandInPanel(0.0, 0.0, true) {
    setPanelDrawn(false);
}

std::string NotificationWindowManager::className() const {
    return "NotificationWindowManager";
}

}  // namespace Gui

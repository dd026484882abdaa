#include "screens/standins/NotificationWindowManager.h"

#include <algorithm>

namespace Gui {

NotificationWindowManager::NotificationWindowManager() : StandInPanel(0.0, 0.0, true) {
    setPanelDrawn(false);
}

std::string NotificationWindowManager::className() const {
    return "NotificationWindowManager";
}

std::string NotificationWindowManager::showNotification(const NotificationData& data) {
    const std::string key = data.title + data.text;
    closeNotification(key);
    mShown.push_back(data);
    return key;
}

void NotificationWindowManager::closeNotification(const std::string& key) {
    std::erase_if(mShown, [&key](const NotificationData& shown) { return shown.title + shown.text == key; });
    mLayoutDirty = true;
}

}  // namespace Gui

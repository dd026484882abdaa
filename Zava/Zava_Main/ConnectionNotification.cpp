/*
 * Keeps one connection template on screen at a time: the pop-ups of the other templates are closed
 * first, then the wanted one is shown, both driven by the window manager's connection table.
 */
#include "Zava/Zava_Main/ConnectionNotification.h"

#include "Zava/Zava_Main/interfaces/ApplicationDelegate.h"
#include "Zava/Zava_Main/interfaces/NotificationData.h"
#include "framework/logger/Logger.h"
#include "screens/map/NotificationWindowManager.h"
#include "screens/map/ZavaWindowManager.h"

#include <map>

namespace {

// Null covers both a missing delegate and a missing window manager, so a non-null result also
// proves that the delegate exists.
Gui::ZavaWindowManager* windowsOf(ApplicationDelegate* delegate) {
    return delegate != nullptr ? delegate->getWindowManager() : nullptr;
}

}  // namespace

void hideOtherConnectionNotifications(ApplicationDelegate& delegate, int templateId) {
    Gui::ZavaWindowManager* windows = windowsOf(&delegate);
    if (windows == nullptr) {
        return;
    }
    // Copied: closing pop-ups must not change the table being walked.
    const std::map<int, Gui::NotificationData> table = windows->getNotificationWindowManager().getConnectionTable();
    for (const auto& [id, row] : table) {
        if (id != templateId) {
            // Pop-ups are matched by title and text, not by id, so a template with the same
            // wording as the wanted one closes that too; showing must therefore come after this.
            delegate.HideNotification(row.title, row.text);
        }
    }
}

void showConnectionNotification(int templateId) {
    ApplicationDelegate* delegate = ApplicationDelegate::getInstance();
    Gui::ZavaWindowManager* windows = windowsOf(delegate);
    if (windows == nullptr) {
        ZUZ_LOG(zuz::LOG_ERROR, zuz::moduleId("CORE"),
                "showConnectionNotification: No notification because ZavaWindowManager is nullptr");
        return;
    }
    hideOtherConnectionNotifications(*delegate, templateId);
    const std::map<int, Gui::NotificationData>& table = windows->getNotificationWindowManager().getConnectionTable();
    Gui::NotificationData notification;
    if (const auto found = table.find(templateId); found != table.end()) {
        // A copy, so that disableAutoHide() below leaves the table's row as it was. An unknown id
        // keeps the empty notification and ends at the next check.
        notification = found->second;
    }
    if (notification.title.empty() && notification.text.empty()) {
        return;
    }
    Gui::NotificationWindowManager::disableAutoHide(notification);
    delegate->ShowNotification(notification);
}

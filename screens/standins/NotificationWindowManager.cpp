/*
 * Keeps the list of shown pop-ups and two tables of ready-made rows. A pop-up is identified by its
 * title followed by its text, so showing the same one again replaces the old entry and moves it to
 * the end of the list. The tables are filled once, in the constructor, and handed out read-only.
 */
#include "screens/standins/NotificationWindowManager.h"

#include <algorithm>

namespace Gui {

namespace {

constexpr const char* kAlert = "Misc/AlertCircle.png";

NotificationData row(const std::string& icon, const std::string& title, const std::string& text) {
    NotificationData data;
    data.icon = icon;
    data.title = title;
    data.text = text;
    return data;
}

// States 0 and 2 have a row with default data, while 3 has no row at all, so a lookup must allow
// for a missing key.
std::map<int, NotificationData> connectionRows() {
    return {
        {0, {}},
        {1, row("Misc/LoadingCircle.png", "Connecting", "")},
        {2, {}},
        {4, row(kAlert, "Connection lost", "")},
        {5, row(kAlert, "No Internet connection", "")},
        {6, row(kAlert, "Sign In to retrieve data from server", "")},
        {7, row(kAlert, "Unable to sign in", "Please, contact airline EFB administrator")},
        {8, row(kAlert, "No connection to data center", "")},
    };
}

// Results 3 to 5 have no row; 8, 9 and 10 share the same unknown error row, and therefore the same
// key.
std::map<int, NotificationData> signInRows() {
    const NotificationData unknown = row(kAlert, "Credentials verification failed", "Unknown error");
    return {
        {0, {}},
        {1, row(kAlert, "Credentials verification", "Request sent")},
        {2, row("Misc/Checkmark.png", "Credentials verified", "Online functionality enabled")},
        {6, row(kAlert, "Credentials verification failed", "Please, contact airline EFB administrator")},
        {7, row(kAlert, "Credentials verification failed", "Failed to connect")},
        {8, unknown},
        {9, unknown},
        {10, unknown},
    };
}

}  // namespace

NotificationWindowManager::NotificationWindowManager()
    : StandInPanel(0.0, 0.0, true), mConnectionTable(connectionRows()), mSignInTable(signInRows()) {
    setPanelDrawn(false);
}

std::string NotificationWindowManager::className() const {
    return "NotificationWindowManager";
}

// Closing first keeps one entry per key, and new data such as another icon takes effect. The title
// "Connecting" with an empty text gives the key "Connecting".
std::string NotificationWindowManager::showNotification(const NotificationData& data) {
    const std::string key = data.title + data.text;
    closeNotification(key);
    mShown.push_back(data);
    return key;
}

void NotificationWindowManager::closeNotification(const std::string& key) {
    std::erase_if(mShown, [&key](const NotificationData& shown) { return shown.title + shown.text == key; });
    // Marked even when nothing matched, because showNotification() relies on this call to have a
    // new pop-up laid out.
    mLayoutDirty = true;
}

}  // namespace Gui

#pragma once

#include "Zava/Graphics/GUI/Components/NotificationWindow.h"
#include "Zava/Graphics/GUI/Components/Window.h"
#include "Zava/Zava_Main/interfaces/NotificationData.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Gui {

/// The stack of message pop-ups hanging centred from an anchor under the menu
/// bar, the oldest on top. A repeat of a shown message moves it to the bottom
/// and restarts its time; closed pop-ups leave at the next layout. Holds the
/// ready-made rows for connection states and sign-in results. GUI thread only.
class NotificationWindowManager : public Window {
public:
    using NotificationData = Gui::NotificationData;

    NotificationWindowManager();

    std::string className() const override;
    ~NotificationWindowManager() override;
    /// Drops the closed pop-ups, stacks the others in one common width and hangs the stack from the anchor.
    int layout() override;

    /// Shows or refreshes the pop-up; its key is its title followed by its text.
    std::string showNotification(const NotificationData& data);
    /// Closes now once the pop-up's minimum time has passed, else when it has. A key no pop-up has does nothing.
    void closeNotification(const std::string& key);
    /// The top centre of the stack.
    void setAnchor(int x, int y);
    Point getAnchor() const { return {mAnchorX, mAnchorY}; }
    static void disableAutoHide(NotificationData& data) { data.autoHideSeconds = -1.0; }
    /// Ready-made pop-ups by connection state and by sign-in result; callers copy a row.
    const std::map<int, NotificationData>& getConnectionTable() const { return mConnectionTable; }
    const std::map<int, NotificationData>& getSignInTable() const { return mSignInTable; }
    /// Gives the connection state's row a second line, closing a pop-up shown with the row's former text.
    void setConnectionText(int state, const std::string& text);
    /// The same for a sign-in result's row, whose text names what only the answer knows.
    void setSignInText(int result, const std::string& text);
    /// The records of the listed pop-ups, top of the stack first; a closed one stays listed until the next layout.
    std::vector<NotificationData> getShown() const;
    /// The listed pop-up of the key, or none.
    NotificationWindow* findPopup(const std::string& key);

private:
    struct Entry {
        std::string key;
        NotificationData data;
        std::unique_ptr<NotificationWindow> popup;
    };

    std::unique_ptr<NotificationWindow> makePopup(const NotificationData& data);
    static bool isClosed(const NotificationWindow& popup) { return popup.isExpired() || !popup.isVisible(); }
    void removeClosed();

    int mAnchorX = 0;
    int mAnchorY = 0;
    std::vector<Entry> mShown;
    std::map<int, NotificationData> mSignInTable;
    std::map<int, NotificationData> mConnectionTable;
};

}  // namespace Gui

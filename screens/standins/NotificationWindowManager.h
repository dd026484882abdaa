#pragma once

#include "Zava/Zava_Main/interfaces/NotificationData.h"
#include "screens/standins/StandInPanel.h"

#include <map>
#include <string>
#include <vector>

namespace Gui {

/// Stand-in. The notification pop-ups, placed from an anchor. A labelled panel until the real window is built.
class NotificationWindowManager : public StandInPanel {
public:
    NotificationWindowManager();

    std::string className() const override;

    void setAnchor(int x, int y) { mAnchor = {x, y}; }
    Point getAnchor() const { return mAnchor; }
    /// Shows or refreshes the pop-up; its key is its title followed by its text.
    std::string showNotification(const NotificationData& data);
    /// A key no shown pop-up has does nothing.
    void closeNotification(const std::string& key);
    static void disableAutoHide(NotificationData& data) { data.autoHideSeconds = -1.0; }
    /// Ready-made pop-ups by connection state and by sign-in result; callers copy a row.
    const std::map<int, NotificationData>& getConnectionTable() const { return mConnectionTable; }
    const std::map<int, NotificationData>& getSignInTable() const { return mSignInTable; }
    const std::vector<NotificationData>& getShown() const { return mShown; }

private:
    Point mAnchor;
    std::vector<NotificationData> mShown;
    std::map<int, NotificationData> mConnectionTable;
    std::map<int, NotificationData> mSignInTable;
};

}  // namespace Gui

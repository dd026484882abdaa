#pragma once

#include "Zava/Zava_Main/interfaces/NotificationData.h"
#include "screens/standins/StandInPanel.h"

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
    const std::vector<NotificationData>& getShown() const { return mShown; }

private:
    Point mAnchor;
    std::vector<NotificationData> mShown;
};

}  // namespace Gui

#pragma once

#include "screens/standins/StandInPanel.h"

#include <string>

namespace Gui {

/// Stand-in. The notification pop-ups, placed from an anchor. A labelled panel until the real window is built.
class NotificationWindowManager : public StandInPanel {
public:
    NotificationWindowManager();

    std::string className() const override;

    void setAnchor(int x, int y) { mAnchor = {x, y}; }
    Point getAnchor() const { return mAnchor; }

private:
    Point mAnchor;
};

}  // namespace Gui

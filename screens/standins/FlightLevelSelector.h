#pragma once

#include "screens/standins/StandInPanel.h"

#include <string>

namespace Gui {

/// Stand-in. The selector of the flight level shown on the map. A labelled panel until the real window is built.
class FlightLevelSelector : public StandInPanel {
public:
    FlightLevelSelector();

    std::string className() const override;

    /// The notice the selector raises beside itself.
    class UglyNotificationWindow : public StandInPanel {
    public:
        UglyNotificationWindow() : StandInPanel(40.0, 10.0, false) {}
        std::string className() const override { return "UglyNotificationWindow"; }
    };

    /// The upper-left corner.
    void setAnchor(int x, int y) { setPosition(x, y); }
    UglyNotificationWindow& getNotificationWindow() { return mNotification; }
    bool isListOpen() const { return false; }

private:
    UglyNotificationWindow mNotification;
};

}  // namespace Gui

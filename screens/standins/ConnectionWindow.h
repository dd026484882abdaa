#pragma once

#include "screens/standins/StandInPanel.h"

#include <string>

namespace Gui {

/// Stand-in. The badge of the connection in use. A labelled panel until the real window is built.
class ConnectionWindow : public StandInPanel {
public:
    ConnectionWindow(const std::string& text, const std::string& icon);

    std::string className() const override;

    void setValue(int value) { mValue = value; }
    int getValue() const { return mValue; }

    /// The upper-right corner.
    void setAnchor(int x, int y) { setPosition(x - mWidth, y); }
    const std::string& getText() const { return mText; }
    const std::string& getIcon() const { return mIcon; }

private:
    std::string mText;
    std::string mIcon;
    int mValue = 0;
};

}  // namespace Gui

#pragma once

#include "screens/standins/StandInPanel.h"

#include <functional>
#include <string>

namespace Gui {

/// Stand-in. The UTC clock of the time bar. A labelled panel until the real window is built.
class ClockWindow : public StandInPanel {
public:
    ClockWindow();

    std::string className() const override;

    void setOnClick(std::function<void()> action) { mOnClick = std::move(action); }
    void onClick(PointerEvent&) override {
        if (mOnClick) {
            mOnClick();
        }
    }

private:
    std::function<void()> mOnClick;
};

}  // namespace Gui

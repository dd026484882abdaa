#pragma once

#include "Zava/Graphics/Drawer/RoundedRect.h"
#include "Zava/Graphics/GUI/Components/NotificationWindow.h"

#include <string>

namespace Gui {

/// "F-PLN contains errors": the notice a flight-plan entry shows inside itself
/// when the parser rejects it. A blue frame flashes for half a second each
/// time it appears; it stays until its owner hides it.
class FplnErrorWindow : public NotificationWindow {
public:
    static constexpr double FLASH_SECONDS = 0.5;

    FplnErrorWindow();

    std::string className() const override;
    void update(double seconds) override;
    void show() override;
    void drawSelf() override;
    int layout() override;

    bool isFlashing() const { return mFlashing; }
    /// Replaces the general text by the reason the plan was refused.
    void setReason(const std::string& reason);

private:
    double mFlashTime = 0.0;
    bool mFlashing = false;
    RoundedRect mFlash;
};

}  // namespace Gui

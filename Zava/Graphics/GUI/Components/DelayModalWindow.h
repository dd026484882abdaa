#pragma once

#include "Zava/Graphics/GUI/Components/ModalWindow.h"

namespace Gui {

/// A modal notice that closes itself half a second after it appeared, counting
/// only the time it is visible and updated.
class DelayModalWindow : public ModalWindow {
public:
    static constexpr double SHOWN_SECONDS = 0.5;

    DelayModalWindow();

    std::string className() const override;
    void show() override;
    /// The children are not updated.
    void update(double seconds) override;

    double getShownSeconds() const { return mShownSeconds; }

private:
    double mShownSeconds = 0.0;
};

}  // namespace Gui

#pragma once

#include "Zava/Graphics/GUI/Components/ModalWindow.h"

#include <functional>
#include <string>
#include <vector>

namespace fpln {
class IFlightPlanStorage;
}

namespace Gui {

/// The base of the stand-ins of dialogs: a modal window titled with its class
/// name, of a preferred size in millimetres, shown through the dialog queue.
class StandInDialog : public ModalWindow {
public:
    StandInDialog(const std::string& title, double widthMm, double heightMm);

    void rescale() override;

    /// The width the window manager gives the dialog.
    int preferredWidth() const;
    void setFlightPlanStorage(fpln::IFlightPlanStorage* storage) { mFlightPlanStorage = storage; }
    fpln::IFlightPlanStorage* getFlightPlanStorage() const { return mFlightPlanStorage; }
    /// Told true when the user is to pick flights for the dialog, false when done.
    void setVisibilityCallback(std::function<void(bool)> callback) { mVisibilityCallback = std::move(callback); }
    /// As a dialog that picks flights does when it starts or ends the picking; nothing without a callback.
    void requestFlightSelection(bool selecting);

protected:
    /// The buttons centred in a row a margin above the lower edge, where the real dialogs keep theirs.
    void layoutBottomButtons(const std::vector<Window*>& buttons);

private:
    double mWidthMm;
    double mHeightMm;
    fpln::IFlightPlanStorage* mFlightPlanStorage = nullptr;
    std::function<void(bool)> mVisibilityCallback;
};

}  // namespace Gui

#pragma once

#include "Zava/Graphics/GUI/Components/ModalWindow.h"

#include <string>
#include <vector>

namespace Gui {

/// The base of the stand-ins of dialogs: a modal window titled with its class
/// name, of a preferred size in millimetres, shown through the dialog queue.
class StandInDialog : public ModalWindow {
public:
    StandInDialog(const std::string& title, double widthMm, double heightMm);

    void rescale() override;

protected:
    /// The buttons centred in a row a margin above the lower edge, where the real dialogs keep theirs.
    void layoutBottomButtons(const std::vector<Window*>& buttons);

private:
    double mWidthMm;
    double mHeightMm;
};

}  // namespace Gui

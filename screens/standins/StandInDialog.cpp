#include "screens/standins/StandInDialog.h"

#include "Zava/Graphics/Drawer/MmToPx.h"

namespace Gui {

StandInDialog::StandInDialog(const std::string& title, double widthMm, double heightMm)
    : ModalWindow(title), mWidthMm(widthMm), mHeightMm(heightMm) {
    setSize(mmToPx(mWidthMm), mmToPx(mHeightMm));
}

void StandInDialog::rescale() {
    ModalWindow::rescale();
    setSize(mmToPx(mWidthMm), mmToPx(mHeightMm));
}

}  // namespace Gui

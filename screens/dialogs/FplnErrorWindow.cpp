/*
 * Shows the error notice of the flight-plan entry and flashes a frame around it for a short time.
 * Each show restarts the flash, update counts its time and ends it, and drawSelf draws the frame
 * only while it runs. The end of the flash leaves the notice itself visible.
 */
#include "screens/dialogs/FplnErrorWindow.h"

#include "Zava/Graphics/Drawer/MmToPx.h"
#include "Zava/Graphics/Drawer/Symbols/GuiColors.h"
#include "Zava/Map/Base/RedrawDemand.h"

namespace Gui {

namespace {
constexpr double TEXT_HEIGHT_MM = 4.43;
constexpr double FLASH_LINE_MM = 0.4;
constexpr const char* kTitle = "F-PLN contains errors";
}  // namespace

FplnErrorWindow::FplnErrorWindow() : NotificationWindow("Misc/AlertCircle.png") {
    setFrameColors(GuiColors::modalDialogBackground, GuiColors::modalDialogBorder);
    setTextHeights(TEXT_HEIGHT_MM, TEXT_HEIGHT_MM);
    setColors(GuiColors::dlsText, GuiColors::dlsText);
    setMessage(kTitle,
               "One or more errors detected in your F-PLN.\n"
               "Errors to be corrected are identified using strikethrough.");
    mFlash.setColor(GuiColors::dlsBlue);
    mFlash.setFilled(false);
    mFlash.setRoundedCorners(false);
    // The notice starts hidden and appears only once its owner has an error to report.
    setVisibleFlag(false);
}

void FplnErrorWindow::setReason(const std::string& reason) {
    // The title stays the same and only the text below it changes. An owner that sizes the notice
    // from its preferred size marks its layout afterwards, as
    // FlightPlanCopyPasteWindow::loadFlightPlan does.
    setMessage(kTitle, reason);
}

std::string FplnErrorWindow::className() const {
    return "FplnErrorWindow";
}

void FplnErrorWindow::update(double seconds) {
    if (mFlashing) {
        mFlashTime += seconds;
        // The flash ends at the first update that reaches the limit: with steps of 0.2 seconds
        // that is the third, at 0.6.
        if (mFlashTime >= FLASH_SECONDS) {
            mFlashing = false;
        }
    }
    NotificationWindow::update(seconds);
}

void FplnErrorWindow::show() {
    NotificationWindow::show();
    mFlashing = true;
    // The time starts again from zero, so a second show during a flash gives a full new one.
    mFlashTime = 0.0;
    RedrawDemand::instance().request(RedrawDemand::STANDARD_LEVEL);
}

void FplnErrorWindow::drawSelf() {
    // The base draws first so that the frame lies on top of it.
    NotificationWindow::drawSelf();
    if (mFlashing) {
        mFlash.draw();
    }
}

int FplnErrorWindow::layout() {
    const int preferred = NotificationWindow::layout();
    mFlash.setLineWidth(mmToPx(FLASH_LINE_MM));
    mFlash.setPosition(0, 0);
    // The frame is sized after the base layout, so it follows the size the notice has by then.
    mFlash.setSize(mWidth, mHeight);
    return preferred;
}

}  // namespace Gui

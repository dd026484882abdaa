/*
 * Shows one flight number as a row and keeps its tick in step with the flight manager in both
 * directions. refreshDefaultProfile copies the manager's answer into the box; a change of the box
 * runs checkBoxChanged, which marks the profile as modified and tells the manager.
 * mInDefaultProfile holds the state last read or written, so a change that brings nothing new ends
 * there. The box is shared with the Select All controller and may outlive the row.
 */
#include "screens/flightlists/FlightNumberWindow.h"

#include "Zava/Graphics/Drawer/GlState.h"
#include "Zava/Graphics/Drawer/IconTextures.h"
#include "Zava/Graphics/Drawer/Symbols/GuiColors.h"
#include "Zava/Zava_Main/FlightManager.h"
#include "screens/flightlists/FlightListTexts.h"
#include "screens/flightlists/MultiCheckboxController.h"
#include "services/dispatcher/IProfilesManager.h"

#include <utility>

namespace Gui {

FlightNumberWindow::FlightNumberWindow(std::string flightNumber, FlightManager* flights,
                                       FlightListDataManager::ProfilesSource profiles)
    : mArrow([](int size) { return getRightArrowIcon(size); }),
      mFlightManager(flights),
      mProfiles(std::move(profiles)),
      mFlightNumber(std::move(flightNumber)) {
    mFrame.setColors(GuiColors::dlsPanelBorder, GuiColors::dlsPanelBackground);
    mFrame.setRoundedCorners(false);
    mMarker.setOutlineAndFill(false, true);
    mMarker.setFillColor(GuiColors::selectedFlight);
    mNumberLabel.setTextSize(NUMBER_TEXT_MM);
    mNumberLabel.setAlignment(0, 1);
    mDepartureLabel.setTextSize(AIRPORT_TEXT_MM);
    mDepartureLabel.setAlignment(2, 1);
    mArrivalLabel.setTextSize(AIRPORT_TEXT_MM);
    mArrivalLabel.setAlignment(0, 1);
    mCheckBox->setOnChange([this](bool checked) { checkBoxChanged(checked); });
    addChild(&mNumberLabel);
    addChild(&mDepartureLabel);
    addChild(&mArrivalLabel);
    addChild(&mArrow);
    addChild(mCheckBox.get());
}

FlightNumberWindow::~FlightNumberWindow() {
    removeChild(mCheckBox.get());
    removeChild(&mArrow);
    removeChild(&mArrivalLabel);
    removeChild(&mDepartureLabel);
    removeChild(&mNumberLabel);
    // The controller may outlive the row; it must not reach a box whose row is gone.
    mCheckBox->setController(nullptr);
    // The callback captures this row, and the shared box may live on after it.
    mCheckBox->setOnChange(nullptr);
}

std::string FlightNumberWindow::className() const {
    return "FlightNumberWindow";
}

void FlightNumberWindow::setFlightNumberData(FlightNumberData data) {
    mNumberLabel.setText(data.entry.uniqueFlight.FlightID);
    mDepartureLabel.setText(departureCode(data.flightPlan));
    mArrivalLabel.setText(arrivalCode(data.flightPlan));
    // The number and arrival labels are as wide as their texts, so new texts need a new layout.
    mLayoutDirty = true;
}

void FlightNumberWindow::refreshDefaultProfile() {
    const bool inProfile = mFlightManager != nullptr && mFlightManager->isFlightNumberInProfile(mFlightNumber);
    mCheckBox->setChecked(inProfile, false);
    mInDefaultProfile = inProfile;
}

void FlightNumberWindow::setExcluded(bool excluded) {
    mCheckBox->setExcluded(excluded);
}

void FlightNumberWindow::attachProfileController(MultiCheckboxController* controller) {
    if (controller == nullptr) {
        return;
    }
    mCheckBox->setController(controller);
    controller->addClient(mCheckBox);
}

void FlightNumberWindow::checkBoxChanged(bool checked) {
    // With the number already in the profile, a tick returns here, and the profile is not marked
    // as modified.
    if (checked == mInDefaultProfile) {
        return;
    }
    // An empty source cannot be called, so it counts as no profiles manager.
    if (const std::shared_ptr<dispatcher::IProfilesManager> profiles = mProfiles ? mProfiles() : nullptr) {
        profiles->setActiveProfileModified();
    }
    mInDefaultProfile = checked;
    if (mFlightManager != nullptr) {
        mFlightManager->setFlightNumberInProfile(mFlightNumber, checked);
    }
}

int FlightNumberWindow::getPreferredHeight() const {
    // One line with a margin above and below: a 20 px line and a 4 px margin give 28, and layout
    // then gets a 20 px box from it.
    return mNumberLabel.getLineHeight() + 2 * mMargin;
}

void FlightNumberWindow::drawSelf() {
    mFrame.draw();
    if (mCheckBox->isChecked() && glState != nullptr) {
        glState->usePlainColorShader();
        mMarker.draw();
    }
}

int FlightNumberWindow::layout() {
    const int preferred = ScrollWindow::layout();
    const int w = mWidth;
    const int h = mHeight;
    const int m = mMargin;
    mFrame.setPosition(0, 0);
    mFrame.setSize(w, h);
    // With a width of 300, a height of 28 and a margin of 4, the marker spans x 292 to 299 and
    // leaves a pixel of frame at its outer edges; the box is 20 wide at x 264 and ends 8 short of
    // the marker.
    mMarker.setRect(w - 2 * m, -1, 2 * m - 1, h - 2);
    const int box = h - 2 * m;
    mCheckBox->setPosition(w - 4 * m - box, -m);
    mCheckBox->setSize(box, box);

    const int numberX = 2 * m;
    mNumberLabel.setPosition(numberX, 0);
    mNumberLabel.setSize(mNumberLabel.getTextWidth(), h);
    // The columns start at widths of sample texts, not of the row's own number, so the airports
    // line up from row to row.
    const int departureX = numberX + mNumberLabel.getTextStyle().getTextWidth("MMMMMM") + 2 * m;
    const int departureWidth = mDepartureLabel.getTextStyle().getTextWidth("MMMM");
    mDepartureLabel.setPosition(departureX, 0);
    mDepartureLabel.setSize(departureWidth, h);
    const int arrowX = departureX + departureWidth + 2 * m;
    mArrow.setPosition(arrowX, 0);
    mArrow.setSize(h, h);
    const int arrivalX = arrowX + getTextStyle().getTextWidth("MMM") + 2 * m;
    mArrivalLabel.setPosition(arrivalX, 0);
    mArrivalLabel.setSize(mArrivalLabel.getTextWidth(), h);
    return preferred;
}

}  // namespace Gui

/*
 * Joins a header and a body into one card and keeps the card's height right as the body comes and
 * goes. The body is a child only while the card is expanded, yet setFlight fills it in either
 * state. A header click only reports the wanted state; setExpanded makes the change and passes the
 * new size on. layout checks the height again, since the body's depends on its width.
 */
#include "screens/flightlists/FlightWindow.h"

#include "Zava/Graphics/Drawer/MmToPx.h"
#include "Zava/Graphics/Drawer/NamedColors.h"
#include "Zava/Graphics/Drawer/Symbols/GuiColors.h"
#include "Zava/Zava_Main/interfaces/ApplicationDelegate.h"
#include "Zava/Zava_Main/interfaces/IFlightManager.h"
#include "framework/logger/LogModules.h"
#include "framework/logger/Logger.h"
#include "screens/flightlists/MultiCheckboxController.h"

namespace Gui {

namespace {

using zuz::modules::DRAW;
// None while there is no application delegate; the refresh methods then show their controls as
// off.
IFlightManager* flightManager() {
    ApplicationDelegate* delegate = ApplicationDelegate::getInstance();
    return delegate != nullptr ? delegate->getFlightManager() : nullptr;
}

}  // namespace

// The members take the parameter rather than mFlightKey, which is declared after them and not yet
// set.
FlightWindow::FlightWindow(const std::string& flightKey, const WxProductTimeHelper* timeHelper)
    : mHeader(flightKey), mBody(flightKey, timeHelper), mFlightKey(flightKey) {
    setPropagateSizeChanges(true);
    mFrame.setBorder(2.0, 0);
    mFrame.setRoundedCorners(true);
    mFrame.setColors(NamedColors::transparent, GuiColors::currentFlight);
    mHeader.setClickCallback([this] { onHeaderClicked(); });
    addChild(&mHeader);
}

FlightWindow::~FlightWindow() {
    removeChild(&mBody);
    removeChild(&mHeader);
}

std::string FlightWindow::className() const {
    return "FlightWindow";
}

void FlightWindow::setFlight(const FlightData& data) {
    mHeader.setFlight(data);
    mBody.setFlight(data);
}

void FlightWindow::setToggleCallback(ToggleCallback callback) {
    mToggleCallback = std::move(callback);
}

void FlightWindow::onHeaderClicked() {
    if (mToggleCallback) {
        // mExpanded stays as it is until the owner calls setExpanded.
        mToggleCallback(mFlightKey, !mExpanded);
    }
}

void FlightWindow::setExpanded(bool expanded) {
    if (expanded == mExpanded) {
        return;
    }
    mExpanded = expanded;
    if (expanded) {
        addChild(&mBody);
        mBody.show();
    } else {
        mBody.hide();
        removeChild(&mBody);
    }
    ScrollWindow::childChangedSize(&mBody);
}

void FlightWindow::childChangedSize(Window* child) {
    mLayoutDirty = true;
    // A card outside a list has nobody to tell, so only its own layout is marked for renewal.
    if (getParent() == nullptr) {
        ZUZ_LOG(zuz::LOG_DEBG, DRAW, "FlightWindow::childChangedSize null parent");
        return;
    }
    ScrollWindow::childChangedSize(child);
}

int FlightWindow::getPreferredHeight() const {
    const int headerHeight = mmToPx(FlightWindowHeader::HEIGHT_MM);
    // The minus 1 is the shared pixel row: a 56 px header and a 300 px body give 355, and layout
    // puts the body at -55.
    return mExpanded ? headerHeight + mBody.getPreferredHeight() - 1 : headerHeight;
}

int FlightWindow::layout() {
    const int preferred = ScrollWindow::layout();
    const int headerHeight = mmToPx(FlightWindowHeader::HEIGHT_MM);
    mHeader.setSize(mWidth, headerHeight);
    mHeader.setPosition(0, 0);
    // The body's height follows its width, which it learns only here.
    mBody.setWidth(mWidth);
    mBody.setHeight(mBody.getPreferredHeight());
    mBody.setPosition(0, -(headerHeight - 1));
    mFrame.setPosition(0, 0);
    mFrame.setSize(mWidth, mHeight);
    // The list may have sized the card before the body knew its width. Reporting the difference
    // lets the list correct the height, and equal heights end the exchange.
    if (mHeight != getPreferredHeight() && getParent() != nullptr) {
        ScrollWindow::childChangedSize(&mBody);
    }
    return preferred;
}

void FlightWindow::drawOverlay() {
    ScrollWindow::drawOverlay();
    if (mExpanded) {
        mFrame.draw();
    }
}

void FlightWindow::attachProfileController(MultiCheckboxController* controller) {
    // A null controller only detaches the control and registers nothing.
    mHeader.getProfileBox()->setController(controller);
    if (controller != nullptr) {
        controller->addClient(mHeader.getProfileBox());
    }
}

void FlightWindow::attachVisibilityController(MultiCheckboxController* controller) {
    mHeader.getVisibilityToggle()->setController(controller);
    if (controller != nullptr) {
        controller->addClient(mHeader.getVisibilityToggle());
    }
}

void FlightWindow::setListed(bool listed) {
    mHeader.getProfileBox()->setExcluded(!listed);
    mHeader.getVisibilityToggle()->setExcluded(!listed);
}

void FlightWindow::refreshProfileCheck() {
    IFlightManager* flights = flightManager();
    mHeader.getProfileBox()->setChecked(flights != nullptr && flights->isInDefaultProfile(mFlightKey), false);
}

void FlightWindow::refreshVisibilityCheck() {
    IFlightManager* flights = flightManager();
    mHeader.getVisibilityToggle()->setChecked(flights != nullptr && flights->isFlightVisible(mFlightKey), false);
}

}  // namespace Gui

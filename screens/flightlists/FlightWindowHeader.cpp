/*
 * Builds and drives the always-shown row of a flight card. setFlight copies the flight's texts
 * into labels and picks the state icon, then marks the layout dirty, and layout places everything
 * and shortens the profile text to the width it finds. User actions go the other way: the eye, the
 * profile box and the upload button call back into this object, which looks up the flight manager
 * anew each time and passes it the flight key. The eye and the profile box are shared pointers
 * that can outlive the row, so their callbacks must be cleared before it dies.
 */
#include "screens/flightlists/FlightWindowHeader.h"

#include "Zava/Graphics/Drawer/MmToPx.h"
#include "Zava/Graphics/Drawer/RoundedRect.h"
#include "Zava/Graphics/Drawer/Symbols/GuiColors.h"
#include "Zava/Graphics/GUI/Components/ButtonStylePresets.h"
#include "Zava/Graphics/Utils/SymbolManager.h"
#include "Zava/Zava_Main/FlightManager.h"
#include "Zava/Zava_Main/interfaces/ApplicationDelegate.h"
#include "framework/time/CurrentTime.h"
#include "screens/flightlists/FlightCardTexts.h"
#include "screens/map/ZavaWindowManager.h"
#include "screens/uplink/SendWeatherToOne.h"
#include "services/dispatcher/FlightKeys.h"
#include "services/dispatcher/IProfilesManager.h"

#include <algorithm>

namespace Gui {

namespace {

// Turns a missing symbol, reported as a texture of zero or below, into 0, so that a negative
// number never wraps to a huge unsigned texture id.
unsigned int symbolTexture(const std::string& key) {
    const int texture = SymbolManager::instance().getSymbol(key).texture;
    return texture > 0 ? static_cast<unsigned int>(texture) : 0;
}

// Returns null for codes without an icon, such as 0, which showStateIcon takes as "show nothing".
const char* stateIconKey(int code) {
    switch (code) {
        case 1:
            return "Dispatcher/state_completed.png";
        case 2:
        case 3:
        case 4:
            return "Dispatcher/state_pending.png";
        case 5:
        case 6:
        case 7:
            return "Dispatcher/state_error.png";
        default:
            return nullptr;
    }
}

// Default source of the dialog. Each step may be absent, for instance before the application
// delegate exists, and then the result is null and upload does nothing.
SendWeatherToOne* windowManagersSendDialog() {
    ApplicationDelegate* delegate = ApplicationDelegate::getInstance();
    ZavaWindowManager* windows = delegate != nullptr ? delegate->getWindowManager() : nullptr;
    return windows != nullptr ? &windows->getSendWeatherToOne() : nullptr;
}

}  // namespace

// The controls start with N/A texts, so the row can be shown before the first setFlight. The
// callbacks capture this, which ties them to the lifetime of the row.
FlightWindowHeader::FlightWindowHeader(const std::string& flightKey)
    : mFlightNumber(NOT_AVAILABLE),
      mOrigin(NOT_AVAILABLE),
      mDestination(NOT_AVAILABLE),
      mEtd("ETD: N/A"),
      mEta("ETA: N/A"),
      mProfile("Profile N/A"),
      mProfileBox(std::make_shared<MultiCheckbox>()),
      mVisibilityToggle(std::make_shared<MultiIconButton>([this] { onVisibilityToggled(); }, makeIconButtonStyle())),
      mProfileText(mProfile.getText()),
      mUploadButton(symbolTexture("Dispatcher/upload.png"), makeIconButtonStyle(), [this] { upload(); }),
      mFlightKey(flightKey),
      mSendDialogSource(windowManagersSendDialog) {
    mBackground.setColors(GuiColors::dlsPanelBackground, GuiColors::dlsPanelBorder);
    mBackground.setBorder(1.0, 0);
    mFlightNumber.setTextSize(FLIGHT_NUMBER_TEXT_MM);
    for (LabelText* label : {&mOrigin, &mDestination, &mEtd, &mEta, &mProfile}) {
        label->setTextSize(TEXT_MM);
    }
    mProfileBox->setRoundCorners(false);
    mProfileBox->setOnChange([this](bool checked) { onProfileBoxChanged(checked); });
    mVisibilityToggle->setCheckedIcon(symbolTexture("Dispatcher/eye.png"));
    mVisibilityToggle->setFlip(true, false);
    mUploadButton.setRoundCorners(true);
    mUploadButton.setFlip(true, false);
    mUploadButton.setIconScale(0.6);
    addChild(&mUploadButton);
    addChild(mVisibilityToggle.get());
    addChild(mProfileBox.get());
    for (LabelText* label : {&mFlightNumber, &mOrigin, &mDestination, &mEtd, &mEta, &mProfile}) {
        addChild(label);
    }
}

FlightWindowHeader::~FlightWindowHeader() {
    // The group boxes may hold the shared controls longer than the card.
    mProfileBox->setOnChange(nullptr);
    mVisibilityToggle->setOnClick(nullptr);
    // The children are members registered by raw pointer, so they are detached while they are
    // still alive.
    removeAllChildren();
    mStateIcon.reset();
}

std::string FlightWindowHeader::className() const {
    return "FlightWindowHeader";
}

void FlightWindowHeader::onClick([[maybe_unused]] PointerEvent& event) {
    if (mClickCallback) {
        mClickCallback();
    }
}

// Reduces a date and time to its Zulu time, or N/A when no time can be taken from it.
std::string FlightWindowHeader::timeText(const std::string& dateTime) {
    const std::string time = zuluTimeOfDateTime(dateTime);
    return time.empty() ? std::string(NOT_AVAILABLE) : time;
}

void FlightWindowHeader::setFlight(const FlightData& data) {
    const std::string& flightId = data.flight.flightPlan.uniqueFlight.FlightID;
    mFlightNumber.setText(flightId.empty() ? NOT_AVAILABLE : flightId);
    const TFlightPlanElements& plan = data.flightPlan;
    const bool valid = plan.valid;
    mOrigin.setText(valid ? plan.departureArrival.departureAirport.airportIcaoCode : NOT_AVAILABLE);
    mDestination.setText(valid ? plan.departureArrival.arrivalAirport.airportIcaoCode : NOT_AVAILABLE);
    mEtd.setText("ETD " + (valid ? timeText(plan.summaryTimes.estimatedOutTime) : std::string(NOT_AVAILABLE)));
    mEta.setText("ETA " + (valid ? timeText(plan.summaryTimes.estimatedInTime) : std::string(NOT_AVAILABLE)));
    // The full text is only stored here. layout writes the label, because the width available is
    // known only there.
    mProfileText = data.profileText;
    showStateIcon(stateCodeOf(data.flight));
    mLayoutDirty = true;
}

// Gives the code that decides the icon. Any code but 1 passes through unchanged, while a completed
// state expires, counted from the newest update among the EFBs that report 1. With that update at
// 1000, code 1 still stands at 1300, since 300 is not above the limit, and becomes 0 at 1301. The
// age is tested when setFlight runs, not on every frame.
int FlightWindowHeader::stateCodeOf(const FlightEntry& flight) {
    const int code = dispatcher::highestProfileStatus(flight);
    if (code != 1) {
        return code;
    }
    std::int64_t newest = 0;
    for (const EfbStateEntry& efb : flight.efbStates) {
        if (efb.profileStatus == 1) {
            newest = std::max(newest, efb.profileUpdatedAt);
        }
    }
    return currentTime() - newest > COMPLETED_ICON_SECONDS ? 0 : code;
}

// Swaps the icon only when the code changes, so repeated updates with the same state do not
// rebuild it.
void FlightWindowHeader::showStateIcon(int code) {
    if (code == mStateCode) {
        return;
    }
    mStateCode = code;
    if (mStateIcon) {
        // The parent holds a raw pointer to the icon, so it must be removed before reset destroys
        // it.
        removeChild(mStateIcon.get());
        mStateIcon.reset();
    }
    if (const char* key = stateIconKey(code)) {
        mStateIcon = std::make_unique<Icon>(key);
        addChild(mStateIcon.get());
    }
    mLayoutDirty = true;
}

FlightManager* FlightWindowHeader::flightManager() const {
    ApplicationDelegate* delegate = ApplicationDelegate::getInstance();
    // Setting the flags is the application's flight manager's own business.
    return delegate != nullptr ? dynamic_cast<FlightManager*>(delegate->getFlightManager()) : nullptr;
}

// Passes on the toggle's state as it is after the click, and does nothing without a flight
// manager.
void FlightWindowHeader::onVisibilityToggled() {
    if (FlightManager* flights = flightManager()) {
        flights->setFlightVisible(mFlightKey, mVisibilityToggle->isChecked());
    }
}

// Marks the active profile as modified before changing the flight's membership. The two services
// are tested separately, so either step still happens when the other service is absent.
void FlightWindowHeader::onProfileBoxChanged(bool checked) {
    if (auto profiles = mProfileServices.profilesManager()) {
        profiles->setActiveProfileModified();
    }
    if (FlightManager* flights = flightManager()) {
        flights->setFlightInProfile(mFlightKey, checked);
    }
}

// Opens the dialog only when the flight manager, a usable flight id and the dialog are all there;
// otherwise the click has no effect. Routes and target are set before show, so the dialog appears
// already filled for this flight.
void FlightWindowHeader::upload() {
    FlightManager* flights = flightManager();
    if (flights == nullptr) {
        return;
    }
    // Looked up afresh: the card's own text may be older than the flight.
    const std::string flightId = flights->getFlightIdOfFlight(mFlightKey);
    SendWeatherToOne* dialog = mSendDialogSource ? mSendDialogSource() : nullptr;
    if (flightId.empty() || flightId == NOT_AVAILABLE || dialog == nullptr) {
        return;
    }
    dialog->showRoutesOfFlights(FlightManager::flightNumberOfKey(mFlightKey));
    dialog->setTarget(flightId);
    dialog->show();
}

void FlightWindowHeader::drawSelf() {
    mBackground.draw();
    if (mProfileBox->isChecked()) {
        // The strip marks a checked flight along the right edge. With a margin of 5 it is 9 pixels
        // wide, and it stops one pixel short of the top and bottom.
        const int stripWidth = 2 * mMargin - 1;
        drawFilledRect(0, mWidth - stripWidth, -1, stripWidth, std::max(0, mHeight - 2), GuiColors::selectedFlight);
    }
}

// Places the children from left to right: eye, flight number, airports, times, then upload button
// and the icon column. Vertical positions are negated because y falls towards the bottom of the
// window. Widths are clamped to zero so that a narrow card never yields a negative size.
int FlightWindowHeader::layout() {
    const int preferred = Window::layout();
    const int m = mMargin;
    mBackground.setPosition(0, 0);
    mBackground.setSize(mWidth, mHeight);

    const int buttonHeight = mmToPx(BUTTON_HEIGHT_MM);
    // Three quarters of the button height, rounded down to an even number: 42 gives 31 and then
    // 30.
    const int toggleSize = (buttonHeight * 3 / 4) / 2 * 2;
    const int centredTop = (mHeight - toggleSize) / 2;
    mVisibilityToggle->setSize(toggleSize, toggleSize);
    mVisibilityToggle->setPosition(m, -centredTop);

    const int numberX = toggleSize + 4 * m;
    const int originX = mWidth / 3 + 2 * m;
    const int timesX = mWidth / 2 + 2 * m;
    mFlightNumber.setSize(std::max(0, originX - numberX), mHeight);
    mFlightNumber.setPosition(numberX, 0);

    // Three rows of small text, spread evenly over the header's height.
    const int line = mOrigin.getLineHeight();
    // Four equal gaps surround the three rows. A height of 70 with lines of 18 gives a gap of 4
    // and row tops at 4, 26 and 48, leaving 4 below the last row.
    const int gap = std::max(0, (mHeight - 3 * line) / 4);
    const int rowTop[3] = {gap, 2 * gap + line, 3 * gap + 2 * line};
    mOrigin.setSize(std::max(0, timesX - originX), line);
    mOrigin.setPosition(originX, -rowTop[0]);
    mDestination.setSize(std::max(0, timesX - originX), line);
    mDestination.setPosition(originX, -rowTop[1]);

    const int columnWidth = buttonHeight / 2;
    const int columnX = mWidth - 3 * m - columnWidth;
    const int uploadX = columnX - m - toggleSize;
    mEtd.setSize(std::max(0, uploadX - timesX), line);
    mEtd.setPosition(timesX, -rowTop[0]);
    mEta.setSize(std::max(0, uploadX - timesX), line);
    mEta.setPosition(timesX, -rowTop[1]);

    // This width ends the profile text one margin before the icon column.
    const int profileWidth = std::max(0, mWidth - 2 * m - columnWidth - 2 * m - originX);
    // Shortening always starts from the stored full text, so a card that becomes wider gets the
    // lost characters back.
    mProfile.setText(mProfile.getTextStyle().elideText(mProfileText, profileWidth, "..."));
    mProfile.setSize(profileWidth, line);
    mProfile.setPosition(originX, -rowTop[2]);

    const int half = mHeight / 2;
    if (mStateIcon) {
        // The icon keeps to the upper half of the column and ends half a margin above the middle;
        // the profile box starts half a margin below it.
        const int iconSize = std::min(columnWidth, half - m);
        mStateIcon->setSize(iconSize, iconSize);
        mStateIcon->setPosition(columnX + (columnWidth - iconSize) / 2, -(half - iconSize - m / 2));
    }
    mProfileBox->setSize(columnWidth, columnWidth);
    mProfileBox->setPosition(columnX, -(half + m / 2));
    mUploadButton.setSize(toggleSize, toggleSize);
    mUploadButton.setPosition(uploadX, -centredTop);
    return preferred;
}

}  // namespace Gui

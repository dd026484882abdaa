/*
 * Carries a flight plan form from opening to acceptance. show() fills the fields through the
 * application delegate and attaches the keyboard. confirm() checks the airports locally, then
 * hands the texts to the delegate, which answers with success or with an error kind, length and
 * position. Success ends in hide(), which detaches the keyboard; a refusal becomes box marks, a
 * highlighted route element and a reason in the error window. The mode set before confirm()
 * decides whether the active route is cleared first.
 */
#include "screens/dialogs/ManualFplDialog.h"

#include "Zava/Graphics/Drawer/MmToPx.h"
#include "Zava/Graphics/GUI/Components/ButtonStylePresets.h"
#include "Zava/Zava_Main/interfaces/ApplicationDelegate.h"
#include "Zava/Zava_Main/interfaces/UsageEventTracker.h"
#include "framework/logger/LogModules.h"
#include "framework/logger/Logger.h"
#include "screens/dialogs/FlightPlanCopyPasteWindow.h"
#include "screens/dialogs/FplnErrorReason.h"

#include <algorithm>

namespace Gui {

namespace {

using zuz::modules::DRAW;
constexpr double WIDTH_MM = 120.0;
constexpr double HEIGHT_MM = 90.0;
constexpr double ROW_HEIGHT_MM = 8.18;
constexpr double ROUTE_HEIGHT_MM = 32.0;
constexpr int AIRPORT_MAX_LENGTH = 20;
// Values of the errorKind reported by LoadIcaoFlightPlanRoute(). confirm() chooses the field to
// mark by them, so they must match what the delegate sends.
constexpr int DEPARTURE_REJECTED = 1;
constexpr int DESTINATION_REJECTED = 2;
constexpr int ROUTE_REJECTED = 3;
constexpr int NO_PARSER = 4;

void configureAirportBox(TextField& box) {
    box.setSuggestion("ICAO");
    box.setMaxLength(AIRPORT_MAX_LENGTH);
}

}  // namespace

ManualFplDialog::ManualFplDialog()
    : ModalWindow("Create Flight Plan"),
      mRouteGroup("Route"),
      mDepartureLabel("Departure Airport *"),
      mDestinationLabel("Destination Airport *"),
      mMandatoryNote("* mandatory fields"),
      mOk("OK", makeMainButtonStyle(), [this] { confirm(); }),
      mCancel("Cancel", makeButtonStyle(), [this] { cancel(); }),
      mClearPaste([this] { clearAndPaste(); }) {
    mDepartureLabel.setAlignment(0, 1);
    mDestinationLabel.setAlignment(0, 1);
    mMandatoryNote.setAlignment(2, 1);
    mRoute.setSuggestion("M077F330 BSN UT300 RUBIX DCT LUMOG");
    configureAirportBox(mDeparture);
    configureAirportBox(mDestination);
    mOk.setRoundCorners(false);
    mCancel.setRoundCorners(false);

    // The error window describes the text that was refused, so an edit makes it out of date. The
    // marks on the airport boxes stay until validateAirports() sets them anew.
    const auto hideError = [this](const std::string&) { mError.hide(); };
    mRoute.setOnTextChanged(hideError);
    mDeparture.setOnTextChanged(hideError);
    mDestination.setOnTextChanged(hideError);
    mDeparture.setOnEnter([this] { mError.hide(); });
    mDestination.setOnEnter([this] { mError.hide(); });

    addChild(&mRouteGroup);
    addChild(&mDepartureLabel);
    addChild(&mDeparture);
    addChild(&mDestinationLabel);
    addChild(&mDestination);
    addChild(&mRoute);
    addChild(&mClearPaste);
    addChild(&mMandatoryNote);
    addChild(&mOk);
    addChild(&mCancel);
    // Added last so that it is drawn over the other children, as layout() places it across the top
    // of the dialog.
    addChild(&mError);

    setKeyObserver(&mTabs);
    mTabs.addField(&mDeparture);
    mTabs.addField(&mDestination);
    mTabs.addField(&mRoute);
}

ManualFplDialog::~ManualFplDialog() = default;

std::string ManualFplDialog::className() const {
    return "ManualFplDialog";
}

// A value other than the two modes is stored without a change of title, and confirm() then treats
// it like MODE_EDIT, because it compares with MODE_CREATE alone.
void ManualFplDialog::setMode(int mode) {
    mMode = mode;
    if (mode == MODE_CREATE) {
        setTitle("Create Flight Plan");
    } else if (mode == MODE_EDIT) {
        setTitle("Edit Flight Plan");
    }
}

void ManualFplDialog::show() {
    // Marks left by an earlier refused attempt would otherwise stay on boxes that are about to get
    // new texts.
    mDeparture.setInputValid(true);
    mDestination.setInputValid(true);
    std::string departure;
    std::string destination;
    std::string route;
    // Without a delegate the three strings stay empty and the form opens blank.
    if (ApplicationDelegate* delegate = ApplicationDelegate::getInstance()) {
        delegate->GetManualFlightPlanFields(departure, destination, route);
    }
    mDeparture.setText(departure);
    mDestination.setText(destination);
    mRoute.setText(route, false);
    // The old range was computed for the previous route text and would mark unrelated characters
    // of the new one.
    mRoute.setHighlightRange(false, 0, 0);
    mError.hide();
    mTabs.attachKeyboard(getWindowManager(), true);
    ModalWindow::show();
}

void ManualFplDialog::hide() {
    // The keyboard would otherwise keep serving a form no one sees.
    mTabs.attachKeyboard(getWindowManager(), false);
    ModalWindow::hide();
}

bool ManualFplDialog::validateAirports(const std::string& departure, const std::string& destination) {
    // Both boxes are set on each call, so one corrected since the last attempt loses its mark
    // here.
    mDeparture.setInputValid(!departure.empty());
    mDestination.setInputValid(!destination.empty());
    if (departure.empty() || destination.empty()) {
        return false;
    }
    if (departure == destination) {
        mDeparture.setInputValid(false);
        mDestination.setInputValid(false);
        return false;
    }
    return true;
}

void ManualFplDialog::confirm() {
    mError.hide();
    const std::string departure = mDeparture.getText();
    const std::string destination = mDestination.getText();
    const std::string route = mRoute.getText();
    if (!validateAirports(departure, destination)) {
        return;
    }
    ApplicationDelegate* delegate = ApplicationDelegate::getInstance();
    if (delegate == nullptr) {
        return;
    }
    // Runs after the local airport check, so an empty or repeated airport does not cost the user
    // the active plan.
    if (mMode == MODE_CREATE) {
        delegate->ClearRoute();
    }
    // The length starts at -1 because 0 is read below as missing navigation data.
    int errorKind = 0;
    int errorLength = -1;
    int errorPosition = 0;
    if (delegate->LoadIcaoFlightPlanRoute(departure, destination, route, errorKind, errorLength, errorPosition)) {
        hide();
        UsageEventTracker::getInstance().trackEvent(EDITED_EVENT);
        ZUZ_LOG(zuz::LOG_INFO, DRAW, "ManualFplDialog hidden by OK button.");
        return;
    }
    // Without navigation data no field is wrong: every aerodrome is unknown.
    const bool noNavigationData = errorLength == 0;
    // A box is marked when its airport was refused and navigation data was present: kind 1 with
    // length 4 marks the departure, kind 1 with length 0 marks neither box.
    mDeparture.setInputValid(errorKind != DEPARTURE_REJECTED || noNavigationData);
    mDestination.setInputValid(errorKind != DESTINATION_REJECTED || noNavigationData);
    std::string element;
    if (noNavigationData) {
        mRoute.setHighlightRange(false, 0, 0);
    } else if (errorKind == ROUTE_REJECTED && !route.empty()) {
        // The position is clamped so that it indexes a character: in a route of 9 characters, 12
        // becomes 8 and -1 becomes 0. The route must not be empty here, as the upper bound would
        // be -1 and std::clamp needs one no lower than the 0 below it.
        const int from = std::clamp(errorPosition, 0, static_cast<int>(route.size()) - 1);
        mRoute.setHighlightRange(true, from, endOfElement(route, from));
        element = elementAt(route, from);
    } else if (errorKind == DEPARTURE_REJECTED) {
        element = departure;
    } else if (errorKind == DESTINATION_REJECTED) {
        element = destination;
    }
    mError.setReason(errorKind == NO_PARSER ? "Flight plans cannot be read now."
                                            : fplnErrorReason(errorLength, element));
    // The new reason can change the window's preferred size, which layout() reads to size and
    // centre it.
    markLayoutDirty();
    mError.show();
}

void ManualFplDialog::cancel() {
    mError.hide();
    hide();
    ZUZ_LOG(zuz::LOG_INFO, DRAW, "ManualFplDialog hidden by Cancel button.");
}

void ManualFplDialog::clearAndPaste() {
    // Emptying the field first makes the pasted text replace the route instead of joining it.
    mRoute.setText("", false);
    mRoute.paste();
    mRoute.requestFocus();
    mRoute.setHighlightRange(false, 0, 0);
    mError.hide();
}

int ManualFplDialog::layout() {
    setSize(mmToPx(WIDTH_MM), mmToPx(HEIGHT_MM));
    layoutTitle();
    const int rowHeight = mmToPx(ROW_HEIGHT_MM);
    // The destination label's width serves both rows, so the two boxes line up.
    const int labelWidth = mDestinationLabel.getTextWidth() + mMargin;
    const int boxWidth = mWidth - 2 * mMargin - labelWidth;
    // y falls from 0 at the dialog's top edge: with a content top of -100, a row height of 80 and
    // a margin of 10, the second row starts at -190.
    const int firstRow = getContentTop();
    const int secondRow = firstRow - rowHeight - mMargin;

    mDepartureLabel.setSize(labelWidth, rowHeight);
    mDepartureLabel.setPosition(mMargin, firstRow);
    mDeparture.setSize(boxWidth, rowHeight);
    mDeparture.setPosition(mMargin + labelWidth, firstRow);
    mDestinationLabel.setSize(labelWidth, rowHeight);
    mDestinationLabel.setPosition(mMargin, secondRow);
    mDestination.setSize(boxWidth, rowHeight);
    mDestination.setPosition(mMargin + labelWidth, secondRow);
    mMandatoryNote.setSize(boxWidth, mMandatoryNote.getLineHeight());
    mMandatoryNote.setPosition(mMargin + labelWidth, secondRow - rowHeight);

    mRouteGroup.setSize(mWidth - 2 * mMargin, mHeight - 2 * (rowHeight + 3 * mMargin));
    mRouteGroup.setPosition(mMargin, secondRow - rowHeight - mMargin);
    mRouteGroup.layout();
    mRoute.setSize(mWidth - 2 * mMargin, mmToPx(ROUTE_HEIGHT_MM));
    // The field is a child of the dialog, not of the group, so the group's y has to be added to
    // its content top.
    mRoute.setPosition(mMargin, mRouteGroup.getPositionY() + mRouteGroup.getContentTop());

    const int buttonRowTop = mMargin + rowHeight - mHeight;
    layoutButtonRow({&mCancel, &mOk}, buttonRowTop);
    mClearPaste.setSize(std::max(mmToPx(ClearPasteButton::WIDTH_MM), mClearPaste.getPreferredWidth()),
                        mmToPx(ClearPasteButton::HEIGHT_MM));
    // height() is read after setSize() above, so the button ends one margin above the lower edge
    // at -mHeight.
    mClearPaste.setPosition(mMargin, mMargin + mClearPaste.height() - mHeight);

    const Size error = mError.getPreferredSize();
    mError.setSize(error.width, error.height);
    mError.setPosition((mWidth - error.width) / 2, -mMargin);
    const int preferred = ModalWindow::layout();
    centerInParent();
    return preferred;
}

}  // namespace Gui

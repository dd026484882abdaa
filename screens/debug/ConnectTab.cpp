/*
 * Builds a debug page whose buttons each set off a request at the moment they are pressed. The AID
 * button goes through the console as a command line, while the other three call services reached
 * through global getters. Those services are fetched anew at every press and tested for null, so a
 * press does nothing while the service is absent.
 */
#include "screens/debug/ConnectTab.h"

#include "Zava/Graphics/GUI/Components/LayoutStackedRows.h"
#include "screens/debug/DebugPageButton.h"
#include "Zava/Zava_Main/ApplicationGlobals.h"
#include "screens/debug/ConsoleLine.h"
#include "services/customization/ICustomizationManager.h"
#include "services/dispatcher/IAircraftStatusMsg.h"
#include "services/dispatcher/IAircraftsAndFlights.h"
#include "services/dispatcher/IDispatcherManager.h"
#include "services/dispatcher/IFlightPlanNumbers.h"

namespace Gui::Private {

// The command's text is read from mAid when the button is pressed, not here, which is why the
// lambda may name mAid while that member is still being built. The three other actions are static
// and need no page pointer.
ConnectTab::ConnectTab(DebugConsole& console, std::function<void()> back)
    : mConsole(&console),
      mBack("<", std::move(back)),
      mTitle("Connection"),
      mAid("AID", [this] { runConsoleLine(*mConsole, "SIMULATE-CONNECTION " + mAid.getText()); }),
      mRequestCustomization("Req.Cust.", [] { requestCustomization(); }),
      mEfbState("EfbState", [] { sendEfbState(); }),
      mRequestAircraft("Req.AC.", [] { requestFlights(); }) {
    for (Window* child :
         std::initializer_list<Window*>{&mBack, &mTitle, &mAid, &mRequestCustomization, &mEfbState, &mRequestAircraft}) {
        addChild(child);
    }
}

std::string ConnectTab::className() const {
    return "ConnectTab";
}

ConnectTab::~ConnectTab() = default;

int ConnectTab::layout() {
    const int result = Window::layout();
    const int b = debugButtonSize();
    LayoutStackedRows rows(0, 0, 2 * b, b, getMargin());
    rows.addWithWidth(&mBack, b);
    rows.add(&mTitle);
    rows.newRow();
    addDebugButton(rows, mAid, width(), getMargin());
    addDebugButton(rows, mRequestCustomization, width(), getMargin());
    addDebugButton(rows, mEfbState, width(), getMargin());
    addDebugButton(rows, mRequestAircraft, width(), getMargin());
    rows.apply(0, 0);
    return result;
}

void ConnectTab::requestCustomization() {
    if (zuz::ICustomizationManager* customization = getCustomizationManager()) {
        customization->Request();
    }
}

void ConnectTab::sendEfbState() {
    if (dispatcher::IDispatcherManager* manager = getDispatcherManager()) {
        // The status object is held in a local for the length of the call, and nothing is sent if
        // the manager has none.
        if (const auto status = manager->getAircraftStatusMsg()) {
            status->send();
        }
    }
}

void ConnectTab::requestFlights() {
    dispatcher::IDispatcherManager* manager = getDispatcherManager();
    if (manager == nullptr) {
        return;
    }
    // The two requests are independent: if the flights service is missing, the flight plans are
    // still requested.
    if (const auto flights = manager->getAircraftsAndFlights()) {
        flights->requestFlights();
    }
    if (const auto plans = manager->getFlightPlanNumbers()) {
        plans->requestFlightPlans();
    }
}

}  // namespace Gui::Private

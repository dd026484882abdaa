#pragma once

#include "framework/config/IConfigManager.h"

#include <string>
#include <vector>

namespace Gui {

class ZavaWindowManager;

/// A flight identity the exerciser's remote flight-plan test writes into the application state.
struct TestFlight {
    std::string id;
    std::string date;
    std::string time;
    std::string airport;
};

/// The application's own actions of the random-input stress mode: flight levels,
/// check marks of both menus, clicks of the top menu and a remote flight-plan test
/// with its chained sequence. Every action does nothing under a visible dialog.
/// GUI thread only, inside the manager's update.
class ExerciserActions {
public:
    explicit ExerciserActions(ZavaWindowManager& manager);

    /// Adds the five actions with their weights to the manager's stress mode.
    void registerActions();

    void setFlightLevel();
    void setTopMenuCheckMark();
    void setProductMenuCheckMark();
    void clickTopMenu();
    void remoteFlightPlanTest();
    /// The pending step the remote test leaves: re-arms itself until the process-wide counter reaches ten.
    void sequenceTest();

    /// Set (the default): the simulated top-menu clicks skip items 7 (the manual) and 10 (the about box).
    void setIgnoreExternal(bool ignore);
    bool getIgnoreExternal() const { return mIgnoreExternal; }
    /// One of the four test flights, chosen by rand.
    TestFlight randomTestFlight();
    const std::vector<TestFlight>& testFlights() const { return mTestFlights; }

private:
    bool underDialog() const;

    ZavaWindowManager& mManager;
    bool mIgnoreExternal = true;
    std::vector<TestFlight> mTestFlights;
    /// The crew's flight identity while a test flight stands in for it.
    bool mHoldsSavedFlight = false;
    TestFlight mSavedFlight;
};

}  // namespace Gui

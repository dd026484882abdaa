/*
 * Feeds random input to the map screen through the window manager. Each action first checks for a
 * visible dialog, then draws a value with std::rand and passes it to the selector or menu
 * concerned. The remote flight-plan test is the only one with a follow-up: it saves the current
 * flight identity, writes a test flight over it, simulates the load click and leaves sequenceTest
 * as the next step. That step re-arms itself and finally puts the saved identity back.
 */
#include "screens/map/ExerciserActions.h"

#include "Zava/Zava_Main/ApplicationGlobals.h"
#include "framework/config/ZavaXMLConfigManager.h"
#include "framework/exceptions/LoggedException.h"
#include "framework/logger/LogModules.h"
#include "framework/logger/Logger.h"
#include "messaging/payloads/FlightRecords.h"
#include "screens/map/FlightLevelSelector.h"
#include "screens/map/ZavaWindowManager.h"
#include "screens/menus/ProductMenu.h"
#include "screens/menus/TopMenu.h"

#include <cstdlib>

namespace Gui {

namespace {

using zuz::modules::DRAW;

constexpr int SEQUENCE_LENGTH = 10;
/// Process-wide and never reset: only the first remote test of a run gets the whole sequence.
int sSequenceCounter = 0;

bool randomMark() {
    return std::rand() % 2 == 0;
}

}  // namespace

ExerciserActions::ExerciserActions(ZavaWindowManager& manager) : mManager(manager) {}

// The actions capture this object, so it must live as long as the manager may still run them.
void ExerciserActions::registerActions() {
    mManager.addFrenzyAction([this] { setFlightLevel(); }, 10);
    mManager.addFrenzyAction([this] { setTopMenuCheckMark(); }, 100);
    mManager.addFrenzyAction([this] { setProductMenuCheckMark(); }, 100);
    mManager.addFrenzyAction([this] { clickTopMenu(); }, 20);
    mManager.addFrenzyAction([this] { remoteFlightPlanTest(); }, 5);
}

bool ExerciserActions::underDialog() const {
    return mManager.hasVisibleChild();
}

void ExerciserActions::setFlightLevel() {
    if (underDialog()) {
        ZUZ_LOG(zuz::LOG_INFO, DRAW, "Frenzy: ignoring setFlightLevel because of modal level.");
        return;
    }
    // Gives -50 to 549, so levels below zero are tried too; a remainder of 30, for example,
    // becomes -20.
    const int level = std::rand() % 600 - 50;
    ZUZ_LOG(zuz::LOG_INFO, DRAW, "Frenzy: setFlightLevel(" << level << ")");
    mManager.getFlightLevelSelector().selectLevel(level);
}

void ExerciserActions::setTopMenuCheckMark() {
    if (underDialog()) {
        ZUZ_LOG(zuz::LOG_INFO, DRAW, "Frenzy: ignoring topMenu.setItemChecked because of modal level.");
        return;
    }
    // Items 0 to 6 only, a smaller range than the clicks use.
    const int item = std::rand() % 7;
    const bool mark = randomMark();
    ZUZ_LOG(zuz::LOG_INFO, DRAW, "Frenzy: topMenu.setItemChecked(" << item << " : " << (mark ? 1 : 0) << ")");
    mManager.getTopMenu().setItemChecked(item, mark);
}

void ExerciserActions::setProductMenuCheckMark() {
    if (underDialog()) {
        ZUZ_LOG(zuz::LOG_INFO, DRAW, "Frenzy: ignoring productMenu.setItemChecked because of modal level.");
        return;
    }
    const int item = std::rand() % 12;
    const bool mark = randomMark();
    ZUZ_LOG(zuz::LOG_INFO, DRAW, "Frenzy: productMenu.setItemChecked(" << item << " : " << (mark ? 1 : 0) << ")");
    mManager.getProductMenu().setProductChecked(item, mark);
}

void ExerciserActions::clickTopMenu() {
    if (underDialog()) {
        ZUZ_LOG(zuz::LOG_INFO, DRAW, "Frenzy: ignoring topMenu.simulateClick because of modal level.");
        return;
    }
    // Draws 0 to 10, which includes the two items that the next check can skip. A skipped click is
    // not replaced by another draw.
    const int item = std::rand() % 11;
    if (mIgnoreExternal && (item == TopMenu::CLICK_MANUAL || item == TopMenu::CLICK_ABOUT)) {
        ZUZ_LOG(zuz::LOG_INFO, DRAW, "Frenzy: topMenu.simulateClick(" << item << ") ignored because ignoreExternal is set.");
        return;
    }
    ZUZ_LOG(zuz::LOG_INFO, DRAW, "Frenzy: topMenu.simulateClick(" << item << ")");
    try {
        mManager.getTopMenu().simulateClick(item);
    } catch (const LoggedException&) {
        // 9 names no item: the menu has logged the refusal, and the stress run goes on.
    }
}

void ExerciserActions::remoteFlightPlanTest() {
    if (underDialog()) {
        return;
    }
    const TestFlight flight = randomTestFlight();
    ZUZ_LOG(zuz::LOG_INFO, DRAW,
            "Frenzy: remoteFlightplan test: " << flight.id << "; " << flight.date << "; " << flight.time << "; "
                                              << flight.airport);
    // The test flight stands in for the crew's identity only until the sequence ends.
    if (!mHoldsSavedFlight) {
        // Saved only if no identity is held yet. A second test may start before the sequence ends,
        // when the state already contains a test flight; saving again would then lose the crew's
        // own identity.
        const zuz::com::UniqueFlight saved = loadFlightIdentity();
        mSavedFlight = {saved.FlightID, saved.DepartureDate, saved.DepartureTime, saved.DepartureAirport};
        mHoldsSavedFlight = true;
    }
    if (zuz::IConfigManager* state = getAppConfigManager()) {
        state->setString("ID", flight.id, "Flight");
        state->setString("Date", flight.date, "Flight");
        state->setString("Time", flight.time, "Flight");
        state->setString("Airport", flight.airport, "Flight");
    }
    mManager.getTopMenu().simulateClick(TopMenu::CLICK_LOAD);
    // The identity is not restored here but at the end of the sequence, so this step must be left
    // pending after every test.
    mManager.setFrenzyNextStep([this] { sequenceTest(); });
}

// The counter rises before the comparison. In the first run, calls 1 to 9 re-arm the step and call
// 10 ends the sequence. Since the counter is never reset, the next test reaches 11 on its first
// call and restores the identity at once.
void ExerciserActions::sequenceTest() {
    ++sSequenceCounter;
    if (sSequenceCounter >= SEQUENCE_LENGTH) {
        ZUZ_LOG(zuz::LOG_INFO, DRAW, "Frenzy: Sequence ended...");
        if (mHoldsSavedFlight) {
            zuz::com::UniqueFlight saved;
            saved.FlightID = mSavedFlight.id;
            saved.DepartureDate = mSavedFlight.date;
            saved.DepartureTime = mSavedFlight.time;
            saved.DepartureAirport = mSavedFlight.airport;
            saveFlightIdentity(saved);
            // Released so that the next remote test saves the identity afresh.
            mHoldsSavedFlight = false;
        }
        return;
    }
    mManager.setFrenzyNextStep([this] { sequenceTest(); });
    ZUZ_LOG(zuz::LOG_INFO, DRAW, "Frenzy: Sequence test...");
}

void ExerciserActions::setIgnoreExternal(bool ignore) {
    mIgnoreExternal = ignore;
    ZUZ_LOG(zuz::LOG_INFO, DRAW, "Frenzy: ignoreExternal set to " << (ignore ? 1 : 0));
}

// The table is filled on first use, so testFlights() is empty until then. The draw is taken modulo
// the table size: a rand value of 7 gives index 3, the last flight. The caller gets a copy.
TestFlight ExerciserActions::randomTestFlight() {
    if (mTestFlights.empty()) {
        // The first date is as the exerciser has always written it, month 80 included.
        mTestFlights = {{"QXT000", "2014-80-15", "22:10", "SBGR"},
                        {"QXTRWA", "2015-05-19", "18:00", "EHAM"},
                        {"QXTAMI", "2015-05-19", "15:10", "OMDB"},
                        {"QXT757", "2015-06-12", "06:35", "EGBB"}};
    }
    return mTestFlights[static_cast<std::size_t>(std::rand()) % mTestFlights.size()];
}

}  // namespace Gui

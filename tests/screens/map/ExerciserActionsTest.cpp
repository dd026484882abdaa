/*
 * Exercises the random UI actions of ExerciserActions against a real window manager, checking them
 * through log lines, recorded delegate calls and the "Flight" configuration section. The actions
 * take their values from std::rand, so a test seeds the generator, works out or searches for the
 * expected draw, then seeds it again before running the action. The generator and the
 * configuration manager are global state, which is why seeding comes directly before the action
 * under test. The cases cover modal blocking, value ranges, the external-item filter, and a
 * multi-step flight plan sequence that has to put the original flight data back.
 */
#include "framework/config/ZavaXMLConfigManager.h"
#include "screens/map/ExerciserActions.h"
#include "screens/map/ZavaWindowManager.h"
#include "screens/menus/ProductMenu.h"
#include "screens/dialogs/LoadRouteDialog.h"
#include "screens/startup/StartupWarningDialog.h"
#include "screens/agreement/WindowsEulaWindow.h"
#include "tests/screens/map/WindowManagerFixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>
#include <vector>

namespace exerciseractionstest {
namespace {

using Gui::ExerciserActions;

class ExerciserActionsTest : public kivtest::WindowManagerFixture {
protected:
    ExerciserActionsTest() : WindowManagerFixture(1280, 800) {}

    // Hides the two startup windows and draws another frame before handing out the actions, so
    // neither is up when a test begins. Clearing the delegate last keeps calls recorded during
    // setup out of later assertions. Call it first in a test, because manager is used right after
    // it.
    ExerciserActions& start() {
        makeWindowManager(1280, 800);
        drawFrame(*manager);
        manager->getAgreementWindow().hide();
        manager->getStartupWarningDialog().hide();
        drawFrame(*manager);
        delegate.clear();
        return manager->getExerciserActions();
    }

    /// The first seed from which rand's first number modulo the bound is the value.
    static unsigned seedFor(int bound, int value) {
        // The search has no upper limit, so value must lie in 0 to bound - 1 or it never ends. It
        // leaves the generator one draw past the seed, so callers pass the result to srand again.
        for (unsigned seed = 1;; ++seed) {
            std::srand(seed);
            if (std::rand() % bound == value) {
                return seed;
            }
        }
    }

    // Counts matching log lines, not occurrences: a line holding the text twice adds one.
    int countOf(const std::string& text) const {
        int count = 0;
        for (const auto& line : log.lines()) {
            count += line.text.find(text) != std::string::npos ? 1 : 0;
        }
        return count;
    }

    std::vector<std::string> flightSection() const {
        std::vector<std::string> values;
        // The key order fixes the layout of the result: index 0 is the ID, and the quadruples
        // compared below follow the same order.
        for (const char* key : {"ID", "Date", "Time", "Airport"}) {
            std::string value;
            getAppConfigManager()->getString(key, value, "Flight");
            values.push_back(value);
        }
        return values;
    }
};

TEST_F(ExerciserActionsTest, UnderADialogNoActionChangesAnything) {
    ExerciserActions& actions = start();
    // A known ID makes an overwrite visible, since the remote test replaces the flight section
    // when it does run.
    getAppConfigManager()->setString("ID", "CREW01", "Flight");
    // Dialogs come on screen through the queue, at the next frame.
    manager->getLoadRouteDialog().show();
    drawFrame(*manager);
    ASSERT_TRUE(manager->hasVisibleChild());
    delegate.clear();

    actions.setFlightLevel();
    actions.setTopMenuCheckMark();
    actions.setProductMenuCheckMark();
    actions.clickTopMenu();
    actions.remoteFlightPlanTest();

    EXPECT_TRUE(log.contains("Frenzy: ignoring setFlightLevel because of modal level."));
    EXPECT_TRUE(log.contains("Frenzy: ignoring topMenu.setItemChecked because of modal level."));
    EXPECT_TRUE(log.contains("Frenzy: ignoring productMenu.setItemChecked because of modal level."));
    EXPECT_TRUE(log.contains("Frenzy: ignoring topMenu.simulateClick because of modal level."));
    EXPECT_FALSE(log.contains("remoteFlightplan")) << "the remote test has no skip line";
    EXPECT_TRUE(delegate.calls().empty());
    EXPECT_EQ(flightSection()[0], "CREW01");
}

TEST_F(ExerciserActionsTest, EachActionDrawsItsValuesFromRand) {
    ExerciserActions& actions = start();

    std::srand(17);
    // Repeats the action's own formula on the same seed. A remainder of 0 gives -50 and 599 gives
    // 549, so levels run from -50 to 549.
    const int level = std::rand() % 600 - 50;
    std::srand(17);
    actions.setFlightLevel();
    EXPECT_TRUE(log.contains("Frenzy: setFlightLevel(" + std::to_string(level) + ")"));

    std::srand(5);
    // The item must be drawn before the mark, as in the action; swapping the two draws would
    // predict different values from the same seed.
    const int topItem = std::rand() % 7;
    const bool topMark = std::rand() % 2 == 0;
    std::srand(5);
    actions.setTopMenuCheckMark();
    EXPECT_TRUE(log.contains("Frenzy: topMenu.setItemChecked(" + std::to_string(topItem) + " : " +
                             (topMark ? "1" : "0") + ")"));

    // A product the controller hears of, not one of the hidden two.
    unsigned seed = 1;
    int product = 0;
    bool mark = false;
    // Both draws are made for each seed so that product and mark belong to the seed the loop stops
    // on, which is then replayed for the action.
    for (;; ++seed) {
        std::srand(seed);
        product = std::rand() % 12;
        mark = std::rand() % 2 == 0;
        if (product != 3 && product != 11 && product != 0) {
            break;
        }
    }
    // The delegate's calls are compared as a whole list below, so anything recorded earlier would
    // fail the test.
    delegate.clear();
    std::srand(seed);
    actions.setProductMenuCheckMark();
    EXPECT_TRUE(log.contains("Frenzy: productMenu.setItemChecked(" + std::to_string(product) + " : " +
                             (mark ? "1" : "0") + ")"));
    EXPECT_EQ(manager->getProductMenu().isItemChecked(product), mark);
    EXPECT_EQ(delegate.calls(), std::vector<std::string>{"ButtonStateChanged(" + std::to_string(product) + ", " +
                                                         (mark ? "true" : "false") + ")"});
}

TEST_F(ExerciserActionsTest, IgnoreExternalSkipsTheManualAndTheAboutBox) {
    ExerciserActions& actions = start();
    EXPECT_TRUE(manager->getIgnoreExternal());
    for (const int item : {7, 10}) {
        // The action takes its item from the first draw modulo 11, so a seed whose first draw
        // leaves 7 or 10 forces that item.
        std::srand(seedFor(11, item));
        actions.clickTopMenu();
        EXPECT_TRUE(log.contains("Frenzy: topMenu.simulateClick(" + std::to_string(item) +
                                 ") ignored because ignoreExternal is set."));
    }
    EXPECT_TRUE(delegate.calls().empty());

    manager->setIgnoreExternal(false);
    EXPECT_TRUE(log.contains("Frenzy: ignoreExternal set to 0"));
    std::srand(seedFor(11, 7));
    actions.clickTopMenu();
    EXPECT_EQ(delegate.count("ButtonPressed"), 1) << "the manual";

    // 9 names no item: the click is logged and the run goes on.
    std::srand(seedFor(11, 9));
    EXPECT_NO_THROW(actions.clickTopMenu());
    EXPECT_TRUE(log.contains("Frenzy: topMenu.simulateClick(9)"));
}

TEST_F(ExerciserActionsTest, TheRemoteFlightPlanTestRestoresTheCrewsFlightAfterItsSequence) {
    ExerciserActions& actions = start();
    getAppConfigManager()->setString("ID", "CREW01", "Flight");
    getAppConfigManager()->setString("Date", "2026-12-13", "Flight");
    getAppConfigManager()->setString("Time", "10:00", "Flight");
    getAppConfigManager()->setString("Airport", "EFHK", "Flight");
    const std::vector<std::string> crew = flightSection();

    // The fixed seed makes a run repeatable, but rand's sequence differs between C libraries, so
    // the check accepts any of the four flights.
    std::srand(3);
    actions.remoteFlightPlanTest();
    ASSERT_EQ(actions.testFlights().size(), 4U);
    // Whole quadruples are compared, so a mix of fields from two flights would not pass.
    const std::set<std::vector<std::string>> quadruples{{"QXT000", "2014-80-15", "22:10", "SBGR"},
                                                        {"QXTRWA", "2015-05-19", "18:00", "EHAM"},
                                                        {"QXTAMI", "2015-05-19", "15:10", "OMDB"},
                                                        {"QXT757", "2015-06-12", "06:35", "EGBB"}};
    EXPECT_EQ(quadruples.count(flightSection()), 1U);
    EXPECT_TRUE(log.contains("Frenzy: remoteFlightplan test: "));
    drawFrame(*manager);
    EXPECT_TRUE(manager->getLoadRouteDialog().isVisible()) << "item 0 loads a route";

    // The chained sequence runs as the stored steps of the next exerciser steps.
    int steps = 0;
    // The limit of 12 steps stops the loop if the end line never appears; the assertion after it
    // then reports the failure.
    while (!log.contains("Frenzy: Sequence ended...") && steps < 12) {
        manager->frenzyStep();
        ++steps;
    }
    EXPECT_TRUE(log.contains("Frenzy: Sequence ended..."));
    EXPECT_LE(countOf("Frenzy: Sequence test..."), 9);
    EXPECT_EQ(flightSection(), crew) << "the crew's flight identity is back";

    // The counter is never reset: a later test ends at its first sequence step.
    manager->getLoadRouteDialog().hide();
    drawFrame(*manager);
    // Taken before the second run, so an unchanged count afterwards proves that no further
    // sequence step was logged.
    const int tests = countOf("Frenzy: Sequence test...");
    actions.remoteFlightPlanTest();
    manager->frenzyStep();
    // The log still holds the first run's end line, so the second run brings the total to 2.
    EXPECT_EQ(countOf("Frenzy: Sequence ended..."), 2);
    EXPECT_EQ(countOf("Frenzy: Sequence test..."), tests);
    EXPECT_EQ(flightSection(), crew);
    EXPECT_EQ(actions.testFlights().size(), 4U) << "filled once";
}

}  // namespace
}  // namespace exerciseractionstest

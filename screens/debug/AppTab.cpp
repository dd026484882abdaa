/*
 * Lays out a page of debug buttons and connects them to the window manager or the console. The
 * manager is looked up through mWindows on every use and never stored, so a button pressed while
 * there is none leaves the manager's options alone. The external-items option lives in the
 * manager: the check box writes it through setIgnoreExternal() and is refreshed from it in each
 * update(). Box and option have opposite senses, so both directions negate the value.
 */
#include "screens/debug/AppTab.h"

#include "Zava/Graphics/Drawer/MmToPx.h"
#include "Zava/Graphics/GUI/Components/LayoutStackedRows.h"
#include "screens/debug/ConsoleLine.h"
#include "screens/map/ZavaWindowManager.h"

namespace Gui::Private {

namespace {
constexpr double LAYOUT_TEST_MM = 100.0;
}

// The layout test window must not be null, since the constructor and layout() use it unchecked.
// The windows lookup must be callable too; only hideDebugWindow is tested before its call.
AppTab::AppTab(DebugConsole& console, WindowsLookup windows, std::function<void()> back,
               std::function<void()> hideDebugWindow, std::unique_ptr<Window> layoutTestWindow)
    : mConsole(&console),
      mWindows(std::move(windows)),
      mHideDebugWindow(std::move(hideDebugWindow)),
      mBack("<", std::move(back)),
      mTitle("Application"),
      mClearCaches("Clear Caches", [] {}),
      mShowLayTest("Show LayTest", [this] { toggleLayoutTest(); }),
      mFrenzy("Frenzy Mode", [this] { startFrenzy(); }),
      mExternalLabel("Ext"),
      mFillAirports("Fill airport list", [this] { fillAirports(); }),
      mShowSettings("Show Settings", [this] { runConsoleLine(*mConsole, "SHOW-SETTINGS"); }),
      mLayoutTest(std::move(layoutTestWindow)) {
    mClearCaches.setEnabled(false);
    // Ticked means the exerciser may click the top menu's external items too.
    mExternal.setOnChange([this](bool checked) { setIgnoreExternal(!checked); });
    showIgnoreExternal();
    mLayoutTest->setVisibleFlag(false);
    for (Window* child : std::initializer_list<Window*>{&mBack, &mTitle, &mClearCaches, &mShowLayTest, &mFrenzy,
                                                        &mExternal, &mExternalLabel, &mFillAirports, &mShowSettings,
                                                        mLayoutTest.get()}) {
        addChild(child);
    }
}

std::string AppTab::className() const {
    return "AppTab";
}

AppTab::~AppTab() = default;

void AppTab::update(double seconds) {
    Window::update(seconds);
    // Polling keeps the box right when the option is changed elsewhere or the manager becomes
    // available only later.
    showIgnoreExternal();
}

int AppTab::layout() {
    const int result = Window::layout();
    const int b = debugButtonSize();
    const int m = getMargin();
    LayoutStackedRows rows(0, 0, 2 * b, b, m);
    rows.addWithWidth(&mBack, b);
    rows.add(&mTitle);
    rows.newRow();
    rows.addWithWidth(&mClearCaches, 4 * b);
    rows.newRow();
    rows.addWithWidth(&mFrenzy, 4 * b);
    rows.addWithWidth(&mExternal, b);
    rows.add(&mExternalLabel);
    rows.newRow();
    rows.addWithWidth(&mFillAirports, 4 * b);
    rows.newRow();
    rows.addWithWidth(&mShowSettings, 4 * b);
    rows.newRow();
    rows.addWithWidth(&mShowLayTest, 4 * b);
    rows.apply(0, 0);
    // Beside the debug window, to its left, top edges level.
    const int side = mmToPx(LAYOUT_TEST_MM);
    mLayoutTest->setSize(side, side);
    // With a side of 400 and a margin of 5, x is -415, which leaves a gap of three margins between
    // the test window and this page. It is placed even while hidden, so toggling only has to
    // change its visibility.
    mLayoutTest->setPosition(-(side + 3 * m), 0);
    return result;
}

void AppTab::toggleLayoutTest() {
    if (mLayoutTest->isVisible()) {
        mLayoutTest->hide();
    } else {
        mLayoutTest->show();
    }
}

// Hiding comes first and does not depend on the manager: without one, the debug window still
// closes but no exerciser starts.
void AppTab::startFrenzy() {
    if (mHideDebugWindow) {
        mHideDebugWindow();
    }
    if (ZavaWindowManager* windows = mWindows()) {
        windows->setFrenzyMode(true);
    }
}

void AppTab::fillAirports() {
    if (ZavaWindowManager* windows = mWindows()) {
        windows->fillTestAirportList();
    }
}

void AppTab::setIgnoreExternal(bool ignore) {
    if (ZavaWindowManager* windows = mWindows()) {
        windows->setFrenzyIgnoreExternal(ignore);
    }
}

void AppTab::showIgnoreExternal() {
    if (ZavaWindowManager* windows = mWindows()) {
        // An option of true, meaning external items are ignored, leaves the box unticked.
        mExternal.setChecked(!windows->getFrenzyIgnoreExternal(), false);
    }
}

}  // namespace Gui::Private

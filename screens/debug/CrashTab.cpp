/*
 * Offers the console's crash tests as buttons, passing fixed action names to DebugConsole.
 * Immediate tests run inside the button's click handler, while deferred ones are stored and run
 * from DebugWindow::update(), so the failure starts in the frame update. Neither path goes through
 * ConsoleTab::runLine(), so its logging of exceptions does not apply.
 */
#include "screens/debug/CrashTab.h"

#include "Zava/Graphics/GUI/Components/LayoutStackedRows.h"
#include "screens/debug/DebugPageButton.h"
#include "framework/console/DebugConsole.h"

namespace Gui::Private {

// The console is held by pointer and not owned, so it must outlive the page: the button handlers
// reach it through this at click time.
CrashTab::CrashTab(DebugConsole& console, std::function<void()> back)
    : mConsole(&console),
      mBack("<", std::move(back)),
      mTitle("Crash"),
      mStack("Stack", [this] { mConsole->crash("STACK"); }),
      mAbort("SIGABRT", [this] { mConsole->crash("SIGABRT"); }),
      mSegv("SIGSEGV", [this] { mConsole->crash("SIGSEGV"); }),
      mDeferredSegv("DefSEGV", [this] { mConsole->setDeferredCrash("SIGSEGV"); }),
      mExcept("Except", [this] { mConsole->crash("EXCEPT"); }),
      mDeferredExcept("DefExcept", [this] { mConsole->setDeferredCrash("EXCEPT"); }) {
    for (Window* child : std::initializer_list<Window*>{&mBack, &mTitle, &mStack, &mAbort, &mSegv, &mDeferredSegv,
                                                        &mExcept, &mDeferredExcept}) {
        addChild(child);
    }
}

std::string CrashTab::className() const {
    return "CrashTab";
}

CrashTab::~CrashTab() = default;

int CrashTab::layout() {
    const int result = Window::layout();
    const int b = debugButtonSize();
    LayoutStackedRows rows(0, 0, 2 * b, b, getMargin());
    rows.addWithWidth(&mBack, b);
    rows.add(&mTitle);
    rows.newRow();
    addDebugButton(rows, mStack, width(), getMargin());
    addDebugButton(rows, mAbort, width(), getMargin());
    addDebugButton(rows, mSegv, width(), getMargin());
    addDebugButton(rows, mDeferredSegv, width(), getMargin());
    // Starts the exception tests on a row of their own, even when the signal tests left space.
    rows.newRow();
    addDebugButton(rows, mExcept, width(), getMargin());
    addDebugButton(rows, mDeferredExcept, width(), getMargin());
    rows.apply(0, 0);
    return result;
}

}  // namespace Gui::Private

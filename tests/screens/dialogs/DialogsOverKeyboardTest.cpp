/*
 * Checks that dialogs with text fields stay usable while the on-screen keyboard is open. A table
 * of cases gives for a dialog how to show it, what to click to open the keyboard and which buttons
 * must remain reachable; one loop takes them through closed, open and closed again, comparing
 * button and dialog edges with the keys' top edge. Coordinates grow upwards, so a button is free
 * when its bottom is at or above that edge. A second test follows one complete paste-and-load
 * sequence to prove that the click arrives at the button and not at a key.
 */
#include "Zava/Graphics/GUI/Components/Keyboard.h"
#include "Zava/Graphics/GUI/Components/TabBar.h"
#include "screens/dialogs/CredentialDialog.h"
#include "screens/dialogs/FlightIdWindow.h"
#include "screens/dialogs/FlightPlanCopyPasteWindow.h"
#include "screens/dialogs/LoadRouteDialog.h"
#include "screens/dialogs/ManualFplDialog.h"
#include "screens/map/ZavaWindowManager.h"
#include "tests/screens/map/WindowManagerFixture.h"
#include "tests/support/gui/GuiDriver.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace dialogsoverkeyboardtest {
namespace {

constexpr int SCREEN_WIDTH = 1280;
constexpr int SCREEN_HEIGHT = 800;

/// The application's dialogs on the smallest supported screen with the application's keyboard, driven by
/// pointer events through the window manager as the platform hands them over.
class DialogsOverKeyboardTest : public kivtest::WindowManagerFixture {
protected:
    DialogsOverKeyboardTest() : WindowManagerFixture(SCREEN_WIDTH, SCREEN_HEIGHT) {}

    void frames() {
        for (int k = 0; k < 3; ++k) {
            drawFrame(*manager);
        }
    }

    void click(const Gui::Window& window) {
        const Gui::Bounds b = window.getBounds();
        // The bounds are read at the time of the call, so a window that moved when the keyboard
        // opened is clicked at its new place. The window has to be laid out already.
        kivtest::GuiDriver(*manager).click((b.left + b.right) / 2, (b.bottom + b.top) / 2);
        frames();
    }

    /// The map screen with no dialog, as after the first start.
    Gui::ZavaWindowManager& mapScreen() {
        // Asks for a window manager anew on every call, so dialogs must be fetched again from the
        // returned one instead of being kept from an earlier call.
        Gui::ZavaWindowManager& windows = makeWindowManager(SCREEN_WIDTH, SCREEN_HEIGHT);
        windows.hideAllModals();
        frames();
        return windows;
    }

    /// The keys' top edge in screen pixels (y up); 0 while the keyboard is closed.
    int keysTop() { return manager->getKeyboard()->getVisibleHeight(); }
};

// The callables take the window manager as a parameter because the table is built before the
// manager they will work on. They run in the order open, keyboardOpener, buttons, with buttons
// also called once before the keyboard opens.
struct Case {
    const char* name;
    /// Shows the dialog and returns it.
    std::function<Gui::Window&(Gui::ZavaWindowManager&)> open;
    /// The click that opens the keyboard, on the shown dialog.
    std::function<const Gui::Window&(Gui::ZavaWindowManager&)> keyboardOpener;
    /// The buttons that must stay reachable.
    std::function<std::vector<const Gui::Window*>(Gui::ZavaWindowManager&)> buttons;
};

TEST_F(DialogsOverKeyboardTest, TheKeyboardOpensBesideTheButtonsOfEveryDialogWithAField) {
    // The lambdas that return a window spell out a reference type. Without it the return type
    // would be deduced as a value, and the test would need a copy of the window instead of the one
    // on screen.
    const std::vector<Case> cases{
        {"Load Flight Plan > Clipboard > Clear & Paste",
         [this](Gui::ZavaWindowManager& w) -> Gui::Window& {
             Gui::LoadRouteDialog& dialog = w.getLoadRouteDialog();
             dialog.show();
             frames();
             // The paste button sits on the Clipboard page, so that tab is chosen here, while the
             // dialog is being opened and before its resting position is recorded.
             click(*dialog.getTabBar().tab(dialog.getClipboardTab()));
             return dialog;
         },
         [](Gui::ZavaWindowManager& w) -> const Gui::Window& {
             return w.getLoadRouteDialog().getPastePage().getClearPasteButton();
         },
         [](Gui::ZavaWindowManager& w) {
             return std::vector<const Gui::Window*>{&w.getLoadRouteDialog().getLoadButton(),
                                                    &w.getLoadRouteDialog().getCancelButton()};
         }},
        {"Load Flight Plan > Remote > Flight No.",
         [this](Gui::ZavaWindowManager& w) -> Gui::Window& {
             w.getLoadRouteDialog().show();
             frames();
             return w.getLoadRouteDialog();
         },
         [](Gui::ZavaWindowManager& w) -> const Gui::Window& {
             return w.getLoadRouteDialog().getFlightIdPage().getFlightNumberRow().getField();
         },
         [](Gui::ZavaWindowManager& w) {
             return std::vector<const Gui::Window*>{&w.getLoadRouteDialog().getLoadButton(),
                                                    &w.getLoadRouteDialog().getCancelButton()};
         }},
        {"Create Flight Plan > route",
         [this](Gui::ZavaWindowManager& w) -> Gui::Window& {
             w.getManualFplDialog().show();
             frames();
             return w.getManualFplDialog();
         },
         [](Gui::ZavaWindowManager& w) -> const Gui::Window& { return w.getManualFplDialog().getRouteField(); },
         [](Gui::ZavaWindowManager& w) {
             return std::vector<const Gui::Window*>{&w.getManualFplDialog().getOkButton(),
                                                    &w.getManualFplDialog().getCancelButton()};
         }},
        {"Sign In > User ID",
         [this](Gui::ZavaWindowManager& w) -> Gui::Window& {
             w.getCredentialDialog().show();
             frames();
             return w.getCredentialDialog();
         },
         [](Gui::ZavaWindowManager& w) -> const Gui::Window& {
             return w.getCredentialDialog().getUserIdField().getField();
         },
         [](Gui::ZavaWindowManager& w) {
             return std::vector<const Gui::Window*>{&w.getCredentialDialog().getSignInButton(),
                                                    &w.getCredentialDialog().getCancelButton()};
         }},
    };
    for (const Case& c : cases) {
        Gui::ZavaWindowManager& windows = mapScreen();
        Gui::Window& dialog = c.open(windows);
        ASSERT_TRUE(dialog.isVisible()) << c.name;
        // The keys must be down at this point, otherwise the bounds taken next would not be the
        // resting position that the last checks compare with.
        ASSERT_EQ(keysTop(), 0) << c.name;
        // A copy, because the dialog's own bounds may change once the keyboard opens.
        const Gui::Bounds closed = dialog.getBounds();
        // Worked out before the click, while the buttons are still at rest. One button below the
        // keys' height is enough: with a page height of 350, a bottom at 300 gives true, while a
        // bottom at exactly 350 merely touches the keys and does not count.
        const bool keysWouldCover = [&] {
            for (const Gui::Window* button : c.buttons(windows)) {
                // The keys' height on this screen is known once they open; the letters' page is the tallest.
                if (button->bottom() < windows.getKeyboard()->getPageHeight(2)) {
                    return true;
                }
            }
            return false;
        }();

        click(c.keyboardOpener(windows));
        // Fatal, since with the keyboard closed keysTop() is 0 and the comparisons below would
        // pass without proving anything.
        ASSERT_GT(keysTop(), 0) << c.name << ": the keyboard did not open";
        for (const Gui::Window* button : c.buttons(windows)) {
            // Equality is allowed: a button may stand directly on the keys' top edge.
            EXPECT_GE(button->bottom(), keysTop()) << c.name << ": " << button->className() << " lies under the keys";
            // Guards the other side, as a dialog raised too far would clear the keys but leave the
            // screen at the top.
            EXPECT_LE(button->top(), SCREEN_HEIGHT) << c.name;
        }
        EXPECT_LE(dialog.top(), SCREEN_HEIGHT) << c.name;
        // A dialog whose buttons would be covered is free to move, so its position with the
        // keyboard open is checked just in the other case.
        if (!keysWouldCover) {
            // The first start's driver clicks the sign-in fields at fixed points, with the keyboard open.
            EXPECT_EQ(dialog.getBounds().top, closed.top) << c.name << ": a dialog the keys leave free stays";
        }

        // Closing the keyboard puts the dialog back in the middle.
        manager->setFocus(nullptr);
        frames();
        ASSERT_EQ(keysTop(), 0) << c.name;
        // Compared with the position from before the keyboard opened, so a dialog that stayed
        // raised or drifted sideways fails.
        EXPECT_EQ(dialog.getBounds().top, closed.top) << c.name;
        EXPECT_EQ(dialog.getBounds().left, closed.left) << c.name;
    }
}

// Load is pressed while the keyboard is still open. If the keys lay over the button or took the
// click, the delegate would see no load and the message field would gain a character.
TEST_F(DialogsOverKeyboardTest, AClickOnLoadAfterClearAndPasteLoadsThePlanInsteadOfTypingAKey) {
    const std::string message = "(FPL-KIV100-IS\n-C172/L-S/C\n-LKPR1805\n-N0110F050 DCT\n-LKTB0100)";
    Gui::ZavaWindowManager& windows = mapScreen();
    Gui::LoadRouteDialog& dialog = windows.getLoadRouteDialog();
    dialog.show();
    frames();
    click(*dialog.getTabBar().tab(dialog.getClipboardTab()));
    // The text has to be on the clipboard before the button is clicked, because that click pastes
    // it.
    clipboard.setText(message);
    click(dialog.getPastePage().getClearPasteButton());
    // Without an open keyboard the click on Load would not test anything about the keys.
    ASSERT_GT(keysTop(), 0);
    ASSERT_EQ(dialog.getPastePage().getMessageField().getText(), message);

    // Emptied here so that the count of 1 below belongs to the click on Load. The delegate is set
    // to accept the plan, after which the dialog hides.
    delegate.clear();
    delegate.setFlightPlanResult(true);
    click(dialog.getLoadButton());
    EXPECT_EQ(delegate.count("LoadFullIcaoFlightPlan"), 1) << "the click reached Load";
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.getPastePage().getMessageField().getText(), message) << "nothing was typed";
}

}  // namespace
}  // namespace dialogsoverkeyboardtest

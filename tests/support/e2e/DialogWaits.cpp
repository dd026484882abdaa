/*
 * Gives Kiv clicks and text by looking at the drawn buttons between the steps, because a dialog
 * may cover the screen meanwhile. clickOncePast and chooseMenuItem poll: each look first lets the
 * given answer deal with such a dialog, then checks for success, and only then clicks. Flags kept
 * across the looks hold back a second click until a dialog was answered.
 */
#include "tests/support/e2e/DialogWaits.h"

#include "tests/support/Eventually.h"
#include "tests/support/e2e/KivEndToEndLimits.h"
#include "tests/support/e2e/ScreenInput.h"
#include "tests/support/e2e/ScreenLooks.h"
#include "tools/firststart/FirstStartLayout.h"

namespace {

namespace fs = std::filesystem;

}  // namespace

namespace kivtest::e2e {

bool typeSignIn(const std::string& user, const std::string& password, const fs::path& input) {
    using namespace firststart;
    // Each field is clicked before its text is typed, so that the keys go to it. The first step
    // that fails stops the rest, so "Sign In" is not clicked on a half-filled dialog.
    return clickAt(kUserIdX, kUserIdY, input) && typeText(user, input) && clickAt(kPasswordX, kPasswordY, input) &&
           typeText(password, input) && clickAt(kSignInX, kSignInY, input);
}

void declineAiracOffer(const fs::path& input) {
    clickAt(firststart::kAiracNoX, firststart::kAiracNoY, input);
    kivtest::eventually([] { return !mainButtonAt(firststart::kAiracYesX, firststart::kAiracYesY); }, START_LIMIT,
                        POLL);
}

bool airacNoticeShown() {
    // The offer's Yes button must be absent as well: while it is drawn, the screen counts as the
    // offer and not as the notice.
    return mainButtonAt(firststart::kAiracNoticeOkX, firststart::kAiracNoticeOkY) &&
           !mainButtonAt(firststart::kAiracYesX, firststart::kAiracYesY);
}

bool answerAiracDialog(const fs::path& input) {
    // The result says that a dialog was answered, not that it has gone: a wait that ran out is not
    // passed on, and a polling caller simply looks again.
    if (mainButtonAt(firststart::kAiracYesX, firststart::kAiracYesY)) {
        declineAiracOffer(input);
        return true;
    }
    if (airacNoticeShown()) {
        clickAt(firststart::kAiracNoticeOkX, firststart::kAiracNoticeOkY, input);
        kivtest::eventually([] { return !airacNoticeShown(); }, START_LIMIT, POLL);
        return true;
    }
    return false;
}

bool nothingComes(const fs::path&) {
    return false;
}

bool clickOncePast(const Interruption& answer, int x, int y, const std::function<bool()>& ready,
                   const std::function<bool()>& taken, const fs::path& input) {
    bool clicked = false;
    return kivtest::eventually(
        [&] {
            if (answer(input)) {
                clicked = false;
                return false;
            }
            // Checked before ready, so that a click the program took before a dialog came is not
            // repeated. For example: one look clicks, the next answers the offer and clears
            // clicked, and the one after finds taken true and ends without a second click.
            if (taken()) {
                return true;
            }
            if (!clicked && ready()) {
                // A click that could not be given leaves clicked false, and the next look tries
                // again.
                clicked = clickAt(x, y, input);
            }
            return false;
        },
        START_LIMIT, POLL);
}

bool clickOncePastAiracOffer(int x, int y, const std::function<bool()>& ready, const std::function<bool()>& taken,
                             const fs::path& input) {
    return clickOncePast(answerAiracDialog, x, y, ready, taken, input);
}

bool chooseMenuItem(const Interruption& answer, int groupX, int groupY, const std::function<bool()>& open, int itemX,
                    int itemY, const std::function<bool()>& shown, const fs::path& input) {
    bool groupClicked = false;
    bool itemClicked = false;
    bool itemEverClicked = false;
    return kivtest::eventually(
        [&] {
            if (answer(input)) {
                groupClicked = false;
                itemClicked = false;
                return false;
            }
            // itemEverClicked outlives an answered dialog, unlike itemClicked: if the item was
            // taken before the dialog came, what it opened still counts.
            if (itemEverClicked && shown()) {
                return true;
            }
            // Without this stop, a list that closed after the item's click could lead to another
            // click on the group's caption.
            if (itemClicked) {
                return false;
            }
            if (open()) {
                itemClicked = clickAt(itemX, itemY, input);
                itemEverClicked = itemEverClicked || itemClicked;
            } else if (!groupClicked) {
                groupClicked = clickAt(groupX, groupY, input);
            }
            return false;
        },
        START_LIMIT, POLL);
}

}  // namespace kivtest::e2e

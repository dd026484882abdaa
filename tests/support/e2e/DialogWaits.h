#pragma once

// Waits for what a case needs on the screen past the dialogs that come by themselves (the offer of navigation
// data, the notice in its place), and clicks given once each whatever a busy Kiv does meanwhile.

#include "tests/support/Eventually.h"
#include "tests/support/e2e/KivEndToEndLimits.h"

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>

namespace kivtest::e2e {

/// Answers a dialog that can come over the screen by itself at any time, and waits for it to go; true when there
/// was one.
using Interruption = std::function<bool(const std::filesystem::path&)>;

/// Types the user id and the password into the drawn sign-in dialog and clicks "Sign In"; false when the input
/// could not be given.
bool typeSignIn(const std::string& user, const std::string& password, const std::filesystem::path& input);

/// Declines the offer of navigation data and waits for it to go: clicked again while still drawn, the
/// second click would land on what lies behind the offer.
void declineAiracOffer(const std::filesystem::path& input);

/// The notice that took the place of an offer of navigation data that came meanwhile is on the screen.
bool airacNoticeShown();

/// Declines the offer of navigation data or closes the notice in its place, whichever is on the screen, and
/// waits for it to go; false when neither is.
bool answerAiracDialog(const std::filesystem::path& input);

/// The condition, looked for past the offer of navigation data: the offer may come at any time after the
/// sign-in, the later the busier the machine, and covers what the case looks at; it is declined (or the
/// notice in its place closed) when drawn.
template <typename Condition>
bool eventuallyPastAiracOffer(Condition condition, const std::filesystem::path& input,
                              std::chrono::milliseconds limit = START_LIMIT) {
    return kivtest::eventually(
        [&] {
            if (answerAiracDialog(input)) return false;
            return condition();
        },
        limit, POLL);
}

/// For a screen where nothing comes by itself, or where what might (the offer of navigation data) cannot be told
/// from the dialogs the case opens.
bool nothingComes(const std::filesystem::path&);

/// Clicks at x, y once `ready` shows what the click needs on the screen and no dialog that comes by itself
/// (`answer` answers it) stands in front of it; true once `taken` shows that the program took it. A busy Kiv takes
/// a click late but never loses it, and a second click can undo the first (a card folds again, a dialog's button
/// lands on what lies behind it): the click is given again only where such a dialog answered after it may have
/// taken it, and then only once `ready` holds again. `taken` looks at the screen, which shows a click taken before the
/// dialog once the dialog has gone.
bool clickOncePast(const Interruption& answer, int x, int y, const std::function<bool()>& ready,
                   const std::function<bool()>& taken, const std::filesystem::path& input);

/// The same past the offer of navigation data, or the notice in its place.
bool clickOncePastAiracOffer(int x, int y, const std::function<bool()>& ready, const std::function<bool()>& taken,
                             const std::filesystem::path& input);

/// Chooses the item of a menu group: the group's caption is clicked while the group is closed, the item once
/// `open` shows the group's list drawn, each once; true once `shown` shows what the item opens, looked for only
/// after the item was clicked, as a frame of the dialog closed just before may still be on the screen. A dialog
/// that comes by itself (`answer` answers it) may take either click: they are given again only after it was
/// answered.
bool chooseMenuItem(const Interruption& answer, int groupX, int groupY, const std::function<bool()>& open, int itemX,
                    int itemY, const std::function<bool()>& shown, const std::filesystem::path& input);

}  // namespace kivtest::e2e

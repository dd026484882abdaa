// firststart: clicks through the program's first start on the X display named by DISPLAY,
// as a crew does: acknowledges the start-up warning, signs in, closes a customization
// notice, declines a navigation-data offer (or takes it with --airac yes), and confirms
// the weather settings, which starts the first download.
//
//   firststart --user ID --logs FOLDER [--airac yes|no]   (password on standard input)
//
// The password is read from the first line of standard input and typed through a pipe,
// so that it appears on no command line and in no output. The screen must be 1280x800 of
// 339 mm wide (ZAVA_SCREEN_RES / ZAVA_SCREEN_SIZE_MM), where the dialogs' buttons lie at
// known points. FOLDER holds the program's logs, whose lines tell that the sign-in was
// accepted and the download began. Every step waits for its sign with an upper bound and
// names what it missed; exit status 1 then, 2 on wrong usage.

#include "tools/firststart/FirstStartLayout.h"
#include "tools/firststart/ScreenPixel.h"
#include "tools/firststart/Xdotool.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>
#include <optional>
#include <string>
#include <thread>

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

constexpr auto STEP_LIMIT = 120s;
constexpr auto POLL = 100ms;
constexpr auto CONFIRM_AGAIN = 5s;
/// How long an answered offer may stay drawn before it is answered again.
constexpr auto ANSWER_LIMIT = 10s;

int usage() {
    std::cerr << "usage: firststart --user ID --logs FOLDER [--airac yes|no]   (password on standard input)\n";
    return 2;
}

/// True once condition holds, false when limit passed first.
bool eventually(const std::function<bool()>& condition, std::chrono::steady_clock::duration limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        std::this_thread::sleep_for(POLL);
    }
    return true;
}

/// Some log file in folder holds text.
bool logsContain(const fs::path& folder, const std::string& text) {
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
        if (entry.path().extension() != ".log") {
            continue;
        }
        std::ifstream file(entry.path());
        const std::string content((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        if (content.find(text) != std::string::npos) {
            return true;
        }
    }
    return false;
}

/// Whether a step was done; names the missed step otherwise.
bool step(bool done, const std::string& missed) {
    if (!done) {
        std::cerr << "firststart: " << missed << '\n';
    }
    return done;
}

}  // namespace

int main(int argc, char** argv) {
    std::string user;
    fs::path logs;
    std::string airac = "no";
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string option = argv[i];
        if (option == "--user") {
            user = argv[i + 1];
        } else if (option == "--logs") {
            logs = argv[i + 1];
        } else if (option == "--airac") {
            airac = argv[i + 1];
        } else {
            return usage();
        }
    }
    if (user.empty() || logs.empty() || argc % 2 == 0 || (airac != "yes" && airac != "no")) {
        return usage();
    }
    std::string password;
    if (!std::getline(std::cin, password) || password.empty()) {
        std::cerr << "firststart: no password on standard input\n";
        return 2;
    }
    if (!firststart::Xdotool::available()) {
        std::cerr << "firststart: " << firststart::Xdotool::PATH << " is missing (scripts/install-deps installs it)\n";
        return 1;
    }
    const firststart::ScreenPixel screen;
    if (!screen.connected()) {
        std::cerr << "firststart: no X display to open (DISPLAY unset or unreachable)\n";
        return 1;
    }
    const firststart::Xdotool input;
    using namespace firststart;
    const auto buttonAt = [&screen](int x, int y) { return [&screen, x, y] { return screen.mainButtonAt(x, y); }; };

    const bool signedIn =
        step(eventually(buttonAt(kWarningOkX, kWarningOkY), STEP_LIMIT), "no start-up warning came") &&
        step(input.clickAt(kWarningOkX, kWarningOkY), "the warning's OK could not be clicked") &&
        step(eventually(buttonAt(kSignInX, kSignInY), STEP_LIMIT), "no sign-in dialog came") &&
        step(input.clickAt(kUserIdX, kUserIdY) && input.type(user), "the user id could not be typed") &&
        step(input.clickAt(kPasswordX, kPasswordY) && input.typeSecret(password),
                 "the password could not be typed") &&
        step(input.clickAt(kSignInX, kSignInY), "Sign In could not be clicked") &&
        step(eventually([&logs] { return logsContain(logs, "Sign-in accepted"); }, STEP_LIMIT),
                 "the sign-in was not accepted (see the logs in " + logs.string() + ")");
    if (!signedIn) {
        return 1;
    }
    // A notice of a customization received before the sign-in, or the offer of new navigation
    // data, may stand in front of the settings dialog: the crew closes the one and answers the other.
    // The settings may wait behind them and be drawn a moment later; a Confirm whose press did not
    // reach the logs is clicked again while the button still shows.
    const int airacAnswerX = airac == "yes" ? kAiracYesX : kAiracNoX;
    const int airacAnswerY = airac == "yes" ? kAiracYesY : kAiracNoY;
    std::optional<std::chrono::steady_clock::time_point> confirmClicked;
    const bool pressed = eventually(
        [&] {
            if (logsContain(logs, "SETTINGS CONFIRM button pressed")) {
                return true;
            }
            const auto now = std::chrono::steady_clock::now();
            if (screen.mainButtonAt(kConfirmX, kConfirmY)) {
                if (!confirmClicked || now - *confirmClicked >= CONFIRM_AGAIN) {
                    if (confirmClicked) {
                        std::cerr << "firststart: Confirm again: its press did not reach the logs\n";
                    }
                    input.clickAt(kConfirmX, kConfirmY);
                    confirmClicked = now;
                }
            } else if (screen.mainButtonAt(kNoticeOkX, kNoticeOkY)) {
                input.clickAt(kNoticeOkX, kNoticeOkY);
            } else if (screen.mainButtonAt(kAiracYesX, kAiracYesY)) {
                // The offer stays drawn until the program has taken the answer; a second answer then would
                // land on the settings behind it (the forecasts' offset list opens over their Confirm).
                input.clickAt(airacAnswerX, airacAnswerY);
                eventually([&screen] { return !screen.mainButtonAt(kAiracYesX, kAiracYesY); }, ANSWER_LIMIT);
            } else if (screen.mainButtonAt(kAiracNoticeOkX, kAiracNoticeOkY)) {
                // The offer gave way to a notice: the data came by itself.
                input.clickAt(kAiracNoticeOkX, kAiracNoticeOkY);
                eventually([&screen] { return !screen.mainButtonAt(kAiracNoticeOkX, kAiracNoticeOkY); },
                           ANSWER_LIMIT);
            }
            return false;
        },
        STEP_LIMIT);
    const bool confirmed =
        step(pressed, confirmClicked ? "the settings' Confirm was clicked but never taken"
                                     : "no weather settings dialog came") &&
        step(eventually([&logs] { return logsContain(logs, "DOWNLOAD initiated"); }, STEP_LIMIT),
             "no download began after the settings were confirmed");
    if (!confirmed) {
        return 1;
    }
    std::cout << "firststart: signed in as " << user << ", settings confirmed, download begun\n";
    return 0;
}

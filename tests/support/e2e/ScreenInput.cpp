#include "tests/support/e2e/ScreenInput.h"

#include "tests/support/e2e/KivEndToEndLimits.h"
#include "tests/support/e2e/Program.h"
#include "tests/support/x11/XTestInput.h"

#include <fstream>

namespace {

namespace fs = std::filesystem;

}  // namespace

namespace kivtest::e2e {

bool xdotool(const std::vector<std::string>& arguments, const fs::path& output) {
    Program tool(XDOTOOL, arguments, {}, output);
    return tool.started() && tool.waitForExit(CLOSE_LIMIT) == 0;
}

}  // namespace kivtest::e2e

namespace {

/// Pointer and key input on the test's X display as a person gives it, from the test process itself: each
/// waits only for the X server to have taken it, never for a helper program or the pointer, so none runs out
/// on a busy machine. False, with the reason written to output, when the input could not be given; that it
/// was given says nothing of its effect, which the caller looks for.
bool givenInput(kivtest::XTestInput& input, bool given, const fs::path& output) {
    if (!given) {
        std::ofstream(output, std::ios::app) << input.problem() << "\n";
    }
    return given;
}

}  // namespace

namespace kivtest::e2e {

bool clickAt(int x, int y, const fs::path& output) {
    kivtest::XTestInput input;
    return givenInput(input, input.click(x, y), output);
}

bool wheelAt(int x, int y, int notches, const fs::path& output) {
    kivtest::XTestInput input;
    return givenInput(input, input.wheel(x, y, notches), output);
}

bool dragThrough(int x, int y, const std::vector<std::pair<int, int>>& through, const fs::path& output) {
    kivtest::XTestInput input;
    return givenInput(input, input.drag(x, y, through), output);
}

bool pressKey(const std::string& name, int times, const fs::path& output) {
    kivtest::XTestInput input;
    return givenInput(input, input.key(name, times), output);
}

bool typeText(const std::string& text, const fs::path& output) {
    kivtest::XTestInput input;
    return givenInput(input, input.type(text), output);
}

}  // namespace kivtest::e2e

#pragma once

#include <chrono>
#include <string>
#include <vector>

namespace firststart {

/// Pointer and key input on the X display named by DISPLAY, given as a person gives it,
/// through /usr/bin/xdotool.
class Xdotool {
public:
    static constexpr const char* PATH = "/usr/bin/xdotool";

    /// Whether the tool is there to run.
    static bool available();

    bool clickAt(int x, int y) const;

    /// Types text that may be shown, such as a user id.
    bool type(const std::string& text) const;

    /// Types a secret: it reaches xdotool through a pipe, never on its command line.
    bool typeSecret(const std::string& secret) const;

private:
    /// Runs xdotool with arguments and, when given, input on its standard input; true when it
    /// ended with status 0 within the limit (else it is killed).
    bool run(const std::vector<std::string>& arguments, const std::string* input) const;

    static constexpr std::chrono::seconds LIMIT{20};
};

}  // namespace firststart

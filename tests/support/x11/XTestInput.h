#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace kivtest {

/// Pointer and key input on the X display named by DISPLAY, given as a person gives it through the
/// server's XTEST extension, from the test process itself. Each call waits for the server to have taken
/// the input (one round trip) and, for the pointer, checks that it is where asked; none waits for the
/// program to react, so none can run out on a busy machine: the caller looks for the effect.
/// Each call returns whether it was given; why not is in problem().
class XTestInput {
public:
    XTestInput();
    ~XTestInput();
    XTestInput(const XTestInput&) = delete;
    XTestInput& operator=(const XTestInput&) = delete;

    /// Moves the pointer to x, y on the screen (origin at the upper left).
    bool moveTo(int x, int y);

    /// Presses and releases the button at x, y, times times.
    bool click(int x, int y, unsigned button = 1, int times = 1);

    /// Wheel notches over x, y: up (button 4) for positive notches, down (button 5) for negative.
    /// The pointer arrives there with a move of its own, so that the program hears where it is also
    /// when it already rested there: a program that gives the wheel to the window under the last move
    /// it saw takes it where the pointer is.
    bool wheel(int x, int y, int notches);

    /// Presses the left button at the start, moves through the points in turn and releases it at the last.
    bool drag(int fromX, int fromY, const std::vector<std::pair<int, int>>& through);

    /// Presses and releases a key by its X name ("Return", "End", "BackSpace"), or a chord such as
    /// "ctrl+a", times times.
    bool key(const std::string& name, int times = 1);

    /// Types printable ASCII text, a key at a time, paced as a person types.
    bool type(const std::string& text);

    /// Why the last call that returned false failed.
    const std::string& problem() const { return mProblem; }

private:
    bool fail(const std::string& why);
    bool ready();
    bool pressKeysym(unsigned long keysym, bool down);
    void sync();

    struct Connection;
    std::unique_ptr<Connection> mConnection;
    std::string mProblem;
};

}  // namespace kivtest

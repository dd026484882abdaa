/*
 * Sends pointer and key events through XTEST over one connection held for the object's life. The
 * public calls check that connection first, queue their events and then make a round trip. Pointer
 * calls build on moveTo, which also verifies the position; key calls build on pressKeysym, which
 * only queues and leaves the check and the round trip to its callers. A failure stores its reason
 * for problem().
 */
#include "tests/support/x11/XTestInput.h"

#include "tests/support/x11/XFindWindow.h"

#include <X11/XKBlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <sstream>

namespace kivtest {

namespace {

/// The server holds each typed key this long before it takes it, as xdotool's typing did: keys of one
/// word apart by less than a few milliseconds are taken by SDL for a held key's repeats.
constexpr unsigned long KEY_PACE_MS = 20;

}  // namespace

// Defined here so that the header does not bring in Xlib's names.
struct XTestInput::Connection {
    std::unique_ptr<Display, DisplayCloser> display;
};

XTestInput::XTestInput() : mConnection(std::make_unique<Connection>()) {
    mConnection->display.reset(XOpenDisplay(nullptr));
    if (!mConnection->display) {
        mProblem = "no X display could be opened";
        return;
    }
    int eventBase = 0;
    int errorBase = 0;
    int major = 0;
    int minor = 0;
    if (!XTestQueryExtension(mConnection->display.get(), &eventBase, &errorBase, &major, &minor)) {
        // A null display is what marks the object as unusable: ready() then refuses each call and
        // keeps the reason set here.
        mConnection->display.reset();
        mProblem = "the X display has no XTEST extension";
        return;
    }
    // A grab of the whole server by another client would hold this input back until it ends.
    XTestGrabControl(mConnection->display.get(), True);
}

// Defaulted here, where Connection is complete, as its unique_ptr needs for deleting it.
XTestInput::~XTestInput() = default;

// Returns false so that a caller can give its reason and leave in one statement. A later success
// does not clear the reason.
bool XTestInput::fail(const std::string& why) {
    mProblem = why;
    return false;
}

bool XTestInput::ready() {
    return mConnection->display != nullptr || fail(mProblem.empty() ? "no X display" : mProblem);
}

void XTestInput::sync() {
    // The server answers the round trip once it has taken every request before it.
    XSync(mConnection->display.get(), False);
}

bool XTestInput::moveTo(int x, int y) {
    if (!ready()) {
        return false;
    }
    Display* display = mConnection->display.get();
    const XErrorsIgnored ignored(display);
    // CurrentTime is 0, which in the place of XTEST's delay means at once.
    XTestFakeMotionEvent(display, DefaultScreen(display), x, y, CurrentTime);
    sync();
    Window root = 0;
    Window child = 0;
    int rootX = -1;
    int rootY = -1;
    int windowX = 0;
    int windowY = 0;
    unsigned int mask = 0;
    if (!XQueryPointer(display, RootWindow(display, DefaultScreen(display)), &root, &child, &rootX, &rootY, &windowX,
                       &windowY, &mask)) {
        return fail("the pointer is on another screen");
    }
    // The server keeps the pointer on the screen: asked for x = 5000 on a screen 1920 wide it
    // stops at 1919, which is reported here instead of clicking in the wrong place.
    if (rootX != x || rootY != y) {
        std::ostringstream why;
        why << "the pointer went to " << rootX << "," << rootY << " instead of " << x << "," << y;
        return fail(why.str());
    }
    return true;
}

bool XTestInput::click(int x, int y, unsigned button, int times) {
    if (!moveTo(x, y)) {
        return false;
    }
    Display* display = mConnection->display.get();
    const XErrorsIgnored ignored(display);
    // The presses are queued without a delay between them; with times at 0 the pointer only moves.
    for (int i = 0; i < times; ++i) {
        XTestFakeButtonEvent(display, button, True, CurrentTime);
        XTestFakeButtonEvent(display, button, False, CurrentTime);
    }
    sync();
    return true;
}

bool XTestInput::wheel(int x, int y, int notches) {
    // One pixel beside the goal, so that the move in click is a real one: 10 comes from 9, and 0
    // from 1, which is still on the screen.
    const int nudgeX = x > 0 ? x - 1 : x + 1;
    if (!moveTo(nudgeX, y)) {
        return false;
    }
    return click(x, y, notches > 0 ? 4U : 5U, notches > 0 ? notches : -notches);
}

bool XTestInput::drag(int fromX, int fromY, const std::vector<std::pair<int, int>>& through) {
    if (!moveTo(fromX, fromY)) {
        return false;
    }
    Display* display = mConnection->display.get();
    {
        // The scope ends with a round trip, so the server has taken the press before the first
        // move is sent.
        const XErrorsIgnored ignored(display);
        XTestFakeButtonEvent(display, 1, True, CurrentTime);
    }
    bool moved = true;
    for (const auto& [x, y] : through) {
        // After the first failed move the remaining points are skipped, and its reason stays in
        // problem().
        moved = moved && moveTo(x, y);
    }
    // Released also after a failed move: a button left down would turn every later move into a drag.
    const XErrorsIgnored ignored(display);
    XTestFakeButtonEvent(display, 1, False, CurrentTime);
    sync();
    return moved;
}

// Needs an open display, which the callers check with ready().
bool XTestInput::pressKeysym(unsigned long keysym, bool down) {
    Display* display = mConnection->display.get();
    const KeyCode code = XKeysymToKeycode(display, keysym);
    if (code == 0) {
        std::ostringstream why;
        why << "no key of the keyboard makes the keysym 0x" << std::hex << keysym;
        return fail(why.str());
    }
    // A character on the key's second level (capitals, most punctuation) needs Shift held with it.
    const bool shifted =
        XkbKeycodeToKeysym(display, code, 0, 0) != keysym && XkbKeycodeToKeysym(display, code, 0, 1) == keysym;
    // On a usual layout the key for "A" gives "a" on its first level and "A" on its second, so
    // Shift goes with it; for "a" it does not.
    const KeyCode shift = XKeysymToKeycode(display, XK_Shift_L);
    const XErrorsIgnored ignored(display);
    if (down) {
        // The pause sits on the first key to go down, so a shifted character is paced once and not
        // twice.
        if (shifted) {
            XTestFakeKeyEvent(display, shift, True, KEY_PACE_MS);
        }
        XTestFakeKeyEvent(display, code, True, shifted ? CurrentTime : KEY_PACE_MS);
    } else {
        // The key goes up before Shift, the reverse of the press.
        XTestFakeKeyEvent(display, code, False, CurrentTime);
        if (shifted) {
            XTestFakeKeyEvent(display, shift, False, CurrentTime);
        }
    }
    return true;
}

bool XTestInput::key(const std::string& name, int times) {
    if (!ready()) {
        return false;
    }
    std::vector<unsigned long> chord;
    std::istringstream parts(name);
    for (std::string part; std::getline(parts, part, '+');) {
        // These three have short names; other parts must be X's own keysym names, spelled as X
        // spells them.
        const std::string known = part == "ctrl"    ? "Control_L"
                                  : part == "shift" ? "Shift_L"
                                  : part == "alt"   ? "Alt_L"
                                                    : part;
        const KeySym keysym = XStringToKeysym(known.c_str());
        if (keysym == NoSymbol) {
            return fail("no key is named \"" + part + "\"");
        }
        // The whole chord is resolved before a key goes down, so an unknown name presses nothing.
        chord.push_back(keysym);
    }
    if (chord.empty()) {
        return fail("no key named");
    }
    for (int i = 0; i < times; ++i) {
        for (const unsigned long keysym : chord) {
            if (!pressKeysym(keysym, true)) {
                return false;
            }
        }
        // Released in reverse, so that the modifier outlasts its key: for "ctrl+a" Control goes
        // down, a goes down, a comes up, Control comes up.
        for (auto it = chord.rbegin(); it != chord.rend(); ++it) {
            pressKeysym(*it, false);
        }
    }
    sync();
    return true;
}

bool XTestInput::type(const std::string& text) {
    if (!ready()) {
        return false;
    }
    for (const char c : text) {
        // Through unsigned char, so that a byte above 0x7F is a large number and not a negative
        // one where char is signed.
        const auto code = static_cast<unsigned char>(c);
        // Line ends and tabs are refused too; those keys are given by name through key().
        if (code < 0x20 || code > 0x7E) {
            return fail("only printable ASCII is typed");
        }
        // The keysyms of printable ASCII are the characters' own codes.
        if (!pressKeysym(code, true) || !pressKeysym(code, false)) {
            return false;
        }
    }
    sync();
    return true;
}

}  // namespace kivtest

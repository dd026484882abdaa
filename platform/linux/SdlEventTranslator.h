#pragma once

#include "platform/linux/TwoFingerTracker.h"

#include <SDL.h>

#include <functional>
#include <string>
#include <utility>

namespace kivplatform {

class IInputSink;

/// The window's event table: turns each SDL event into calls of the
/// controller's input entry points. Pure apart from the modifier state it is
/// given, so it is tested with synthetic events.
///
/// An exception from the sink is logged with the event's kind and the next
/// event is delivered: a fault in one input handler must not end the program.
class SdlEventTranslator {
public:
    enum class Result { Continue, Quit };
    using ModifierState = std::function<SDL_Keymod()>;

    explicit SdlEventTranslator(ModifierState modifiers = [] { return SDL_GetModState(); });

    /// None before the main loop runs and after it ends: input then reaches no
    /// controller, while quit requests are still seen.
    void setSink(IInputSink* sink) { mSink = sink; }
    /// Runs on exposure until the first frame is drawn (the splash).
    void setExposedHandler(std::function<void()> exposed) { mExposed = std::move(exposed); }
    /// The window's size in pixels, for the finger positions; kept up to date by
    /// size-change events.
    void setWindowSize(int width, int height);
    /// Where the window's real size is read (its window system's answer). SDL may report a size the
    /// window does not have, and drop a resize to the size it believes: with a source, size changes and
    /// exposures take the real size, and the controller hears of every change.
    void setWindowSizeSource(std::function<std::pair<int, int>()> source) { mSizeSource = std::move(source); }

    /// Quit after a close request or a quit event (its closing sequence has run).
    /// What a handler throws is logged and passed on to the main loop.
    Result dispatch(const SDL_Event& event);

private:
    Result handle(const SDL_Event& event);
    void keyDown(const SDL_KeyboardEvent& key);
    void controlCharacter(int code);
    void textInput(const char* utf8);
    void pointer(int x, int y, bool leftDown);
    void windowEvent(const SDL_WindowEvent& window);
    /// Takes the size (the real one when there is a source) and tells the sink when it changed or is reported.
    void windowSized(int width, int height, bool reported);
    void finger(const SDL_TouchFingerEvent& finger);
    int modifierMask() const;

    ModifierState mModifiers;
    IInputSink* mSink = nullptr;
    std::function<void()> mExposed;
    std::function<std::pair<int, int>()> mSizeSource;
    TwoFingerTracker mFingers;
    int mWindowWidth = 0;
    int mWindowHeight = 0;
    int mX = 0;
    int mY = 0;
    int mPreviousX = 0;
    int mPreviousY = 0;
    bool mLeftDown = false;
};

}  // namespace kivplatform

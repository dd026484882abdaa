#pragma once

#include <SDL.h>

namespace kivplatform {

/// Where the main loop takes its events from.
class IEventSource {
public:
    virtual ~IEventSource() = default;
    /// Takes the next waiting event; false when none is waiting.
    virtual bool poll(SDL_Event& event) = 0;
    /// Waits until an event arrives or milliseconds have passed, taking none.
    virtual void waitFor(int milliseconds) = 0;
};

/// SDL's event queue.
class SdlEventSource final : public IEventSource {
public:
    bool poll(SDL_Event& event) override { return SDL_PollEvent(&event) == 1; }
    void waitFor(int milliseconds) override { SDL_WaitEventTimeout(nullptr, milliseconds); }
};

}  // namespace kivplatform

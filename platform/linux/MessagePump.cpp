/*
 * Runs the program's frame loop on one thread of control: drain the events, update, then draw or
 * wait. A quit takes effect only once the queue is empty, and then no further update or draw
 * follows.
 */
#include "platform/linux/MessagePump.h"

#include "platform/linux/CoalescingEventSource.h"
#include "platform/linux/IEventSource.h"
#include "platform/linux/IFramePresenter.h"
#include "platform/linux/IMainLoopApp.h"
#include "platform/linux/SdlEventTranslator.h"

#include <climits>
#include <cmath>

namespace kivplatform {

void runMessagePump(IMainLoopApp& app, IEventSource& source, SdlEventTranslator& translator,
                    IFramePresenter& presenter) {
    // The map moves once a frame however many motions arrived since the last one.
    CoalescingEventSource events(source);
    for (;;) {
        bool quit = false;
        SDL_Event event{};
        while (events.poll(event)) {
            // dispatch stands left of the || so that events after a quit are still dispatched.
            quit = translator.dispatch(event) == SdlEventTranslator::Result::Quit || quit;
        }
        if (quit) {
            return;
        }
        const double wait = app.Update();
        if (wait <= 0.0 && presenter.hasGlContext()) {
            app.Draw();
            presenter.presentFrame();
            presenter.firstFrameDrawn();
        } else {
            // The clamp keeps the cast to int within range, and the fraction is dropped: 0.0125 s
            // gives 12 ms. Without a GL context a due frame ends up here too, with a wait of 0.
            const double milliseconds = std::fmin(std::fmax(wait * 1000.0, 0.0), INT_MAX);
            events.waitFor(static_cast<int>(milliseconds));
        }
    }
}

}  // namespace kivplatform

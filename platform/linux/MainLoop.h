#pragma once

#include <functional>

namespace kivplatform {

class IEventSource;
class IFramePresenter;
class IInputSink;
class IMainLoopApp;
class SdlEventTranslator;

/// The main loop with its log lines and guard: the sink receives input from
/// the first event to the last; beforeFirstEvent applies the start-up window
/// state. Anything thrown ends the loop with a CRITICAL line and passes on.
void runMainLoop(IMainLoopApp& app, IInputSink& sink, IEventSource& events, SdlEventTranslator& translator,
                 IFramePresenter& presenter, const std::function<void()>& beforeFirstEvent);

}  // namespace kivplatform

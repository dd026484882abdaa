#pragma once

namespace kivplatform {

class IEventSource;
class IFramePresenter;
class IMainLoopApp;
class SdlEventTranslator;

/// The main loop's pacing: each pass dispatches every waiting event (returning
/// after the batch that held a quit; a run of pointer motions as its last one),
/// runs at most one update and either draws and presents the frame or waits for
/// the update's answer. Input ends the wait at once.
void runMessagePump(IMainLoopApp& app, IEventSource& events, SdlEventTranslator& translator,
                    IFramePresenter& presenter);

}  // namespace kivplatform

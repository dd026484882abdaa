#pragma once

class GuiManagerBase;

namespace kivplatform {

class IFramePresenter;
class IMainLoopApp;

/// What a close request runs while the window and its context still exist: the
/// controller shows its shutdown notice, the weather download settings the crew
/// changed in this run are saved, one last frame puts the notice on the screen
/// (when there is a context to draw with), and the application stops.
void runClosingSequence(GuiManagerBase& controller, IMainLoopApp& app, IFramePresenter& presenter);

}  // namespace kivplatform

#pragma once

namespace kivplatform {

/// What the main loop runs: the application object.
class IMainLoopApp {
public:
    virtual ~IMainLoopApp() = default;
    /// Runs the frame update when a frame is due; the seconds until the next
    /// frame is due: 0 after an update (draw now).
    virtual double Update() = 0;
    virtual void Draw() = 0;
    virtual void stop() = 0;
};

}  // namespace kivplatform

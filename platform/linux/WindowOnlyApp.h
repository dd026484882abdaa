#pragma once

#include "platform/linux/IMainLoopApp.h"

namespace kivplatform {

class MainWindow;

/// The application the loop runs until the application core takes its place:
/// draws the window's background once per frame and is otherwise idle.
class WindowOnlyApp final : public IMainLoopApp {
public:
    static constexpr double IDLE_SECONDS = 0.15;

    explicit WindowOnlyApp(const MainWindow& window) : mWindow(window) {}

    double Update() override;
    void Draw() override;
    void stop() override { mStopped = true; }
    /// The next update asks for a frame.
    void requestFrame() { mFrameDue = true; }
    bool isStopped() const { return mStopped; }

private:
    const MainWindow& mWindow;
    bool mFrameDue = true;
    bool mStopped = false;
};

}  // namespace kivplatform

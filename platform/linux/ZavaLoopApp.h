#pragma once

#include "platform/linux/IMainLoopApp.h"

class ZavaApp;

namespace kivplatform {

class MainWindow;

/// The application object as the main loop runs it; each frame covers the
/// window as it is now.
class ZavaLoopApp final : public IMainLoopApp {
public:
    ZavaLoopApp(ZavaApp& app, const MainWindow& window) : mApp(app), mWindow(window) {}

    double Update() override;
    void Draw() override;
    void stop() override;

private:
    ZavaApp& mApp;
    const MainWindow& mWindow;
};

}  // namespace kivplatform

#pragma once

#include "platform/linux/IMainLoopApp.h"

class ZavaApp;

namespace kivplatform {

/// The application object as the main loop runs it.
class ZavaLoopApp final : public IMainLoopApp {
public:
    explicit ZavaLoopApp(ZavaApp& app) : mApp(app) {}

    double Update() override;
    void Draw() override;
    void stop() override;

private:
    ZavaApp& mApp;
};

}  // namespace kivplatform

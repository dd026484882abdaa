#include "platform/linux/ZavaLoopApp.h"

#include "Zava/Zava_Main/ZavaApp.h"

namespace kivplatform {

double ZavaLoopApp::Update() {
    return mApp.Update();
}

void ZavaLoopApp::Draw() {
    mApp.Draw();
}

void ZavaLoopApp::stop() {
    mApp.stop();
}

}  // namespace kivplatform

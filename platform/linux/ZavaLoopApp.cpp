#include "platform/linux/ZavaLoopApp.h"

#include "Zava/Zava_Main/ZavaApp.h"
#include "platform/linux/MainWindow.h"

#include <GL/gl.h>

namespace kivplatform {

double ZavaLoopApp::Update() {
    return mApp.Update();
}

void ZavaLoopApp::Draw() {
    // The context keeps the viewport of the size it was first made current at.
    int width = 0;
    int height = 0;
    mWindow.size(width, height);
    glViewport(0, 0, width, height);
    mApp.Draw();
}

void ZavaLoopApp::stop() {
    mApp.stop();
}

}  // namespace kivplatform

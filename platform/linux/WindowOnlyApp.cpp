/*
 * Update turns a pending frame request into a zero wait, and Draw paints the whole window white at
 * its current size.
 */
#include "platform/linux/WindowOnlyApp.h"

#include "platform/linux/MainWindow.h"

#include <GL/gl.h>

namespace kivplatform {

double WindowOnlyApp::Update() {
    if (mStopped || !mFrameDue) {
        return IDLE_SECONDS;
    }
    // Requests made since the last frame merge into one.
    mFrameDue = false;
    return 0.0;
}

void WindowOnlyApp::Draw() {
    int width = 0;
    int height = 0;
    mWindow.size(width, height);
    glViewport(0, 0, width, height);
    glClearColor(1.0F, 1.0F, 1.0F, 1.0F);
    glClear(GL_COLOR_BUFFER_BIT);
}

}  // namespace kivplatform

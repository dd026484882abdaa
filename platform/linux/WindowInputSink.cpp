/*
 * Carries the few requests that work without a controller to the window and the app. A resize or a
 * full-screen change also asks for a frame, since the idle app would not redraw by itself, and
 * closing stops the app.
 */
#include "platform/linux/WindowInputSink.h"

#include "framework/logger/Logger.h"
#include "platform/linux/MainWindow.h"
#include "platform/linux/WindowOnlyApp.h"

namespace kivplatform {

int WindowInputSink::getScreenHeight() {
    int width = 0;
    int height = 0;
    mWindow.size(width, height);
    return height;
}

void WindowInputSink::onScreenResized(int /*width*/, int /*height*/) {
    mApp.requestFrame();
}

bool WindowInputSink::isFullScreen() {
    return mWindow.isFullScreen();
}

void WindowInputSink::setFullScreen(bool on) {
    mWindow.setFullScreenWindow(on);
    mApp.requestFrame();
}

bool WindowInputSink::isWindowMinimized() {
    return mWindow.isMinimized();
}

void WindowInputSink::onClose() {
    // A second close request finds the app stopped and leaves no second log record.
    if (mApp.isStopped()) {
        return;
    }
    mApp.stop();
    zuz::Logger& logger = zuz::Logger::getInstance();
    if (logger.isEnabled(zuz::LOG_INFO, zuz::moduleId("CORE"))) {
        logger.log(zuz::LOG_INFO, zuz::moduleId("CORE"), "Closing main window...\n");
    }
}

}  // namespace kivplatform

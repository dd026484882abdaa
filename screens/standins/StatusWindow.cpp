/*
 * Keeps the progress and message of an initially hidden 52 by 8 mm panel. The mutex covers the
 * message only, not the progress.
 */
#include "screens/standins/StatusWindow.h"

#include "framework/exceptions/LoggedException.h"

#include <iomanip>
#include <sstream>

namespace Gui {

StatusWindow::StatusWindow() : StandInPanel(52.0, 8.0, false) {}

std::string StatusWindow::className() const {
    return "StatusWindow";
}

void StatusWindow::setProgress(float progress) {
    // Throws before anything is stored: 1.5 is reported as "1.500000" and the old progress stays.
    if (progress < 0.0f || progress > 1.0f) {
        std::ostringstream text;
        text << "StatusWindow::setProgress: Wrong parameter: " << std::fixed << std::setprecision(6) << progress;
        throw LoggedException(text.str(), zuz::moduleId("DRAW"));
    }
    mProgress = progress;
    mLayoutDirty = true;
}

void StatusWindow::setMessage(bool on, const std::string& text) {
    // Flag and text change under one lock, so a reader never gets a mix of two calls.
    const std::lock_guard<std::mutex> lock(mMessageMutex);
    mMessageOn = on;
    mMessage = text;
}

std::string StatusWindow::getMessage() const {
    const std::lock_guard<std::mutex> lock(mMessageMutex);
    // Returns a copy made under the lock; while the message is off the stored text is withheld.
    return mMessageOn ? mMessage : std::string();
}

}  // namespace Gui

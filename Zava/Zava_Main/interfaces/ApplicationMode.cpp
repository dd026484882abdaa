#include "Zava/Zava_Main/interfaces/ApplicationMode.h"

#include <mutex>

namespace {

// Set from the thread that applies a configuration change, read on the GUI thread.
std::mutex gMutex;
std::string gMode;

}  // namespace

void setApplicationModeText(const std::string& mode) {
    const std::lock_guard<std::mutex> lock(gMutex);
    gMode = mode;
}

std::string applicationModeText() {
    const std::lock_guard<std::mutex> lock(gMutex);
    return gMode;
}

bool isDispatcherMode() {
    const std::string mode = applicationModeText();
    return mode == "dispatcher" || mode == "master";
}

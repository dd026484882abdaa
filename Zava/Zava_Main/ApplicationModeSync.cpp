#include "Zava/Zava_Main/ApplicationModeSync.h"

#include "Zava/Zava_Main/ApplicationGlobals.h"

namespace {
const char* const kCustomizationChanged = "CustomizationChanged";
}

ApplicationModeSync::ApplicationModeSync() {
    // The listener captures nothing of this object, so one still under way
    // on another thread after the destructor is harmless.
    mHandle = registerNotification(kCustomizationChanged,
                                   [](const std::string&, const std::string&) { applyCustomizationMode(); });
    applyCustomizationMode();
}

ApplicationModeSync::~ApplicationModeSync() {
    if (mHandle != 0) {
        unregisterNotification(kCustomizationChanged, mHandle);
    }
}

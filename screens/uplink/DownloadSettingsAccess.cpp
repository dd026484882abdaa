/*
 * Finds the weather download values in force through the application delegate.
 */
#include "screens/uplink/DownloadSettingsAccess.h"

#include "Zava/Zava_Main/interfaces/ApplicationDelegate.h"
#include "framework/logger/Logger.h"
#include "weather/download/WxDownloadSettings.h"

namespace Gui {

WxDownloadValues* currentDownloadSettings(const char* caller) {
    ApplicationDelegate* delegate = ApplicationDelegate::getInstance();
    WxDownloadSettings* settings = delegate != nullptr ? delegate->getWxDownloadSettings() : nullptr;
    // A missing delegate and a missing settings object both end here.
    if (settings == nullptr) {
        ZUZ_LOG(zuz::LOG_ERROR, zuz::moduleId("DRAW"), caller << ": No weather download settings.");
        return nullptr;
    }
    // The address of the set itself, not a copy: writing through it changes the values in force,
    // and the caller does not own it.
    return &settings->currentSettings();
}

}  // namespace Gui

/*
 * Looks up text values in the `AirbusClass2` section, starting from the default so that a null
 * manager or a missing key returns it.
 */
#include "framework/config/AirbusClass2Settings.h"

#include "framework/config/IConfigManager.h"

std::string AirbusClass2Settings::getValue(const std::string& key, const std::string& defaultValue) const {
    std::string value = defaultValue;
    if (mConfig) {
        mConfig->getString(key, value, "AirbusClass2");
    }
    return value;
}

std::string AirbusClass2Settings::getConnectedEventValue() const {
    return getValue("ConnectedEventValue", "1");
}

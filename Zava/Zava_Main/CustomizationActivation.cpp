/*
 * Reads the edition from the file's properties, then moves them into the call that completes the
 * set.
 */
#include "Zava/Zava_Main/CustomizationActivation.h"

#include "PeltoCore/PeltoSer/include/ServiceProperties.h"
#include "services/customization/CustomizationProperties.h"

CustomizationActivation customizationActivation(zuz::ServiceProperties fileProperties,
                                                const std::optional<std::string>& key) {
    CustomizationActivation activation;
    activation.edition = zuz::getProperty<std::string>(fileProperties, "DefaultCustomization", "EFB");
    activation.dispatcherEdition = activation.edition == "DV";
    activation.properties = zuz::customizationStartProperties(std::move(fileProperties));
    // Written after the completion, so a given key replaces an "EncryptionKey" already there;
    // without one the completed set stays unchanged.
    if (key) {
        activation.properties["EncryptionKey"] = *key;
    }
    return activation;
}

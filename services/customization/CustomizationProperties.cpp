/*
 * Builds the properties the customization manager is started with. The set read from the property
 * file is handed by value to a completing step, which picks one pair of built-in documents and
 * writes five entries over it.
 */
#include "services/customization/CustomizationProperties.h"

#include "PeltoCore/PeltoSer/include/ServiceProperties.h"
#include "framework/logger/Logger.h"
#include "messaging/amqp/AdapterPropertyFile.h"
#include "services/customization/DefaultCustomization.h"

namespace zuz {

ServiceProperties customizationStartProperties(ServiceProperties fileProperties) {
    // Keeps this value when the getter throws, so an entry of the wrong type is logged and
    // start-up goes on with the non-dispatcher documents.
    std::string choice = "EFB";
    try {
        choice = getProperty<std::string>(fileProperties, "DefaultCustomization", "EFB");
    } catch (const BaseException& e) {
        // The typed getter raises the framework's exception, which no standard handler takes.
        ZUZ_LOG(LOG_ERROR, moduleId("CUST"), "DefaultCustomization is not a text: " << e.what());
    } catch (const std::exception& e) {
        ZUZ_LOG(LOG_ERROR, moduleId("CUST"), "DefaultCustomization is not a text: " << e.what());
    }
    const bool dispatcher = choice == "DV";
    // These assignments replace entries of the same names that came from the file. Both documents
    // follow the one choice, so the minimal and full texts belong together.
    fileProperties["CustomizationMinimal"] =
        dispatcher ? defaultCustomizationMinimalDispatcher() : defaultCustomizationMinimal();
    fileProperties["CustomizationFull"] = dispatcher ? defaultCustomizationFullDispatcher() : defaultCustomizationFull();
    fileProperties["RelativePath"] = std::string();
    fileProperties["UseEncryption"] = true;
    fileProperties["Init"] = true;
    return fileProperties;
}

ServiceProperties loadCustomizationProperties() {
    ServiceProperties fileProperties;
    com::readServicePropertyFile(CUSTOMIZATION_PROPERTY_FILE, fileProperties);
    return customizationStartProperties(std::move(fileProperties));
}

}  // namespace zuz

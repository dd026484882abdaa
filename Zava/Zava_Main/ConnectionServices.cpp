/*
 * Answers connection questions from the process-wide services, looked up anew on each call, so the
 * answering object holds no state and may exist before they do. connectionServices() prefers a
 * replacement while one is set.
 */
#include "Zava/Zava_Main/ConnectionServices.h"

#include "Zava/Zava_Main/ApplicationGlobals.h"
#include "Zava/Zava_Main/Services.h"
#include "services/customization/FeatureKeys.h"

#include <atomic>

namespace {

class ProcessConnectionServices final : public IConnectionServices {
public:
    bool isAcarsFeatureEnabled() override { return getCustomizationBool(zuz::featureKeyAcarsEnabled()); }

    int getComAdapterType() override {
        const Services* services = Services::existingInstance();
        // Agrees with isAcarsAdapter(), which is false without services.
        return services != nullptr ? services->getComAdapterType() : Services::kAmqp;
    }

    bool setComAdapterType(int type) override {
        Services* services = Services::existingInstance();
        return services != nullptr && services->setComAdapterType(type);
    }

    bool isAcarsAdapter() override {
        const Services* services = Services::existingInstance();
        return services != nullptr && services->isAcarsAdapter();
    }

    bool findStartupValue(const std::string& key, std::string& value) override {
        // A static lookup, so unlike the other answers it does not depend on an existing services
        // instance.
        return Services::findStartupValue(key, value);
    }

    std::string brokerAddress() override {
        const Services* services = Services::existingInstance();
        return services != nullptr ? services->getBrokerAddress() : std::string();
    }
};

std::atomic<IConnectionServices*>& replacement() {
    // Created on first use, so it is ready even when called during another file's static
    // initialisation.
    static std::atomic<IConnectionServices*> current{nullptr};
    return current;
}

}  // namespace

IConnectionServices& connectionServices() {
    if (IConnectionServices* replaced = replacement().load()) {
        return *replaced;
    }
    static ProcessConnectionServices services;
    return services;
}

void replaceConnectionServices(IConnectionServices* services) {
    // Not owned: the object must live until it is replaced, and references handed out earlier
    // still point to it afterwards.
    replacement() = services;
}

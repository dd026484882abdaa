/*
 * Builds the built-in documents from one base text, laying a short list of settings over it where
 * a variant differs. Each accessor makes its document on the first call and keeps it in a
 * function-local static, so later calls return the same string and the reference holds until the
 * program exits.
 */
#include "services/customization/DefaultCustomization.h"

#include "framework/customization/DefaultCustomizationDocument.h"
#include "framework/customization/JsonSettings.h"

namespace zuz {

namespace {

constexpr unsigned kIndent = 3;

// What needs extra equipment or licences: off until the ground service switches it on.
std::vector<JsonSetting> minimalSettings() {
    return {{"aid.utas.enabled", false},
            {"connection.acars.enabled", false},
            {"weather.observations.products.cb_nowcast.enabled", false}};
}

const JsonSetting kDispatcherMode{"dispatch.mode", std::string("dispatcher")};

}  // namespace

const std::string& defaultCustomizationMinimal() {
    static const std::string document = withJsonSettings(defaultCustomizationDocument(), minimalSettings(), kIndent);
    return document;
}

const std::string& defaultCustomizationMinimalDispatcher() {
    static const std::string document = [] {
        std::vector<JsonSetting> settings = minimalSettings();
        // The mode joins the three switches, so this variant carries four settings over the base
        // text.
        settings.push_back(kDispatcherMode);
        return withJsonSettings(defaultCustomizationDocument(), settings, kIndent);
    }();
    return document;
}

const std::string& defaultCustomizationFull() {
    // Full is the base text as it stands, with nothing laid over it.
    static const std::string document(defaultCustomizationDocument());
    return document;
}

const std::string& defaultCustomizationFullDispatcher() {
    static const std::string document = withJsonSettings(defaultCustomizationDocument(), {kDispatcherMode}, kIndent);
    return document;
}

}  // namespace zuz

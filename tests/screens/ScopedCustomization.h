#pragma once

#include "Zava/Zava_Main/ApplicationGlobals.h"
#include "tests/support/FakeCustomizationManager.h"

#include <map>
#include <string>
#include <utility>

namespace kivtest {

/// Feature switches that the screens read through the application's customization
/// queries for as long as the object lives; the table starts initialised.
class ScopedCustomization {
public:
    explicit ScopedCustomization(std::map<std::string, std::string> values = {}) : manager(std::move(values)) {
        manager.SetInitialized(true);
        setCustomizationManagerReplacement(&manager);
    }
    ~ScopedCustomization() { setCustomizationManagerReplacement(nullptr); }
    ScopedCustomization(const ScopedCustomization&) = delete;
    ScopedCustomization& operator=(const ScopedCustomization&) = delete;

    FakeCustomizationManager manager;
};

}  // namespace kivtest

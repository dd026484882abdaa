#pragma once

#include "PeltoCore/PeltoSer/include/Any.h"

#include <optional>
#include <string>

/// The customization manager's activation at start-up.
struct CustomizationActivation {
    zuz::ServiceProperties properties;
    /// "DefaultCustomization" of the file; "EFB" when missing.
    std::string edition;
    /// The edition is exactly "DV".
    bool dispatcherEdition = false;
};

/// Completes the set of "zuz__CustomizationManager.json": the built-in minimal
/// and full documents of the edition, an empty "RelativePath", "UseEncryption"
/// and "Init" on, and "EncryptionKey" when a key is given. An edition that is
/// no text raises zuz::BaseException.
CustomizationActivation customizationActivation(zuz::ServiceProperties fileProperties,
                                                const std::optional<std::string>& key);

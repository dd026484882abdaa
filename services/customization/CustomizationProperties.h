#pragma once

#include "PeltoCore/PeltoSer/include/Any.h"

namespace zuz {

/// The customization manager's property file; the user's copy is read first.
inline constexpr const char* CUSTOMIZATION_PROPERTY_FILE = "zuz__CustomizationManager.json";

/// The properties the manager is activated with at start-up: those of the file,
/// the built-in default documents chosen by "DefaultCustomization" ("DV" exactly:
/// dispatcher mode; anything else: "none"), an empty RelativePath, and
/// UseEncryption and Init on. "EncryptionKey" passes through unchanged.
ServiceProperties customizationStartProperties(ServiceProperties fileProperties);

/// Reads the property file (user's copy first, then the shipped one) and
/// completes it as above; a missing file gives the completed empty set.
ServiceProperties loadCustomizationProperties();

}  // namespace zuz

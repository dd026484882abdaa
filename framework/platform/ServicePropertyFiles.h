#pragma once

#include "PeltoCore/PeltoSer/include/Any.h"

#include <optional>
#include <string>

/// The property file name of a service: its qualified class name with every "::"
/// written "__", "_factory-" and the number for a further instance made for a
/// particular use, then ".json" ("sql::SqlLiteServer", 13 gives
/// "sql__SqlLiteServer_factory-13.json").
std::string serviceFileName(const std::string& qualifiedClassName, std::optional<int> factoryNumber = std::nullopt);

/// The property set of a service file: the user's copy in the user-data folder
/// when something is there, else the installation's default under
/// "configurations" in the resources folder; empty (and an ERROR line) when
/// neither exists. A file that cannot be read as a JSON object raises
/// zuz::ConfigurationError naming the file.
zuz::ServiceProperties loadServiceProperties(const std::string& fileName);

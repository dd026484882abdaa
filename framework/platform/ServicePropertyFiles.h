#pragma once

#include "PeltoCore/PeltoSer/include/Any.h"

#include <functional>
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

/// Runs use, which applies settings read from the property set of fileName. A
/// setting there of a type its reader does not take (zuz::BaseException from a
/// typed getter, zuz::BadAnyCastException from a cast) raises
/// zuz::ConfigurationError naming the file, as a file that does not read does
/// (a typed getter's fault also names the key and the kind of value it needs);
/// a zuz::ConfigurationError passes unchanged. Other exceptions are no fault of
/// the file and pass as they are.
void applyServiceProperties(const std::string& fileName, const std::function<void()>& use);

#pragma once

#include <string>

namespace Zava {

/// A product name from a downloaded descriptor becomes a folder and a table name: only
/// letters, digits and "_" are taken, and never the names the weather data folder keeps
/// for itself ("temp", "Current", "Validity").
bool isAcceptedProductName(const std::string& name);

/// The name as an SQL identifier in double quotes.
std::string quoteSqlIdentifier(const std::string& name);

}  // namespace Zava

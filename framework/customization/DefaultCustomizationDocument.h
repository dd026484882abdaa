#pragma once

#include <string_view>

namespace zuz {

/// The default customization document, every feature switched on and dispatch mode
/// "none", as the build embedded it from "configurations/DefaultCustomization.json":
/// the program never depends on finding that file at run time.
std::string_view defaultCustomizationDocument();

}  // namespace zuz

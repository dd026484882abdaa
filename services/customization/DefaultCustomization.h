#pragma once

#include <string>

// The built-in customization documents, in force until a customization file or
// the ground service overrides them. "Minimal" switches off what needs extra
// equipment or licences; "full" switches everything on. The dispatcher variants
// start the program in dispatcher mode.
namespace zuz {

const std::string& defaultCustomizationMinimal();
const std::string& defaultCustomizationMinimalDispatcher();
const std::string& defaultCustomizationFull();
const std::string& defaultCustomizationFullDispatcher();

}  // namespace zuz

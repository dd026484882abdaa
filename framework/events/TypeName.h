#pragma once

#include <string>
#include <typeindex>

namespace evnt {

/// The readable (demangled) run-time name of a type, e.g. "zuz::DataPoolDataEvent".
std::string readableTypeName(const std::type_index& type);

}  // namespace evnt

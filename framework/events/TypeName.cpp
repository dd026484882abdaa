/*
 * Demangles a type's run-time name through the C++ ABI, returning the raw name on failure;
 * std::free releases the malloc-allocated result.
 */
#include "framework/events/TypeName.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace evnt {

std::string readableTypeName(const std::type_index& type) {
    int status = 0;
    const std::unique_ptr<char, decltype(&std::free)> demangled(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), &std::free);
    if (status != 0 || !demangled) {
        return type.name();
    }
    return demangled.get();
}

}  // namespace evnt

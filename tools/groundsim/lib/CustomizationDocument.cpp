#include "tools/groundsim/lib/CustomizationDocument.h"

#include "framework/customization/DefaultCustomizationDocument.h"
#include "framework/customization/JsonSettings.h"

#include <cstdint>

namespace groundsim {

std::string customizationDocument(const std::string& dispatchMode) {
    // The program's full default with a few features off, indented as an operator
    // would write it: the hash must not depend on the layout. Every radar network stays
    // on: the program shows no radar at all once one of them is off.
    return zuz::withJsonSettings(zuz::defaultCustomizationDocument(),
                                 {{"ga.enabled", false},
                                  {"aid.utas.enabled", false},
                                  {"connection.acars.enabled", false},
                                  {"dispatch.mode", dispatchMode}},
                                 2);
}

std::string customizationDocumentHash(const std::string& text) {
    std::uint32_t hash = 0;
    for (const char c : text) {
        if (c == '\b' || c == '\t' || c == '\n' || c == '\r' || c == ' ') {
            continue;
        }
        hash += static_cast<std::uint32_t>(static_cast<std::int32_t>(static_cast<signed char>(c)));
        hash += hash << 10;
        hash ^= hash >> 6;
    }
    hash += hash << 3;
    hash ^= hash >> 11;
    hash += hash << 15;
    return std::to_string(hash);
}

const std::string& adminEmailAddress() {
    static const std::string address = "wx-admin@groundsim.invalid";
    return address;
}

}  // namespace groundsim

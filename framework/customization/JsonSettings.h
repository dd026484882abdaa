#pragma once

#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace zuz {

/// One value to put into a JSON document, at the dotted path of an existing member
/// ("aid.utas.enabled").
struct JsonSetting {
    std::string path;
    std::variant<bool, std::string> value;
};

/// The document with each setting's member replaced, members kept in their order,
/// written with `indent` blanks a level. Throws std::invalid_argument for a document
/// that does not parse or a path that names no member of it.
std::string withJsonSettings(std::string_view document, const std::vector<JsonSetting>& settings, unsigned indent);

}  // namespace zuz

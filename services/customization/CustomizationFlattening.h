#pragma once

#include <rapidjson/fwd.h>

#include <map>
#include <string>

namespace zuz {

/// Merges a JSON document into the flat table of dotted keys: objects nest, strings
/// stay, booleans become "1"/"0", 32-bit integers their decimal text, other numbers
/// six decimals. Nulls, arrays and wider integers are skipped; keys the document
/// does not mention keep their values.
void flattenJson(const rapidjson::Value& document, std::map<std::string, std::string>& data);

}  // namespace zuz

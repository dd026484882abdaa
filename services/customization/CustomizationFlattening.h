#pragma once

#include <rapidjson/fwd.h>

#include <cstddef>
#include <map>
#include <string>

namespace zuz {

/// The longest dotted key a customization may give. The longest feature key is 48 bytes; nothing asks for a
/// longer one, and a long name above many values would otherwise be copied into every key below it.
inline constexpr std::size_t kMaxCustomizationKeyBytes = 256;
/// The most entries one customization document may give. The full default customization gives 32.
inline constexpr std::size_t kMaxCustomizationEntries = 4096;

/// Merges a JSON document into the flat table of dotted keys: objects nest, strings
/// stay, booleans become "1"/"0", 32-bit integers their decimal text, other numbers
/// six decimals. Nulls, arrays and wider integers are skipped; keys the document
/// does not mention keep their values.
///
/// A document that would give a key longer than kMaxCustomizationKeyBytes or more than
/// kMaxCustomizationEntries entries is no customization: false, with the reason in
/// `refusal`, and the table stays as it was.
bool flattenJson(const rapidjson::Value& document, std::map<std::string, std::string>& data, std::string& refusal);

}  // namespace zuz

#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zuz::com {

/// The inner text of an ACARS message after its header fields: an optional meta
/// block of JSON strings, then the coded payload. The ACARS adapter writes it
/// directly; the exported message functions wrap it for the suite's other programs.
class AcarsBody {
public:
    /// Meta entries in the order their keys were first set.
    using Meta = std::vector<std::pair<std::string, std::string>>;

    /// Replaces the value of a key already set, in its place, or appends the entry.
    static void setMeta(Meta& meta, const std::string& key, const std::string& value);
    /// Appends "key":"value", after a comma unless it is the block's first entry. Quotes,
    /// backslashes and control characters are escaped, so that no text breaks the block.
    static void appendMetaEntry(std::string& text, std::string_view key, std::string_view value, bool first);
    /// Appends {"key":"value",...}; nothing for no entries.
    static void appendMetaBlock(std::string& text, const Meta& meta);
    /// The meta block, if any, followed by the payload.
    static std::string shorter(const Meta& meta, std::string_view payload);
};

}  // namespace zuz::com

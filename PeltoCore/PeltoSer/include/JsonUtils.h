#pragma once

#include <rapidjson/fwd.h>

#include <cstddef>
#include <string>
#include <string_view>

namespace zuz {

using JsonAllocator = rapidjson::MemoryPoolAllocator<rapidjson::CrtAllocator>;

/// Reads the whole file and parses it as strict JSON into doc. A file that
/// cannot be opened or parsed raises BaseException.
void loadJsonFile(const std::string& path, rapidjson::Document& doc);

/// Where a parser's byte offset lies for a person in an editor: line and column, both from 1.
struct TextPosition {
    std::size_t line = 1;
    std::size_t column = 1;
};
/// The position of `offset` in `text`; an offset past the end is taken as the end.
TextPosition textPositionOfOffset(std::string_view text, std::size_t offset);

}  // namespace zuz

/// Appends a string member (name and value copied with the allocator) at the end
/// of the object's members, without looking for an existing member of that name.
rapidjson::Value& addJsonStringMember(rapidjson::Value& object, const std::string& name, const std::string& value,
                                      zuz::JsonAllocator& allocator);

#pragma once

#include <rapidjson/fwd.h>

#include <string>

namespace zuz {

using JsonAllocator = rapidjson::MemoryPoolAllocator<rapidjson::CrtAllocator>;

/// Reads the whole file and parses it as strict JSON into doc. A file that
/// cannot be opened or parsed raises BaseException.
void loadJsonFile(const std::string& path, rapidjson::Document& doc);

}  // namespace zuz

/// Appends a string member (name and value copied with the allocator) at the end
/// of the object's members, without looking for an existing member of that name.
rapidjson::Value& addJsonStringMember(rapidjson::Value& object, const std::string& name, const std::string& value,
                                      zuz::JsonAllocator& allocator);

#pragma once

#include "PeltoCore/PeltoSer/include/Any.h"
#include "PeltoCore/PeltoSer/include/JsonUtils.h"

#include <string>

namespace zuz {

/// Adds the members of the file's top-level object to props; keys props already
/// holds keep their value. Raises BaseException for an unreadable or broken file,
/// a top level that is not an object, and a null anywhere.
void readPropertiesFromJsonFile(const std::string& path, ServiceProperties& props);

/// One JSON value as the narrowest fitting Any (int, unsigned int, long long,
/// unsigned long long, then double); null raises BaseException.
Any jsonToAny(const rapidjson::Value& value);
/// Inserts every member; the first of repeated names wins.
void jsonObjectToProperties(const rapidjson::Value& object, ServiceProperties& props);
/// Appends every element in order.
void jsonArrayToList(const rapidjson::Value& array, AnyList& list);

/// Fills json from value; an empty value raises BaseException.
void anyToJson(const Any& value, rapidjson::Value& json, JsonAllocator& allocator);
void propertiesToJsonObject(const ServiceProperties& props, rapidjson::Value& json, JsonAllocator& allocator);
void listToJsonArray(const AnyList& list, rapidjson::Value& json, JsonAllocator& allocator);

/// Writes props as JSON indented by four blanks, replacing the file.
void writePropertiesToJsonFile(const std::string& path, const ServiceProperties& props);

}  // namespace zuz

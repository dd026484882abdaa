#pragma once

#include "messaging/payloads/JsonMembers.h"
#include "services/dispatcher/WeatherProfile.h"

#include <cstdint>
#include <string>

namespace dispatcher {

/// The compact JSON text of the profile's stored content (its "raw data"):
/// "profileId", "name", "tiles", "aircrafts", "observationsMinutes",
/// "forecastsMinutes", "products", "periodicEnabled", "periodicMinutes".
std::string profileToRawData(const WeatherProfile& profile);

/// The profile of such a JSON value; type, subType, createdAt, infoMessage and
/// acked stay at their defaults. A value that is not an object gives an empty
/// profile. Throws std::runtime_error("bad tiles string") on a bad tiles text.
WeatherProfile profileFromJson(const zuz::com::JsonValue& value);

/// Reads the weather selection; throws std::runtime_error("bad tiles string")
/// when the tiles text does not parse.
void settingsFromJson(const zuz::com::JsonValue& value, zuz::com::UplinkWxSettings& settings);

/// The member's string, or the empty text when missing or not a string.
std::string jsonStringMember(const zuz::com::JsonValue& value, const char* name);
/// The member's integer; a string is read as a decimal integer (0 without
/// leading digits); 0 when missing or of another type.
std::int32_t jsonNumberMember(const zuz::com::JsonValue& value, const char* name);

}  // namespace dispatcher

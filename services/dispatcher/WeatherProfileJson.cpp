/*
 * Turns a weather profile into compact JSON text and reads such a value back. Tiles, products and
 * aircraft travel as single texts, made and parsed by the profile's own methods. Reading goes
 * through two lenient member readers that answer a missing or mistyped member with an empty text
 * or 0, while a tiles text that does not parse ends the read with an exception.
 */
#include "services/dispatcher/WeatherProfileJson.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <stdexcept>

namespace dispatcher {

using zuz::com::JsonAllocator;
using zuz::com::JsonDocument;
using zuz::com::JsonValue;

std::string profileToRawData(const WeatherProfile& profile) {
    JsonDocument document;
    document.SetObject();
    JsonAllocator& allocator = document.GetAllocator();
    zuz::com::AddStringMember(document, "profileId", profile.profileId, allocator);
    zuz::com::AddStringMember(document, "name", profile.name, allocator);
    zuz::com::AddStringMember(document, "tiles", profile.tilesText(), allocator);
    zuz::com::AddStringMember(document, "aircrafts", profile.getAircraftsText(), allocator);
    zuz::com::AddIntMember(document, "observationsMinutes", profile.observationsMinutes, allocator);
    zuz::com::AddIntMember(document, "forecastsMinutes", profile.forecastsMinutes, allocator);
    zuz::com::AddStringMember(document, "products", profile.productsText(), allocator);
    zuz::com::AddBoolMember(document, "periodicEnabled", profile.periodicEnabled, allocator);
    zuz::com::AddIntMember(document, "periodicMinutes", profile.periodicMinutes, allocator);
    return zuz::com::JsonToString(document);
}

std::string jsonStringMember(const JsonValue& value, const char* name) {
    const JsonValue* member = zuz::com::FindMember(value, name);
    if (member == nullptr || !member->IsString()) return std::string();
    // Passing the length keeps a zero character inside the JSON string, where a plain C-string
    // copy would stop.
    return std::string(member->GetString(), member->GetStringLength());
}

std::int32_t jsonNumberMember(const JsonValue& value, const char* name) {
    const JsonValue* member = zuz::com::FindMember(value, name);
    if (member == nullptr) return 0;
    if (member->IsInt()) return member->GetInt();
    if (member->IsString()) {
        // strtol sets errno on overflow but does not clear it on success, so a stale ERANGE would
        // turn a good number into 0.
        errno = 0;
        const long number = std::strtol(member->GetString(), nullptr, 10);
        // Where long has 64 bits, "3000000000" converts without ERANGE and is caught by the
        // comparison with INT32_MAX. "12abc" passes and gives 12.
        if (errno == ERANGE || number > INT32_MAX || number < INT32_MIN) return 0;
        return static_cast<std::int32_t>(number);
    }
    return 0;
}

void settingsFromJson(const JsonValue& value, zuz::com::UplinkWxSettings& settings) {
    settings.observationsMinutes = jsonNumberMember(value, "observationsMinutes");
    settings.forecastsMinutes = jsonNumberMember(value, "forecastsMinutes");
    if (!settings.setTilesFromText(jsonStringMember(value, "tiles"))) {
        throw std::runtime_error("bad tiles string");
    }
    settings.setProductsFromText(jsonStringMember(value, "products"));
}

WeatherProfile profileFromJson(const JsonValue& value) {
    WeatherProfile profile;
    if (!value.IsObject()) return profile;
    // The profile is handed over as its settings base, so the weather part is filled in place; a
    // throw here leaves the caller without a profile.
    settingsFromJson(value, profile);
    profile.profileId = jsonStringMember(value, "profileId");
    profile.name = jsonStringMember(value, "name");
    profile.setAircraftsText(jsonStringMember(value, "aircrafts"));
    const JsonValue* periodic = zuz::com::FindMember(value, "periodicEnabled");
    // Only a JSON true switches it on; the text "true" or the number 1 reads as false.
    profile.periodicEnabled = periodic != nullptr && periodic->IsTrue();
    profile.periodicMinutes = jsonNumberMember(value, "periodicMinutes");
    return profile;
}

}  // namespace dispatcher

/*
 * Turns a JSON file into a property set and fills the shared colours from such a set. initColors
 * walks the table of entries, and readConfigColor parses the value found under each key or falls
 * back to the entry's default. The colours and the initialized flag are globals without a lock, so
 * they must not be changed while another thread reads them.
 */
#include "Zava/Graphics/Drawer/NamedColors.h"

#include "framework/files/FileContents.h"
#include "framework/json/BoundedJson.h"
#include "framework/logger/LogModules.h"
#include "framework/logger/Logger.h"

#include <rapidjson/document.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace {

using zuz::modules::DRAW;
using zuz::modules::CORE;

// Says only that initColors has run; it is true even when every colour fell back to its default.
bool initialized = false;

// color points at the shared variable while defaultValue is a copy, so overwriting the one leaves
// the other intact for resetColors.
struct NamedColorEntry {
    const char* key;
    Color* color;
    Color defaultValue;
};

// Taken before main, so the defaults are the start values whatever a configuration read later.
const NamedColorEntry entries[] = {
    {"transparent", &NamedColors::transparent, NamedColors::transparent},
    {"white", &NamedColors::white, NamedColors::white},
    {"gray", &NamedColors::gray, NamedColors::gray},
    {"black", &NamedColors::black, NamedColors::black},
    {"blue", &NamedColors::blue, NamedColors::blue},
    {"brown", &NamedColors::brown, NamedColors::brown},
    {"cyan", &NamedColors::cyan, NamedColors::cyan},
    {"green", &NamedColors::green, NamedColors::green},
    {"orange", &NamedColors::orange, NamedColors::orange},
    {"pink", &NamedColors::pink, NamedColors::pink},
    {"purple", &NamedColors::purple, NamedColors::purple},
    {"red", &NamedColors::red, NamedColors::red},
    {"yellow", &NamedColors::yellow, NamedColors::yellow},
    {"lightGray", &NamedColors::lightGray, NamedColors::lightGray},
    {"darkGray", &NamedColors::darkGray, NamedColors::darkGray},
    {"amber", &NamedColors::amber, NamedColors::amber},
    {"magenta", &NamedColors::magenta, NamedColors::magenta},
};

}  // namespace

void initColors(const zuz::ServiceProperties& config) {
    for (const NamedColorEntry& entry : entries) {
        // A key missing from this set puts the default back, so a second run keeps nothing from
        // the first.
        readConfigColor(config, entry.key, *entry.color, entry.defaultValue);
    }
    initialized = true;
}

bool colorsInitialized() {
    return initialized;
}

void resetColors() {
    for (const NamedColorEntry& entry : entries) {
        *entry.color = entry.defaultValue;
    }
    initialized = false;
}

void readConfigColor(const zuz::ServiceProperties& config, const std::string& key, Color& out, const Color& def) {
    const auto it = config.find(key);
    // A missing key is normal and logs nothing, unlike a value that cannot be read.
    if (it == config.end()) {
        out = def;
        return;
    }
    try {
        // out is assigned only once both the cast and the parse have succeeded.
        out = parseHexColor(zuz::any_cast<std::string>(it->second));
    } catch (const std::exception&) {
        ZUZ_LOG(zuz::LOG_WARN, DRAW,
                "Color " << key
                         << " can not be parsed from config. Expecting 4 hexadecimal RGBA components like \"AABBCCFF\"");
        out = def;
    }
}

Color parseHexColor(const std::string& text) {
    // Only the length is checked here; characters that are no hexadecimal digits are not rejected.
    if (text.size() != 8) {
        throw std::runtime_error("Unexpected color format.");
    }
    float components[4];
    for (int i = 0; i < 4; ++i) {
        const std::string piece = text.substr(static_cast<std::size_t>(2 * i), 2);
        unsigned int value = 0;
        // Like "%x": stops at the first non-digit, leaves 0 when none starts the piece.
        std::sscanf(piece.c_str(), "%x", &value);
        // "FF8000FF" gives 255, 128, 0, 255 and so 1, 0.502, 0, 1. A piece "4G" reads as 4 and
        // "G4" as 0. "%x" also accepts a sign, so "-1" wraps to all bits set and the mask brings
        // it to 255.
        components[i] = static_cast<float>(value & 0xFFu) / 255.0f;
    }
    return Color{components[0], components[1], components[2], components[3]};
}

zuz::ServiceProperties loadColorConfig(const std::string& path) {
    zuz::ServiceProperties properties;
    std::string text;
    const Zava::BoundedRead read = Zava::ReadRegularFile(path, kMaxColorFileBytes, text);
    if (read != Zava::BoundedRead::Ok) {
        ZUZ_LOG(zuz::LOG_WARN, CORE,
                "Problem reading colors config: " << path << Zava::failedReadDetail(read, kMaxColorFileBytes));
        // Still empty here, which makes initColors use the defaults throughout.
        return properties;
    }
    rapidjson::Document document;
    if (!zuz::parseJson(text.c_str(), document).ok() || !document.IsObject()) {
        ZUZ_LOG(zuz::LOG_WARN, CORE, "Problem reading colors config: " << path);
        return properties;
    }
    for (const auto& member : document.GetObject()) {
        // Built from pointer and length, so a key with a null character inside stays whole.
        const std::string key(member.name.GetString(), member.name.GetStringLength());
        const rapidjson::Value& value = member.value;
        if (value.IsString()) {
            // Stored as std::string because readConfigColor casts to exactly that type, and as a
            // copy because the document is gone after the return.
            properties[key] = std::string(value.GetString(), value.GetStringLength());
        } else if (value.IsBool()) {
            properties[key] = value.GetBool();
        } else if (value.IsInt()) {
            properties[key] = value.GetInt();
        } else if (value.IsNumber()) {
            // Reached by fractions and by integers outside the int range, such as 3000000000.
            // IsNumber also holds for plain integers, so IsInt has to be tested before it.
            properties[key] = value.GetDouble();
        } else {
            // Kept as an empty value: reading it as a colour falls back to the default with a warning.
            properties[key] = zuz::Any();
        }
    }
    return properties;
}

#include "messaging/api/ApInternal.h"
#include "messaging/api/MessageApi.h"

#include "framework/logger/ILoggerService.h"

#include <cstdio>
#include <cstdlib>

using namespace zuz::api;

namespace {

/// Keys and values go into the meta block as JSON strings. Quotes, backslashes
/// and control characters are escaped so that such a text cannot break the
/// block; every other text is written as it is.
void appendJsonString(std::string& text, const char* value) {
    text += '"';
    for (const char* c = value; *c != '\0'; ++c) {
        const auto byte = static_cast<unsigned char>(*c);
        if (byte == '"' || byte == '\\') {
            text += '\\';
            text += *c;
        } else if (byte < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04X", byte);
            text += escaped;
        } else {
            text += *c;
        }
    }
    text += '"';
}

}  // namespace

extern "C" {

StringHashMap* AP_HashMapCreate(void) {
    return static_cast<StringHashMap*>(std::calloc(1, sizeof(StringHashMap)));
}

StringHashMapEntry* AP_HashMapCreateEntry(const char* key, const char* value) {
    apLog(zuz::LOG_VER1, "AP_HashMapCreateEntry(...)");
    auto* entry = static_cast<StringHashMapEntry*>(std::calloc(1, sizeof(StringHashMapEntry)));
    if (entry == nullptr) {
        apLog(zuz::LOG_ERROR, "AP_HashMapCreateEntry(...): Could not allocate header");
        return nullptr;
    }
    apLog(zuz::LOG_VER1, "AP_HashMapCreateEntry(...): Gonna fill-in the values");
    entry->key = duplicateString(key);
    entry->value = duplicateString(value);
    return entry;
}

void AP_HashMapDestroy(StringHashMap** map) {
    if (map == nullptr) {
        return;
    }
    mapDestroy(*map);
}

bool AP_FillHashMapStr(const StringHashMap* map, std::string& text) {
    try {
        apLog(zuz::LOG_VER1, "AP_FillHashMapStr(...)");
        if (!mapHasEntries(map)) {
            apLog(zuz::LOG_ERROR, "AP_FillHashMapStr(...): NULL args");
            return false;
        }
        apLog(zuz::LOG_VER1, "AP_FillHashMapStr(...): Gonna start filling the hashmap");
        text += '{';
        for (const StringHashMapEntry* entry = map->first; entry != nullptr; entry = entry->next) {
            if (entry->key == nullptr) {
                apLog(zuz::LOG_ERROR, "AP_FillHashMapStr(...): invalid key found");
                return false;
            }
            if (entry->value == nullptr) {
                apLog(zuz::LOG_ERROR, "AP_FillHashMapStr(...): invalid val found");
                return false;
            }
            if (entry != map->first) {
                text += ',';
            }
            appendJsonString(text, entry->key);
            text += ':';
            appendJsonString(text, entry->value);
        }
        text += '}';
        return true;
    } catch (...) {
        return false;
    }
}

}  // extern "C"

/*
 * Offers the string map to C callers: creating a map or a single entry, destroying a map, and
 * writing it out as a braced text block. mapSet builds its maps from the two create functions, so
 * their memory must stay of the kind that mapDestroy can release with free.
 */
#include "messaging/acars/AcarsBody.h"
#include "messaging/api/ApInternal.h"
#include "messaging/api/MessageApi.h"

#include "framework/logger/ILoggerService.h"

#include <cstdlib>

using namespace zuz::api;

extern "C" {

StringHashMap* AP_HashMapCreate(void) {
    return static_cast<StringHashMap*>(std::calloc(1, sizeof(StringHashMap)));
}

// A null key or value, or a copy that fails, leaves that member null and the entry is still
// returned. calloc sets next to null, so the entry can end a list at once.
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

// Takes the address of the caller's pointer so that mapDestroy can set it to null.
void AP_HashMapDestroy(StringHashMap** map) {
    if (map == nullptr) {
        return;
    }
    mapDestroy(*map);
}

// An empty map counts as a failure and leaves text untouched. A later false leaves the opening
// brace and the entries written so far in text.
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
            zuz::com::AcarsBody::appendMetaEntry(text, entry->key, entry->value, entry == map->first);
        }
        text += '}';
        return true;
    } catch (...) {
        return false;
    }
}

}  // extern "C"

/*
 * Holds the memory and text helpers behind the exported message functions: copying strings,
 * replacing buffers, keeping a linked list of string pairs, and printing maps and payloads for
 * dumps. Replacing functions make the new copy before freeing the old one and leave the field
 * empty when the copy fails. The map functions walk the entries from map->first through next;
 * mapSet builds maps and entries with AP_HashMapCreate and AP_HashMapCreateEntry, and mapDestroy
 * releases them.
 */
#include "messaging/api/ApInternal.h"

#include "framework/logger/Logger.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace zuz::api {

int apModule() {
    return moduleId("AP");
}

void apLog(int level, const std::string& text) noexcept {
    try {
        ZUZ_LOG(level, apModule(), text);
    } catch (...) {
        // A line that cannot be written must not break the caller.
    }
}

char* duplicateString(const char* text) noexcept {
    if (text == nullptr) {
        return nullptr;
    }
    const std::size_t length = std::strlen(text);
    auto* copy = static_cast<char*>(std::malloc(length + 1));
    if (copy != nullptr) {
        std::memcpy(copy, text, length + 1);
    }
    return copy;
}

void replaceString(char*& field, const char* value) noexcept {
    // Copy first: the new value may point into the old one.
    char* copy = duplicateString(value);
    std::free(field);
    field = copy;
}

void setBuffer(AP_ByteBuffer& buffer, const char* data, std::int64_t length) noexcept {
    char* copy = nullptr;
    std::int32_t size = 0;
    // The limit lies far below the int32_t maximum, so narrowing the size loses nothing. For
    // length 5, six bytes are allocated, byte 5 becomes the terminator and size is 5.
    if (data != nullptr && length > 0 && length <= AP_MAX_BUFFER_SIZE) {
        copy = static_cast<char*>(std::malloc(static_cast<std::size_t>(length) + 1));
        if (copy != nullptr) {
            std::memcpy(copy, data, static_cast<std::size_t>(length));
            copy[length] = '\0';
            size = static_cast<std::int32_t>(length);
        }
    }
    // Freed only now, since data may point into the old buffer. A refused length or a failed
    // malloc arrives here with null and 0, which empties the buffer.
    std::free(buffer.data);
    buffer.data = copy;
    buffer.size = size;
}

void freeBuffer(AP_ByteBuffer& buffer) noexcept {
    std::free(buffer.data);
    buffer.data = nullptr;
    buffer.size = 0;
}

const char* mapGet(const StringHashMap* map, const char* key) noexcept {
    if (map == nullptr || key == nullptr) {
        return nullptr;
    }
    for (const StringHashMapEntry* entry = map->first; entry != nullptr; entry = entry->next) {
        // An entry whose key could not be copied has a null key; it is passed over instead of
        // being handed to strcmp.
        if (entry->key != nullptr && std::strcmp(entry->key, key) == 0) {
            return entry->value;
        }
    }
    return nullptr;
}

void mapSet(StringHashMap*& map, const char* key, const char* value) noexcept {
    if (key == nullptr) {
        return;
    }
    if (map == nullptr) {
        map = AP_HashMapCreate();
        if (map == nullptr) {
            return;
        }
    }
    // link addresses the pointer that would hold a new entry: map->first at the start, then the
    // next of the entry just passed. Appending is thus one assignment, also for an empty map, and
    // if no entry can be created, the null stored there leaves the list as it was.
    StringHashMapEntry** link = &map->first;
    for (StringHashMapEntry* entry = map->first; entry != nullptr; entry = entry->next) {
        if (entry->key != nullptr && std::strcmp(entry->key, key) == 0) {
            replaceString(entry->value, value);
            return;
        }
        link = &entry->next;
    }
    *link = AP_HashMapCreateEntry(key, value);
}

bool mapHasEntries(const StringHashMap* map) noexcept {
    return map != nullptr && map->first != nullptr;
}

// A null map counts as empty and gives true. On false, entries keeps the pairs gathered before the
// incomplete one.
bool mapEntries(const StringHashMap* map, com::AcarsBody::Meta& entries) {
    entries.clear();
    for (const StringHashMapEntry* entry = map == nullptr ? nullptr : map->first; entry != nullptr;
         entry = entry->next) {
        if (entry->key == nullptr || entry->value == nullptr) {
            return false;
        }
        entries.emplace_back(entry->key, entry->value);
    }
    return true;
}

// Clears the caller's pointer through the reference, so a second call finds null and returns.
void mapDestroy(StringHashMap*& map) noexcept {
    if (map == nullptr) {
        return;
    }
    StringHashMapEntry* entry = map->first;
    while (entry != nullptr) {
        // next must be read before its entry is freed.
        StringHashMapEntry* next = entry->next;
        std::free(entry->key);
        std::free(entry->value);
        std::free(entry);
        entry = next;
    }
    std::free(map);
    map = nullptr;
}

// A null map gives empty text, an empty one just the heading; entries without key or value are
// left out.
std::string dumpMap(const StringHashMap* map) {
    if (map == nullptr) {
        return {};
    }
    std::string text = "Headers:";
    for (const StringHashMapEntry* entry = map->first; entry != nullptr; entry = entry->next) {
        if (entry->key != nullptr && entry->value != nullptr) {
            text += entry->key;
            text += '=';
            text += entry->value;
            text += "; ";
        }
    }
    return text;
}

std::string dumpPayload(const AP_ByteBuffer& payload) {
    constexpr unsigned listed = 100;
    std::string text = "payload: ";
    if (payload.data == nullptr) {
        return text + "<NULL>";
    }
    const auto size = static_cast<unsigned>(payload.size);
    char line[96];
    if (size <= listed) {
        std::snprintf(line, sizeof line, "size=%u; ", size);
    } else {
        std::snprintf(line, sizeof line, "large data (size=%u, first %u bytes listed) ", size, listed);
    }
    text += line;
    text += "data=\"";
    const unsigned count = size < listed ? size : listed;
    for (unsigned i = 0; i < count; ++i) {
        // Without the unsigned step, a byte such as 200 could be a negative char and print as a
        // longer hex number; this way it gives C8 in angle brackets.
        const auto byte = static_cast<unsigned char>(payload.data[i]);
        switch (byte) {
        case 2: text += "<STX>"; break;
        case 3: text += "<ETX>"; break;
        case 10: text += "<LF>"; break;
        case 13: text += "<CR>"; break;
        case 32: text += "<space>"; break;
        default:
            if (byte >= 33 && byte <= 126) {
                text += static_cast<char>(byte);
            } else {
                char hex[8];
                std::snprintf(hex, sizeof hex, "<%02X>", byte);
                text += hex;
            }
        }
    }
    text += '"';
    return text;
}

}  // namespace zuz::api

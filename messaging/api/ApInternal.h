#pragma once

#include "messaging/acars/AcarsBody.h"
#include "messaging/api/MessageApi.h"

#include <cstdint>
#include <string>

namespace zuz::api {

/// The log module of the exported message interface and the fragment maker.
int apModule();

/// Logs a line under "AP  " without ever throwing.
void apLog(int level, const std::string& text) noexcept;

/// A malloc copy of `text`, NULL for NULL or when memory is short.
char* duplicateString(const char* text) noexcept;
/// Frees `*field` and stores a copy of `value` (NULL clears).
void replaceString(char*& field, const char* value) noexcept;

/// Frees the buffer and copies `length` bytes when a source is given and the
/// length is within AP_MAX_BUFFER_SIZE; otherwise the buffer is left empty.
void setBuffer(AP_ByteBuffer& buffer, const char* data, std::int64_t length) noexcept;
void freeBuffer(AP_ByteBuffer& buffer) noexcept;

/// The value stored under `key`, NULL when there is none.
const char* mapGet(const StringHashMap* map, const char* key) noexcept;
/// Replaces the value of `key` or appends a new entry; creates the map on the first key.
void mapSet(StringHashMap*& map, const char* key, const char* value) noexcept;
bool mapHasEntries(const StringHashMap* map) noexcept;
/// The entries of the map in its order; false for an entry without key or value.
bool mapEntries(const StringHashMap* map, com::AcarsBody::Meta& entries);
void mapDestroy(StringHashMap*& map) noexcept;

/// The dump of a map and of a payload, as the record dumps print them.
std::string dumpMap(const StringHashMap* map);
std::string dumpPayload(const AP_ByteBuffer& payload);

}  // namespace zuz::api

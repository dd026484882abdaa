/*
 * Formats printf-style text through vsnprintf, which bounds and terminates it; a formatting error
 * leaves an empty text instead of undefined contents.
 */
#include "framework/time/FormatToBuffer.h"

#include <cstdarg>
#include <cstdio>

void formatToBuffer(char* buffer, std::size_t size, const char* format, ...) {
    if (buffer == nullptr || size == 0) {
        return;
    }
    va_list args;
    va_start(args, format);
    const int written = std::vsnprintf(buffer, size, format, args);
    va_end(args);
    if (written < 0) {
        buffer[0] = '\0';
    }
}

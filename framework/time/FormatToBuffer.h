#pragma once

#include <cstddef>

/// printf-style formatting into buffer: at most size - 1 characters and a
/// terminating zero, longer output cut. A null buffer or a size of 0 writes nothing.
void formatToBuffer(char* buffer, std::size_t size, const char* format, ...) __attribute__((format(printf, 3, 4)));

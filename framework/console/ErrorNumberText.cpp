#include "framework/console/ErrorNumberText.h"

#include <cstring>

std::string errorNumberText(int errorNumber) {
    if (errorNumber == 0) {
        return "No error";
    }
    char buffer[128] = {};
    // The GNU form: the message may be a static text rather than the buffer.
    const char* message = strerror_r(errorNumber, buffer, sizeof buffer);
    return message != nullptr ? std::string(message) : std::string("Unknown error");
}

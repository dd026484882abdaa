#pragma once

#include <cstdint>
#include <string>

namespace zuz {

/// Module id: a four-character tag, first character in the lowest byte; 0 is "MAIN".
using ModuleId = std::int32_t;

enum LogLevel : int {
    LOG_EMERGENCY = 0,
    LOG_ALERT = 1,
    LOG_CRITICAL = 2,
    LOG_ERROR = 3,
    LOG_WARN = 4,
    LOG_NOTI = 5,
    LOG_INFO = 6,
    LOG_DEBG = 7,
    LOG_VER1 = 8,
    LOG_VER2 = 9,
    LOG_VER3 = 10,
};

/// Builds a module id from a tag of up to four characters, padding with blanks.
constexpr ModuleId moduleId(const char* tag) {
    std::uint32_t id = 0;
    bool ended = false;
    for (int i = 0; i < 4; ++i) {
        if (!ended && tag[i] == '\0') {
            ended = true;
        }
        const auto c = static_cast<unsigned char>(ended ? ' ' : tag[i]);
        id |= static_cast<std::uint32_t>(c) << (8 * i);
    }
    return static_cast<ModuleId>(id);
}

constexpr ModuleId MODULE_MAIN = 0;

/// A log writer as the logger sees it.
class ILoggerService {
public:
    virtual bool isEnabled(int level, ModuleId module) const = 0;
    virtual void write(int level, ModuleId module, const std::string& text, const std::string& loggerName) = 0;
    virtual ~ILoggerService() = default;
};

}  // namespace zuz

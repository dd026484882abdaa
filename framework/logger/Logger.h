#pragma once

#include "framework/logger/ILoggerService.h"
#include "framework/logger/LogMessageStream.h"

#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace zuz {

/// The process-wide logger: hands each line to the registered writers that take it.
/// It does not own its writers.
class Logger {
public:
    static Logger& getInstance();

    explicit Logger(std::string name);
    virtual ~Logger() = default;
    Logger(const Logger&) = delete;
    Logger& operator=(const Logger&) = delete;

    virtual bool isEnabled(int level, ModuleId module) const;
    virtual void log(int level, ModuleId module, const std::string& text);

    void addWriter(ILoggerService* writer);
    void removeWriter(ILoggerService* writer);

    const std::string& name() const { return mName; }

private:
    using Writers = std::vector<std::pair<ILoggerService*, int>>;

    Writers::iterator findWriter(ILoggerService* writer);

    // Each writer with its use count; a few at most, walked for every line.
    Writers mWriters;
    std::string mName;
    mutable std::recursive_mutex mMutex;
};

}  // namespace zuz

/// Logs a streamed text with a line end appended, composing it only when a writer takes it.
#define ZUZ_LOG(level, module, streamed)                                   \
    do {                                                                   \
        ::zuz::Logger& zuzLogger_ = ::zuz::Logger::getInstance();          \
        if (zuzLogger_.isEnabled((level), (module))) {                     \
            ::zuz::LogMessageStream zuzLogText_;                           \
            zuzLogText_.stream() << streamed;                              \
            zuzLogger_.log((level), (module), zuzLogText_.endLine());      \
        }                                                                  \
    } while (false)

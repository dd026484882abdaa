#pragma once

#include "PeltoCore/PeltoSer/LoggerWriter/LoggerWriter.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>

namespace Gui {

/// The log writer behind the on-screen developer console: keeps formatted lines
/// in a bounded memory cache until the console takes them.
class LoggerGraphicsWriter final : public zuz::LoggerWriter {
public:
    using LineReceiver = std::function<void(const std::string&)>;

    static constexpr std::int32_t DEFAULT_CLEARING_THRESHOLD = 1000;
    static constexpr std::int32_t DEFAULT_CLEARING_STEP = 100;
    static constexpr const char* SHORTENING_NOTICE = "LoggerGraphicsWriter message cache too big - shortening.";

    LoggerGraphicsWriter() = default;
    ~LoggerGraphicsWriter() override = default;

    /// Applies `Format`, `VerbosityLevels`, `clearingThreshold` and `clearingStep`.
    /// A null set changes nothing; a mistyped property raises BaseException.
    void modified(const zuz::ServiceProperties* props);
    void modified(const zuz::ServiceProperties& props) { modified(&props); }

    void write(int level, zuz::ModuleId module, const std::string& text, const std::string& loggerName) override;

    /// Hands every cached line to the receiver, oldest first, one text line at a
    /// time, and empties the cache. The receiver runs without this writer's lock,
    /// so it may log.
    void takeMessages(const LineReceiver& receiver);

    std::size_t cachedEntryCount() const;
    std::int32_t clearingThreshold() const;
    std::int32_t clearingStep() const;

private:
    void shortenCache();

    std::deque<std::string> mCachedLines;
    mutable std::mutex mCacheMutex;
    std::int32_t mClearingThreshold = 0;
    std::int32_t mClearingStep = 0;
};

}  // namespace Gui

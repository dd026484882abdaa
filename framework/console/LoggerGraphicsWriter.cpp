/*
 * Formats log entries into a deque that a mutex guards, and later hands them out line by line.
 * Writers add entries through write, which trims the oldest ones once the configured threshold is
 * exceeded. The consumer empties the deque with takeMessages, and modified may change the limits
 * in between under the same mutex.
 */
#include "framework/console/LoggerGraphicsWriter.h"

#include "PeltoCore/PeltoSer/include/ServiceProperties.h"

#include <algorithm>
#include <sstream>
#include <string_view>

namespace Gui {

void LoggerGraphicsWriter::modified(const zuz::ServiceProperties* props) {
    if (props == nullptr) {
        return;
    }
    setProps(*props);
    // Both values are read before either is stored, so a property that throws leaves the two
    // limits as they were.
    const std::int32_t threshold = zuz::getProperty<int>(*props, "clearingThreshold", DEFAULT_CLEARING_THRESHOLD);
    const std::int32_t step = zuz::getProperty<int>(*props, "clearingStep", DEFAULT_CLEARING_STEP);
    std::lock_guard lock(mCacheMutex);
    mClearingThreshold = threshold;
    mClearingStep = step;
}

void LoggerGraphicsWriter::write(int level, zuz::ModuleId module, const std::string& text,
                                 const std::string& loggerName) {
    // Formatting happens before the lock is taken, which keeps other threads from waiting on it.
    std::ostringstream line;
    formatLine(line, level, module, text, loggerName);
    std::lock_guard lock(mCacheMutex);
    mCachedLines.push_back(std::move(line).str());
    shortenCache();
}

// The caller must hold mCacheMutex; it is not recursive, so locking again here would deadlock.
void LoggerGraphicsWriter::shortenCache() {
    if (static_cast<std::int64_t>(mCachedLines.size()) <= mClearingThreshold) {
        return;
    }
    // A configured step may exceed what is cached (or be negative): remove at most everything.
    const auto removable = static_cast<std::int64_t>(mCachedLines.size());
    // With threshold 1000 and step 100, the 1001st entry causes 100 to be erased and the notice
    // added, leaving 902.
    const auto count = std::clamp<std::int64_t>(mClearingStep, 0, removable);
    mCachedLines.erase(mCachedLines.begin(), mCachedLines.begin() + count);
    mCachedLines.emplace_back(SHORTENING_NOTICE);
}

void LoggerGraphicsWriter::takeMessages(const LineReceiver& receiver) {
    std::deque<std::string> taken;
    {
        std::lock_guard lock(mCacheMutex);
        taken.swap(mCachedLines);
    }
    for (const std::string& entry : taken) {
        // An entry "a\r\n\nb" arrives as "a", "" and "b". A final line end adds no empty line, and
        // an empty entry delivers nothing.
        std::string_view rest(entry);
        while (!rest.empty()) {
            const std::size_t end = rest.find('\n');
            std::string_view piece = rest.substr(0, end);
            if (!piece.empty() && piece.back() == '\r') {
                piece.remove_suffix(1);
            }
            receiver(std::string(piece));
            if (end == std::string_view::npos) {
                break;
            }
            rest.remove_prefix(end + 1);
        }
    }
}

std::size_t LoggerGraphicsWriter::cachedEntryCount() const {
    std::lock_guard lock(mCacheMutex);
    return mCachedLines.size();
}

std::int32_t LoggerGraphicsWriter::clearingThreshold() const {
    std::lock_guard lock(mCacheMutex);
    return mClearingThreshold;
}

std::int32_t LoggerGraphicsWriter::clearingStep() const {
    std::lock_guard lock(mCacheMutex);
    return mClearingStep;
}

}  // namespace Gui

#include "framework/logger/Logger.h"

#include <algorithm>

namespace zuz {

Logger& Logger::getInstance() {
    static Logger instance("DAVI");
    return instance;
}

Logger::Logger(std::string name) : mName(std::move(name)) {}

Logger::Writers::iterator Logger::findWriter(ILoggerService* writer) {
    return std::find_if(mWriters.begin(), mWriters.end(),
                        [writer](const auto& entry) { return entry.first == writer; });
}

bool Logger::isEnabled(int level, ModuleId module) const {
    std::lock_guard lock(mMutex);
    for (const auto& [writer, count] : mWriters) {
        if (writer->isEnabled(level, module)) {
            return true;
        }
    }
    return false;
}

void Logger::log(int level, ModuleId module, const std::string& text) {
    std::lock_guard lock(mMutex);
    // By index: a writer may add or remove writers while it writes (the mutex lets its thread in
    // again), which would leave an iterator dangling. One added then takes the lines after this.
    const std::size_t count = mWriters.size();
    for (std::size_t i = 0; i < count && i < mWriters.size(); ++i) {
        ILoggerService* const writer = mWriters[i].first;
        if (writer->isEnabled(level, module)) {
            writer->write(level, module, text, mName);
        }
    }
}

void Logger::addWriter(ILoggerService* writer) {
    std::lock_guard lock(mMutex);
    const auto it = findWriter(writer);
    if (it != mWriters.end()) {
        ++it->second;
    } else {
        mWriters.emplace_back(writer, 1);
    }
}

void Logger::removeWriter(ILoggerService* writer) {
    std::lock_guard lock(mMutex);
    const auto it = findWriter(writer);
    if (it != mWriters.end() && --it->second < 1) {
        mWriters.erase(it);
    }
}

}  // namespace zuz

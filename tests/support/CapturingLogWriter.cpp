/*
 * Collects log lines in memory, from construction, which registers the object with the logger,
 * until destruction, which removes it. The mutex lets a test read the lines while other threads
 * log.
 */
#include "tests/support/CapturingLogWriter.h"

#include "framework/logger/Logger.h"

namespace kivtest {

CapturingLogWriter::CapturingLogWriter(int maxLevel) : mMaxLevel(maxLevel) {
    zuz::Logger::getInstance().addWriter(this);
}

CapturingLogWriter::~CapturingLogWriter() {
    zuz::Logger::getInstance().removeWriter(this);
}

bool CapturingLogWriter::isEnabled(int level, zuz::ModuleId) const {
    return level <= mMaxLevel;
}

void CapturingLogWriter::write(int level, zuz::ModuleId module, const std::string& text, const std::string&) {
    std::lock_guard lock(mMutex);
    mLines.push_back({level, module, text});
}

std::vector<CapturingLogWriter::Line> CapturingLogWriter::lines() const {
    std::lock_guard lock(mMutex);
    return mLines;
}

std::string CapturingLogWriter::all() const {
    std::lock_guard lock(mMutex);
    std::string text;
    for (const auto& line : mLines) {
        text += line.text;
    }
    return text;
}

bool CapturingLogWriter::contains(const std::string& fragment) const {
    // Takes no lock here, because all() locks the same non-recursive mutex. The texts are joined
    // without separators, so "bc" is found in the lines "ab" and "cd".
    return all().find(fragment) != std::string::npos;
}

void CapturingLogWriter::clear() {
    std::lock_guard lock(mMutex);
    mLines.clear();
}

}  // namespace kivtest

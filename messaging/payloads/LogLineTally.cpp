/*
 * Merges repeated log lines by level and text, so `add` writes nothing itself and the held lines
 * reach the log only when `log` is called.
 */
#include "messaging/payloads/LogLineTally.h"

#include "framework/logger/Logger.h"
#include "messaging/payloads/JsonMembers.h"

#include <algorithm>

namespace zuz::com {

void LogLineTally::add(int level, const std::string& text) {
    // A linear search, cheap as long as the distinct lines stay few.
    const auto held = std::find_if(mLines.begin(), mLines.end(),
                                   [&](const Line& line) { return line.level == level && line.text == text; });
    if (held != mLines.end()) {
        ++held->count;
    } else {
        mLines.push_back(Line{level, text, 1});
    }
}

void LogLineTally::log() {
    for (const Line& line : mLines) {
        if (line.count == 1) {
            ZUZ_LOG(line.level, kDataModule, line.text);
        } else {
            ZUZ_LOG(line.level, kDataModule, line.text << " (" << line.count << " times)");
        }
    }
    // Emptied so that a second call repeats nothing.
    mLines.clear();
}

}  // namespace zuz::com

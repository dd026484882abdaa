#pragma once

// Texts the payload tests build replies from, and the log lines they read back.

#include "messaging/payloads/JsonMembers.h"
#include "tests/support/CapturingLogWriter.h"

#include <cstddef>
#include <string>
#include <vector>

namespace zuz::com::payloadtest {

/// count copies of element, separated by commas: the inside of a JSON array.
inline std::string repeated(std::size_t count, const std::string& element) {
    std::string text;
    text.reserve(count * (element.size() + 1));
    for (std::size_t i = 0; i < count; ++i) {
        if (i > 0) text += ',';
        text += element;
    }
    return text;
}

/// The texts of the lines the payload decoders logged.
inline std::vector<std::string> dataLines(const kivtest::CapturingLogWriter& log) {
    std::vector<std::string> texts;
    for (const auto& line : log.lines()) {
        if (line.module == kDataModule) texts.push_back(line.text);
    }
    return texts;
}

}  // namespace zuz::com::payloadtest

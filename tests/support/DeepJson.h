#pragma once

#include <cstddef>
#include <string>

// Hostile JSON nesting for the tests of the readers that must survive it.
namespace kivtest {

/// `piece`, `times` times over.
inline std::string repeatedText(const std::string& piece, std::size_t times) {
    std::string text;
    text.reserve(piece.size() * times);
    for (std::size_t i = 0; i < times; ++i) {
        text += piece;
    }
    return text;
}

/// Valid JSON `depth` objects deep: each the one member "a" of the one around it, the innermost holding 1.
inline std::string nestedJsonObjects(std::size_t depth) {
    return repeatedText("{\"a\":", depth) + "1" + std::string(depth, '}');
}

}  // namespace kivtest

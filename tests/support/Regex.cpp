/*
 * Compiles an expression once in the constructor and runs whole-text or partial matches with it.
 * The standard regex type stays inside Compiled, so that users of the header do not include it.
 */
#include "tests/support/Regex.h"

#include <regex>

namespace kivtest {

struct Regex::Compiled {
    std::regex expression;
};

Regex::Regex(const std::string& expression)
    : mCompiled(std::make_unique<const Compiled>(Compiled{std::regex(expression)})) {}

// Defined here because the unique_ptr needs the complete Compiled to delete it.
Regex::~Regex() = default;

bool Regex::matches(const std::string& text) const {
    return std::regex_match(text, mCompiled->expression);
}

bool Regex::foundIn(const std::string& text) const {
    return std::regex_search(text, mCompiled->expression);
}

std::optional<std::vector<std::string>> Regex::groups(const std::string& text) const {
    std::smatch match;
    if (!std::regex_match(text, match, mCompiled->expression)) {
        return std::nullopt;
    }
    std::vector<std::string> found;
    // A group that took no part gives an empty string, so positions stay fixed: (a)|(b) on "b"
    // gives "b", "", "b".
    for (const auto& group : match) {
        found.push_back(group.str());
    }
    return found;
}

std::vector<std::string> Regex::allOf(const std::string& text, std::size_t group) const {
    std::vector<std::string> found;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), mCompiled->expression); it != std::sregex_iterator();
         ++it) {
        found.push_back((*it)[group].str());
    }
    return found;
}

}  // namespace kivtest

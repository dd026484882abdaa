#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kivtest {

/// An ECMAScript regular expression for checking texts in tests. Its matching
/// is compiled once, here in the support library: instantiating <regex> in a
/// test file costs that file several seconds of every cold build.
class Regex {
public:
    /// Throws std::regex_error for an expression that is not valid.
    explicit Regex(const std::string& expression);
    ~Regex();
    Regex(const Regex&) = delete;
    Regex& operator=(const Regex&) = delete;

    /// Whether the whole text matches.
    bool matches(const std::string& text) const;
    /// Whether some part of the text matches.
    bool foundIn(const std::string& text) const;
    /// The groups of a whole-text match, the whole text first; nothing when the text does not match.
    std::optional<std::vector<std::string>> groups(const std::string& text) const;
    /// The given group of every match in the text, in order.
    std::vector<std::string> allOf(const std::string& text, std::size_t group) const;

private:
    struct Compiled;
    std::unique_ptr<const Compiled> mCompiled;
};

}  // namespace kivtest

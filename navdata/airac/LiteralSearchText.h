#pragma once

#include <optional>
#include <string>
#include <vector>

namespace sql {
class ISqlStatement;
}

namespace nav {

/// The texts a search binds for what a user typed. The user's text is literal: no character of
/// it is a wildcard, and only the letter case of ASCII letters is ignored, as LIKE ignored it.

/// ASCII letters in lower case, every other byte unchanged: the folding of NOCASE and lower().
std::string asciiLower(std::string text);

/// The end of the byte-wise range of the texts that begin with a prefix: the first text after
/// all of them. None when every text from the prefix on begins with it.
std::optional<std::string> prefixEnd(const std::string& prefix);

/// Bounds of the texts that begin with a prefix in the NOCASE collation: low <= text < high.
struct CaseFreePrefixRange {
    std::string low;
    std::optional<std::string> high;
};
CaseFreePrefixRange caseFreePrefixRange(const std::string& prefix);

/// Binds a range to "<name>_low" and "<name>_high"; an open end as a blob, after every text.
void bindRange(sql::ISqlStatement& statement, const std::string& name, const std::string& low,
               const std::optional<std::string>& high);

/// Every spelling of a text in upper and lower case ASCII letters, in byte order.
std::vector<std::string> asciiCaseVariants(const std::string& text);

/// A full-text query that matches the text as one literal phrase.
std::string fullTextPhrase(const std::string& text);

/// Whether a trigram index finds every text containing this one: well-formed UTF-8 of at least
/// three characters and no zero byte. Other texts are searched by scanning.
bool trigramSearchable(const std::string& text);

}  // namespace nav

#pragma once

#include <cstddef>
#include <string>

// Scanning helpers of ICAO flight-plan texts. Every position may lie anywhere up to the
// length of the text; none of them reads past its end.
namespace zuz::fplparser::icaotext {

/// Space, tab, carriage return or line feed.
bool isSpace(char c);
bool isSpaceOrDash(char c);
bool isDigit(char c);
/// The first white-space character or dash at or after the position, or the length.
std::size_t tokenEnd(const std::string& text, std::size_t pos);
/// The first dash at or after the position, or the length.
std::size_t nextDash(const std::string& text, std::size_t pos);
/// The first character at or after the position that is not white space, or the length.
std::size_t skipSpace(const std::string& text, std::size_t pos);
/// True when the text holds the word at the position.
bool holdsAt(const std::string& text, std::size_t pos, const char* word);

}  // namespace zuz::fplparser::icaotext

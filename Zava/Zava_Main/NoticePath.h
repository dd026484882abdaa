#pragma once

#include <cstddef>
#include <string>

/// Characters of a path on one line of a pop-up.
inline constexpr std::size_t kNoticePathLineLength = 48;

/// A path as a pop-up shows it: on lines of at most `length` characters, each broken
/// before a "/" where it can be, so that no line runs off the pop-up.
std::string wrappedNoticePath(const std::string& path, std::size_t length = kNoticePathLineLength);

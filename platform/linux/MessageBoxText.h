#pragma once

#include <cstddef>
#include <string>

namespace kivplatform {

/// The widest line of a message box, in characters: the system's message box is as wide as
/// its longest line and never wraps, so a longer line runs off the smallest screen (1280
/// pixels) and is cut.
constexpr std::size_t kMessageBoxColumns = 72;

/// The text with every line longer than `columns` broken between words; a word longer than
/// a line (a file's path) is broken after a '/' where it can be, else at the limit. Line
/// breaks of the text stay, and no character other than a blank at a break is lost.
std::string wrapForMessageBox(const std::string& text, std::size_t columns = kMessageBoxColumns);

}  // namespace kivplatform

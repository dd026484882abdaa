#pragma once

#include <cstddef>
#include <string>

/// Outside text made safe for one log line: at most maxBytes of it, with every
/// byte outside the printable ASCII range and the backslash written as an escape
/// ("\n", "\t", "\\", "\xHH"), and " ... (N bytes)" added when it was cut.
std::string printableExcerpt(const std::string& text, std::size_t maxBytes = 200);

#pragma once

#include <string>
#include <string_view>

// The toolkit's text is single-byte Latin-1; the system's clipboard and text
// input hand UTF-8. These two convert at that border.

/// Characters beyond Latin-1 become "?"; invalid or cut sequences are dropped,
/// so the result is never longer than the input.
std::string utf8ToLatin1(std::string_view utf8);

std::string latin1ToUtf8(std::string_view latin1);

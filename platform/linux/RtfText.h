#pragma once

#include <string>
#include <string_view>

namespace kivplatform {

/// The plain Latin-1 text of an RTF document, for a read-only text view:
/// "\par" and "\line" become line breaks, "\tab" a tab, "\'hh" the Latin-1
/// character hh, "\\", "\{" and "\}" the character itself; other control words
/// and symbols, braces, raw line ends, "{\*...}" groups and the font, colour,
/// style and information tables are dropped. Never longer than the input.
std::string rtfToPlainText(std::string_view rtf);

}  // namespace kivplatform

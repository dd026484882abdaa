#pragma once

#include <string>
#include <string_view>

namespace Gui {

/// The report without the blanks, tabs, line and page breaks and start-of-text
/// (0x02) characters at either end that the uplinked reports carry.
std::string trimReport(std::string_view text);

}  // namespace Gui

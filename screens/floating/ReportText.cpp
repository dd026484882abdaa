/*
 * Strips padding characters from both ends of a report and keeps those inside it; a text of
 * nothing but padding becomes empty.
 */
#include "screens/floating/ReportText.h"

namespace Gui {

std::string trimReport(std::string_view text) {
    constexpr std::string_view padding{" \t\n\r\f\v\x02"};
    const std::size_t first = text.find_first_not_of(padding);
    if (first == std::string_view::npos) {
        return {};
    }
    const std::size_t last = text.find_last_not_of(padding);
    return std::string(text.substr(first, last - first + 1));
}

}  // namespace Gui

#pragma once

#include <string>

namespace Gui {

/// Why the flight-plan parser refused a plan, in lines short enough for the error notice:
/// what is wrong, naming the element it stopped at. code: the parser's error code; element:
/// the text of the element at the error position (may be empty).
std::string fplnErrorReason(int code, const std::string& element);

/// The element of the text that starts at the position: up to the next white space or dash.
std::string elementAt(const std::string& text, int position);

}  // namespace Gui

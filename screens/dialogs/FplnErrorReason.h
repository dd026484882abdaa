#pragma once

#include <string>

namespace Gui {

/// Why the flight-plan parser refused a plan, in lines short enough for the error notice:
/// what is wrong, naming the element it stopped at. code: the parser's error code; element:
/// the text of the element at the error position (may be empty).
std::string fplnErrorReason(int code, const std::string& element);

/// Why the parser refused a whole message, refused at the position: as `fplnErrorReason` for
/// the element there, but a message that ends with its departure item says that the route
/// and the destination are missing, which is what the user has to add.
std::string fplnMessageErrorReason(int code, const std::string& text, int position);

/// The element of the text that starts at the position: up to the next white space or dash.
std::string elementAt(const std::string& text, int position);

}  // namespace Gui

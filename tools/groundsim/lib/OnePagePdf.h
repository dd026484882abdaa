#pragma once

#include <string>

namespace groundsim {

/// A PDF of one A4 page showing one line of text in Helvetica: whole, with its cross-reference
/// table, so that a viewer opens it without repairing it.
std::string onePagePdf(const std::string& line);

}  // namespace groundsim

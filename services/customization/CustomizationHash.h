#pragma once

#include <string>

namespace zuz {

/// One-at-a-time hash of a customization document as unsigned decimal text. Blanks,
/// tabs, line ends and backspaces are skipped so that a re-indented document keeps
/// its hash; the ground service compares it to answer "nothing newer" cheaply.
std::string customizationHash(const std::string& text);

}  // namespace zuz

#pragma once

#include <cstddef>
#include <string>

namespace Gui {

/// Texts from the ground service as the text window shows them: capped, without
/// trailing whitespace and without level bands (".SFC-FL100", ".FL100-FL240").
/// Linear scans only, so that no text can hold up the GUI thread.
class TextProductCleaner {
public:
    static constexpr std::size_t MAX_TEXT_BYTES = 64 * 1024;

    static std::string clean(const std::string& text);
};

}  // namespace Gui

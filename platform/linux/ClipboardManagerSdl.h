#pragma once

#include "Zava/Zava_Main/interfaces/IClipboardManager.h"

#include <cstddef>
#include <string>

namespace kivplatform {

/// The system clipboard's plain text through SDL, converted between the
/// system's UTF-8 and the toolkit's Latin-1. GUI thread only; SDL's video
/// subsystem must be up. Any failure reads as an empty text or leaves the
/// clipboard as it was.
class ClipboardManagerSdl final : public IClipboardManager {
public:
    /// Pasted text is outside input: longer text is cut to this many bytes.
    static constexpr std::size_t MAX_PASTE_BYTES = 64 * 1024;

    std::string getText() override;
    void setText(const std::string& text) override;

    /// Cuts to the limit and drops control characters (C0, DEL and C1) other
    /// than tab and line breaks.
    static std::string sanitizePasted(std::string latin1);
};

}  // namespace kivplatform

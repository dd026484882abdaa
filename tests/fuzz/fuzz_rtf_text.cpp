// Reads arbitrary bytes as the agreement's RTF text. Nothing may crash or
// hang, and the plain text is never longer than its input.
#include "platform/linux/RtfText.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view rtf(reinterpret_cast<const char*>(data), size);
    if (kivplatform::rtfToPlainText(rtf).size() > size) {
        __builtin_trap();
    }
    return 0;
}

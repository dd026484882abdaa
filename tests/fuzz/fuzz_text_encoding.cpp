// Reads arbitrary bytes as UTF-8 from the system's clipboard or text input.
// Nothing may crash, the Latin-1 result is never longer than its input, and
// it survives the way back to UTF-8 unchanged.
#include "Zava/Zava_Main/interfaces/TextEncoding.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::string latin1 = utf8ToLatin1(text);
    if (latin1.size() > size || utf8ToLatin1(latin1ToUtf8(latin1)) != latin1) {
        __builtin_trap();
    }
    return 0;
}

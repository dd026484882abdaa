// Reads arbitrary texts as PIREP records: a record may throw, nothing may crash or hang.
#include "weather/text/PirepDecoder.h"

#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    TextProductInfo info;
    try {
        PirepDecoder().processPirepString(text, info);
    } catch (const std::exception&) {
    }
    return 0;
}

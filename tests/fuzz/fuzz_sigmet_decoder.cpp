// Reads arbitrary texts as SIGMETs, kept whatever their validity so that every part of
// the decoder runs: it answers true or false, nothing may throw, crash or hang.
#include "weather/text/SigmetDecoder.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    SigmetDecoder decoder;
    decoder.setKeepExpired(true);
    TextProductInfo info;
    decoder.processSigmetString(text, info);
    SigmetDecoder::startsWithTimestamp(text);
    return 0;
}

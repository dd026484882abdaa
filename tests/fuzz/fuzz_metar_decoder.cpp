// Reads arbitrary texts as airport-weather records of every kind, the way the airport
// weather product does: a record may throw a standard exception, nothing else may
// escape, crash or hang.
#include "weather/text/MetarDecoder.h"

#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const MetarDecoder decoder;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('#', start);
        if (end == std::string::npos) {
            end = text.size();
        }
        const std::string piece = text.substr(start, end - start);
        if (piece.size() > 16) {
            for (int kind = 0; kind <= 3; ++kind) {
                MetarReport report;
                report.reportText = piece.substr(11);
                try {
                    decoder.decode(piece, kind, report);
                } catch (const std::exception&) {
                }
            }
        }
        start = end + 1;
    }
    return 0;
}

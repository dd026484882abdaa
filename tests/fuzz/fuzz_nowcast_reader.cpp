// Reads arbitrary bytes as a nowcast file, as a polygon text and as a ConRad tile's aircraft
// report: type checks, number conversion and the polygon reader must neither crash nor hang,
// whatever the file holds.
#include "weather/convective/NowcastReader.h"
#include "weather/convective/RadarArpts.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<NowcastAnalysis> analyses;
    std::string error;
    readNowcastAnalyses(text, analyses, error);
    for (const NowcastAnalysis& analysis : analyses) {
        for (const NowcastForecast& forecast : analysis.forecasts) {
            for (const NowcastPolygon& polygon : forecast.cbObjects) {
                if (polygon.vertices.empty()) {
                    __builtin_trap();  // a cell is kept only with an outline
                }
            }
        }
    }
    parseWktPolygon(text);
    parseNowcastTime(text);
    nowcastTopFromKilometres(text);
    TextProductInfo aircraft;
    RadarArpts::parseAircraft(text, aircraft);
    return 0;
}

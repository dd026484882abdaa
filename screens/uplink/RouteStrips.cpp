/*
 * Projects a route's points linearly onto the picture and splits the line wherever two neighbours
 * lie at least half the width apart.
 */
#include "screens/uplink/RouteStrips.h"

#include <cmath>

namespace Gui {

std::vector<std::vector<float>> routeStrips(const Route& route, float width, float height) {
    std::vector<std::vector<float>> strips;
    if (route.empty()) {
        return strips;
    }
    const auto toX = [width](float longitude) {
        // The shift of width / 60 equals 6 degrees. At width 360, longitude 170 lands on 356 and
        // -170 on 16, while 180 gives 366 and wraps to 6.
        const float x = (longitude + 180.0f) / 360.0f * width + width / 60.0f;
        return x > width ? x - width : x;
    };
    const auto toY = [height](float latitude) { return (latitude + 90.0f) / 180.0f * height - height; };
    const float halfWidth = static_cast<float>(static_cast<int>(width) / 2);

    std::vector<float> strip;
    float x1 = toX(route.front().first);
    float y1 = toY(route.front().second);
    for (std::size_t k = 1; k < route.size(); ++k) {
        const float x2 = toX(route[k].first);
        const float y2 = toY(route[k].second);
        strip.push_back(x1);
        strip.push_back(y1);
        if (std::abs(x2 - x1) >= halfWidth) {
            // The shorter way round: through the left edge when heading west, the right one when heading east.
            const bool westward = x2 > x1;
            // Share of the segment that lies before the edge. From x 356 to 16 at width 360 it is
            // 4 / (4 + 16) = 0.2, so the cut lies a fifth of the way from y1 to y2.
            const float fraction = westward ? x1 / (width - x2 + x1) : (width - x1) / (width - x1 + x2);
            const float edge = westward ? 0.0f : width;
            const float crossing = y1 + (y2 - y1) * fraction;
            strip.push_back(edge);
            strip.push_back(crossing);
            strips.push_back(std::move(strip));
            strip = {width - edge, crossing};
        }
        x1 = x2;
        y1 = y2;
    }
    strip.push_back(x1);
    strip.push_back(y1);
    strips.push_back(std::move(strip));
    return strips;
}

}  // namespace Gui

/*
 * Logs each draw and keeps its arguments, then paints the test's box if one is set.
 */
#include "tests/Zava/Map/support/RecordingLayer.h"

#include "Zava/Graphics/Drawer/GlState.h"
#include "Zava/Graphics/Drawer/PlainColorShader.h"

#include <array>

namespace kivtest {

void RecordingLayer::draw(const LatLonBox& visible, const MapViewport& viewport) {
    record("draw");
    lastVisible = visible;
    lastViewport = viewport;
    // Checked after the recording, so a test without a box or GL state still sees the call and its
    // view.
    if (!fillBox || glState == nullptr) {
        return;
    }
    const LatLonBox& box = *fillBox;
    // Longitude and latitude pairs, counter-clockwise from the south-west corner.
    const std::array<float, 8> corners = {static_cast<float>(box.west), static_cast<float>(box.south),
                                          static_cast<float>(box.east), static_cast<float>(box.south),
                                          static_cast<float>(box.east), static_cast<float>(box.north),
                                          static_cast<float>(box.west), static_cast<float>(box.north)};
    glState->usePlainColorShader();
    glState->getPlainColorShader()->drawQuad(corners.data(), fillColor.data());
}

}  // namespace kivtest

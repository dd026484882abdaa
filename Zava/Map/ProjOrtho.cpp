/*
 * Turns a view size and a span in degrees into an orthographic projection, and the map centre into
 * a model-view translation, and writes both into the shared GL state.
 */
#include "Zava/Map/ProjOrtho.h"

#include "Zava/Graphics/Drawer/GlState.h"
#include "Zava/Graphics/Drawer/Matrix4.h"

void ProjOrtho::apply(int width, int height, double degreesAcross) const {
    const double high = degreesHigh(width, height, degreesAcross);
    Matrix4 projection(0.0f);
    projection[0] = static_cast<float>(2.0 / degreesAcross);
    projection[5] = static_cast<float>(2.0 / high);
    projection[10] = -1.0f;
    projection[15] = 1.0f;
    glState->setProjectionMatrix(projection);
    glState->setModelViewMatrix(
        Matrix4::translation(static_cast<float>(-mCenter.longitude), static_cast<float>(-mCenter.latitude), -1.0f));
}

double ProjOrtho::degreesHigh(int width, int height, double degreesAcross) {
    // A real ratio: whole-number division would squeeze a 1280 x 800 view to a square one.
    if (width <= 0 || height <= 0) {
        return degreesAcross;
    }
    // 1280 x 800 at 16 degrees across gives 16 / 1.6 = 10 degrees high, so apply scales x by 0.125
    // and y by 0.2.
    return degreesAcross / (static_cast<double>(width) / static_cast<double>(height));
}

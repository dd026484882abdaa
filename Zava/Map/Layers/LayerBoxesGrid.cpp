#include "Zava/Map/Layers/LayerBoxesGrid.h"

#include "Zava/Graphics/Drawer/GlState.h"
#include "Zava/Graphics/Drawer/Matrix4.h"
#include "Zava/Graphics/Drawer/PlainColorShader.h"
#include "Zava/Map/Declutter/DeclutterIndex.h"

LayerBoxesGrid::LayerBoxesGrid(std::string name, const Color& color, DeclutterIndex& index)
    : Layer(std::move(name)), mColor(color), mIndex(index) {
    mIndex.registerDebugGrid(DeclutterDebugGrid{false, &mVertices}, getName());
}

LayerBoxesGrid::~LayerBoxesGrid() {
    // The index keeps only a pointer to the vertices; it must not fill them after the layer is gone.
    mIndex.registerDebugGrid(DeclutterDebugGrid{}, getName());
}

void LayerBoxesGrid::setVisible(bool visible) {
    Layer::setVisible(visible);
    mIndex.setDebugGridEnabled(getName(), visible);
}

void LayerBoxesGrid::draw(const LatLonBox&, const MapViewport&) {
    if (!isVisible() || mVertices.empty()) {
        return;
    }
    glState->usePlainColorShader();
    // The world copies either side, so boxes show across the antimeridian.
    for (const float shift : {0.0f, -360.0f, 360.0f}) {
        drawShifted(shift);
    }
}

void LayerBoxesGrid::drawShifted(float longitudeShift) {
    PlainColorShader& shader = *glState->getPlainColorShader();
    if (longitudeShift == 0.0f) {
        shader.drawLines(mVertices.data(), static_cast<int>(mVertices.size()), mColor.data());
        return;
    }
    Matrix4 shifted = glState->getModelViewMatrix();
    shifted.translate(longitudeShift, 0.0f, 0.0f);
    glState->pushModelViewMatrix(shifted);
    shader.drawLines(mVertices.data(), static_cast<int>(mVertices.size()), mColor.data());
    glState->popModelViewMatrix();
}

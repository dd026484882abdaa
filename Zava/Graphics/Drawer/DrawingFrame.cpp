/*
 * Ties GlShapes batching to an object's lifetime, so leaving the scope early still ends it.
 */
#include "Zava/Graphics/Drawer/DrawingFrame.h"

#include "Zava/Graphics/Drawer/GlShapes.h"

DrawingFrame::DrawingFrame() {
    GlShapes::beginBatching();
}

DrawingFrame::~DrawingFrame() {
    GlShapes::endBatching();
}

void DrawingFrame::flush() {
    GlShapes::flushPendingQuads();
}

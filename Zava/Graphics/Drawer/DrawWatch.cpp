/*
 * Passes noted draws to the one registered watcher; with none set, a note costs a null check.
 */
#include "Zava/Graphics/Drawer/DrawWatch.h"

namespace {

DrawWatch::Watcher* drawWatcher = nullptr;

}  // namespace

void DrawWatch::set(Watcher* watcher) {
    drawWatcher = watcher;
}

void DrawWatch::noteDraw(unsigned int mode, int vertexCount, int framebuffer) {
    if (drawWatcher != nullptr) {
        drawWatcher->beforeDraw(mode, vertexCount, framebuffer);
    }
}

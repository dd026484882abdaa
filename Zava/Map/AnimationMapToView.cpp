/*
 * Builds a change of view from a zoom out, a zoom in and a move of the centre, and steps them as
 * one animation that reports its end once.
 */
#include "Zava/Map/AnimationMapToView.h"

#include "Zava/Map/AnimationMapMove.h"
#include "Zava/Map/AnimationMapZoom.h"
#include "Zava/Map/Base/AnimationQueue.h"
#include "Zava/Map/MapManager.h"

#include <memory>

namespace {

constexpr double ZOOM_OUT_LEVELS = 2.0;
// The two zooms take 2 x 0.25 = 0.5 s, as long as the move; changing one duration alone breaks
// that match.
constexpr double ZOOM_SECONDS = 0.25;
constexpr double MOVE_SECONDS = 0.5;

std::unique_ptr<AnimationMapZoom> easedZoom(double from, double to, ApplicationDelegate& controller) {
    auto zoom = std::make_unique<AnimationMapZoom>(from, to, controller);
    zoom->setDuration(ZOOM_SECONDS);
    zoom->setEasing(AnimationDuration::EASING_OUT);
    return zoom;
}

}  // namespace

// Zoom and centre are read here, not at the first step, and AnimationMapMove copies the centre, so
// later map changes do not alter the starting point.
AnimationMapToView::AnimationMapToView(const LatLon& centre, double zoom, MapManager& map,
                                       ApplicationDelegate& controller) {
    const double current = MapManager::getZoom();
    const double intermediate = intermediateZoom(current);
    auto zooms = std::make_unique<AnimationQueue>();
    zooms->add(easedZoom(current, intermediate, controller));
    zooms->add(easedZoom(intermediate, zoom, controller));
    auto move = std::make_unique<AnimationMapMove>(MapManager::getCenterRef(), centre, map);
    move->setDuration(MOVE_SECONDS);
    mParts.add(std::move(zooms));
    mParts.add(std::move(move));
}

// A start of 5 dips to 3, while 1.5 gives 0, since the dip stops at zoom 0.
double AnimationMapToView::intermediateZoom(double startZoom) {
    return startZoom > ZOOM_OUT_LEVELS ? startZoom - ZOOM_OUT_LEVELS : 0.0;
}

bool AnimationMapToView::step(double seconds) {
    // Only the step that ends the move tells that it ended.
    if (!mParts.isRunning()) {
        return false;
    }
    const bool running = mParts.step(seconds);
    if (!running) {
        notifyFinished();
    }
    return running;
}

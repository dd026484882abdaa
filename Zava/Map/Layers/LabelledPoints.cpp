/*
 * Keeps points and their labels in parallel vectors, where one index names an item in both. The
 * client made here hands out pointers to the output vectors, and a declutter pass fills them with
 * the indexes of visible and labelled items and the label offsets. After a pass or a view move,
 * placeLabels has to run before labels are drawn or hit, because a label stores its screen
 * position while symbol positions are projected at each call.
 */
#include "Zava/Map/Layers/LabelledPoints.h"

#include "Zava/Graphics/Drawer/LabelBatch.h"
#include "Zava/Graphics/Drawer/Symbols/GuiColors.h"
#include "Zava/Graphics/Drawer/TextRenderer.h"
#include "Zava/Map/MapManager.h"
#include "flightplan/geodesy/LatLon.h"

// The outputs go too, since their indexes would point past the emptied items. The vectors
// themselves remain, so a client's pointers to them still hold.
void LabelledPoints::clear() {
    mPositions.clear();
    mLabels.clear();
    mVisible.clear();
    mLabelled.clear();
    mOffsets.clear();
}

void LabelledPoints::reserve(std::size_t count) {
    mPositions.reserve(count);
    mLabels.reserve(count);
}

void LabelledPoints::add(const LatLon& position, const std::string& text, BitmapFont* font) {
    // A stored pair is (latitude, longitude), but screenPosition returns the same type as (x, y).
    mPositions.emplace_back(position.latitude, position.longitude);
    mLabels.emplace_back(0.0, 0.0, text, font, GuiColors::dlsText);
}

LatLon LabelledPoints::position(int item) const {
    const Pixel& p = mPositions[static_cast<std::size_t>(item)];
    return LatLon(p.first, p.second);
}

LabelledPoints::Pixel LabelledPoints::screenPosition(int item) const {
    const Pixel& p = mPositions[static_cast<std::size_t>(item)];
    Pixel screen;
    MapManager::latLonToScreen(p.first, p.second, screen.first, screen.second);
    return screen;
}

void LabelledPoints::appendVisibleScreenPositions(std::vector<Pixel>& out) const {
    for (const int item : mVisible) {
        out.push_back(screenPosition(item));
    }
}

void LabelledPoints::placeLabels() {
    // Offset k belongs to labelled item k; the shorter length keeps both reads in range if the
    // sizes differ.
    const std::size_t count = std::min(mLabelled.size(), mOffsets.size());
    for (std::size_t k = 0; k < count; ++k) {
        const int item = mLabelled[k];
        const Pixel screen = screenPosition(item);
        label(item).SetPosition(screen.first + mOffsets[k].first, screen.second + mOffsets[k].second);
    }
}

void LabelledPoints::drawLabels() const {
    // One draw for all labels: a draw per label costs a software renderer more than the pixels.
    LabelBatch batch(&TextRenderer::instance().labelAtlas());
    for (const int item : mLabelled) {
        mLabels[static_cast<std::size_t>(item)].DrawInto(batch);
    }
    batch.draw();
}

int LabelledPoints::itemInBoxAt(double x, double y, double halfWidth, double halfHeight) {
    // With the symbol at (100, 50) and half sizes 8 and 6, x from 92 to 108 and y from 44 to 56
    // hit.
    return itemAt(x, y, [this, halfWidth, halfHeight](int item, double px, double py) {
        const Pixel screen = screenPosition(item);
        return screen.first - halfWidth <= px && px <= screen.first + halfWidth && screen.second - halfHeight <= py &&
               py <= screen.second + halfHeight;
    });
}

DeclutterClient LabelledPoints::client() const {
    DeclutterClient client;
    client.getItemName = [this](int item) { return labelText(item); };
    client.clipToView = true;
    client.rememberLabelPositions = true;
    client.itemPositions = &mPositions;
    client.visibleItems = &mVisible;
    client.labelledItems = &mLabelled;
    client.labelOffsets = &mOffsets;
    return client;
}

void LabelledPoints::labelMetrics(int item, double& width, double& height) const {
    const Label& l = mLabels[static_cast<std::size_t>(item)];
    width = l.GetWidth();
    height = l.GetHeight();
}

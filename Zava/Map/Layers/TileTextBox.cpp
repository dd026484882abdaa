/*
 * Works out the lines of one tile's text box and draws them. layout() measures the texts, sums the
 * box's size, fits its centre into viewport and tile, moves it off the controls and then stores
 * each line with its position. draw() only replays the stored lines, so layout() must run again
 * whenever the tile, view or controls change.
 */
#include "Zava/Map/Layers/TileTextBox.h"

#include "Zava/Graphics/Drawer/Symbols/MapColors.h"
#include "Zava/Graphics/Drawer/TextRenderer.h"
#include "Zava/Graphics/Drawer/TextTexture.h"
#include "Zava/Map/Layers/TileStateTable.h"

#include <algorithm>
#include <cmath>

namespace {
/// Keeps the box clear of the time bar and legends along the map's bottom edge.
constexpr double BOTTOM_MARGIN = 60.0;
/// The product names are drawn after the label with this indent, but measured without it.
const std::string NAME_INDENT = "   ";

/// Moves a centre so that a span of the given half size stays inside [low, high] where it can.
float clampCentre(float centre, float half, float low, float high) {
    // The high side is tested last and wins when the span does not fit: half 60 in 0-100 around 50
    // first gives 60, then 40, so the span runs from -20 to 100.
    if (centre - half < low) {
        centre = low + half;
    }
    if (centre + half > high) {
        centre = high - half;
    }
    return centre;
}
}  // namespace

TileTextBox::TileTextBox(float largeLine, float smallLine) : mLargeLine(largeLine), mSmallLine(smallLine) {}

// Measured on the same outlined texture that draw() later asks for, so both must use the same line
// height. A text without a texture counts as zero wide.
float TileTextBox::textWidth(const std::string& text, bool large, const Color& color) const {
    TextTexture* texture =
        TextRenderer::instance().getOutlinedTextTexture(text, large ? mLargeLine : mSmallLine, 1, &color);
    return texture != nullptr ? texture->getSize().first : 0.0f;
}

void TileTextBox::layout(const TileState& tile, const std::vector<LayerTileInfoBase::ProductSource>& sources,
                         const MapViewport& viewport, double scaleRatio, const MapControlAreas& controls) {
    mLines.clear();
    mWidth = 0.0f;
    mHeight = 0.0f;
    const bool radarLines = !tile.text.empty();
    const bool missing = !tile.missingProducts.empty();
    if (!radarLines && !missing) {
        return;
    }
    const Color& text = GuiColors::dlsText;
    const Color& amber = GuiColors::dlsAmber;
    const Color& info = MapColors::tileCoverageInfo;
    if (radarLines) {
        mWidth = std::max(textWidth(RADAR_LINE_1, true, text), textWidth(RADAR_LINE_2, true, text));
        mHeight = 2.0f * mLargeLine;
    }
    const float labelWidth = missing ? textWidth(MISSING_LABEL, true, amber) : 0.0f;
    const float checkWidth = missing ? textWidth(CHECK_LABEL, false, info) : 0.0f;
    // The check label hangs one line below "Missing data: ". With two or more names the second
    // name's line already gives it that room; with one name the box needs an extra small line.
    const bool checkOwnLine = missing && tile.missingProducts.size() < 2;
    if (missing) {
        // "Missing data: " ends at the centre and the names start there after their indent: the box is
        // wide enough for both halves, so that keeping it in view keeps all of its text in view.
        mWidth = std::max({mWidth, 2.0f * checkWidth, 2.0f * labelWidth, labelWidth + checkWidth});
        if (checkOwnLine) {
            mHeight += mSmallLine;
        }
        for (const int index : tile.missingProducts) {
            // at() throws on an index outside the list, so the tile's indices must come from this
            // same source list.
            const std::string& name = sources.at(static_cast<std::size_t>(index)).name;
            mWidth = std::max(mWidth, 2.0f * textWidth(NAME_INDENT + name, true, text));
            mHeight += mLargeLine;
        }
    }

    // Inside the viewport where the tile allows, the tile's edges winning.
    const float tileLeft = static_cast<float>(tile.screenX - tile.halfWidth);
    const float tileRight = static_cast<float>(tile.screenX + tile.halfWidth);
    const float tileBottom = static_cast<float>(tile.screenY - tile.halfHeight);
    const float tileTop = static_cast<float>(tile.screenY + tile.halfHeight);
    const float halfWidth = mWidth / 2.0f;
    const float halfHeight = mHeight / 2.0f;
    // The margin shrinks as the scale ratio grows: 60 becomes 30 at a ratio of 2.
    const float margin = static_cast<float>(BOTTOM_MARGIN / scaleRatio);
    mCentreX = clampCentre(static_cast<float>(tile.screenX), halfWidth, static_cast<float>(viewport.left),
                           static_cast<float>(viewport.right));
    mCentreX = clampCentre(mCentreX, halfWidth, tileLeft, tileRight);
    mCentreY = clampCentre(static_cast<float>(tile.screenY), halfHeight, static_cast<float>(viewport.bottom) + margin,
                           static_cast<float>(viewport.top));
    mCentreY = clampCentre(mCentreY, halfHeight, tileBottom, tileTop);
    // Rounded outwards, so that the whole-pixel box contains all of the fractional one.
    const MapControlAreas::Area box{static_cast<int>(std::floor(mCentreX - halfWidth)),
                                    static_cast<int>(std::floor(mCentreY - halfHeight)),
                                    static_cast<int>(std::ceil(mCentreX + halfWidth)),
                                    static_cast<int>(std::ceil(mCentreY + halfHeight))};
    if (controls.covers(box)) {
        const float left = static_cast<float>(controls.clearLeft(box, static_cast<int>(mSmallLine / 2.0f)));
        // The tile limit is applied again after the push, so in a narrow tile the box can end up
        // partly under a control after all.
        mCentreX = clampCentre(left + halfWidth, halfWidth, tileLeft, tileRight);
    }

    // The first line sits one large line below the top of the box: with a height of 60 and lines
    // of 20 it is placed 10 above the centre.
    float baseline = mCentreY + std::round(halfHeight - mLargeLine);
    if (missing) {
        mLines.push_back({MISSING_LABEL, mCentreX - labelWidth, baseline, true, amber});
        mLines.push_back(
            {CHECK_LABEL, mCentreX - labelWidth / 2.0f - checkWidth / 2.0f, baseline - mLargeLine, false, info});
        // The baseline has not moved yet, so the first name stands on the same line as "Missing
        // data: " and the others follow below it.
        for (const int index : tile.missingProducts) {
            mLines.push_back(
                {NAME_INDENT + sources.at(static_cast<std::size_t>(index)).name, mCentreX, baseline, true, text});
            baseline -= mLargeLine;
        }
        // Steps down by the same amount that was added to the height, which keeps the radar lines
        // inside the box.
        if (checkOwnLine) {
            baseline -= mSmallLine;
        }
    }
    if (radarLines) {
        mLines.push_back({RADAR_LINE_1, mCentreX - textWidth(RADAR_LINE_1, true, text) / 2.0f, baseline, true, text});
        baseline -= mLargeLine;
        mLines.push_back({RADAR_LINE_2, mCentreX - textWidth(RADAR_LINE_2, true, text) / 2.0f, baseline, true, text});
    }
}

void TileTextBox::draw() const {
    for (const Line& line : mLines) {
        TextTexture* texture =
            TextRenderer::instance().getOutlinedTextTexture(line.text, line.large ? mLargeLine : mSmallLine, 1,
                                                            &line.color);
        if (texture != nullptr) {
            texture->draw(line.x, line.y);
        }
    }
}

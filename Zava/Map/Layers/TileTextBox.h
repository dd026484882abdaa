#pragma once

#include "Zava/Graphics/Drawer/Color.h"
#include "Zava/Map/Layers/Layer.h"
#include "Zava/Map/Layers/LayerTileInfoBase.h"
#include "Zava/Map/Layers/MapControlAreas.h"

#include <string>
#include <vector>

struct TileState;

/// The text box the top coverage layer shows over a tile: which products miss
/// data there and whether radar range is unavailable. It is laid out in
/// screen pixels inside the viewport and the tile, then drawn as outlined text.
class TileTextBox {
public:
    /// One text of the box: its lower-left corner and its line style.
    struct Line {
        std::string text;
        float x = 0.0f;
        float y = 0.0f;
        bool large = true;
        Color color;
    };

    /// Line heights in pixels of the two text styles.
    TileTextBox(float largeLine, float smallLine);

    /// Measures and places the box of the tile; nothing to draw leaves no lines.
    /// Controls over the map push the box right, out from under them, where the tile lets it.
    void layout(const TileState& tile, const std::vector<LayerTileInfoBase::ProductSource>& sources,
                const MapViewport& viewport, double scaleRatio, const MapControlAreas& controls = {});
    void draw() const;

    const std::vector<Line>& getLines() const { return mLines; }
    float getWidth() const { return mWidth; }
    float getHeight() const { return mHeight; }
    float getCentreX() const { return mCentreX; }
    float getCentreY() const { return mCentreY; }

    static constexpr const char* MISSING_LABEL = "Missing data: ";
    static constexpr const char* CHECK_LABEL = "Check Wx Settings";
    static constexpr const char* RADAR_LINE_1 = "Radar coverage";
    static constexpr const char* RADAR_LINE_2 = "range unavailable";

private:
    float textWidth(const std::string& text, bool large, const Color& color) const;

    float mLargeLine;
    float mSmallLine;
    float mWidth = 0.0f;
    float mHeight = 0.0f;
    float mCentreX = 0.0f;
    float mCentreY = 0.0f;
    std::vector<Line> mLines;
};

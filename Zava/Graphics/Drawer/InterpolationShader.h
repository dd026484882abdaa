#pragma once

#include "Zava/Graphics/Drawer/Color.h"
#include "Zava/Graphics/Drawer/TexturedShader.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

/// Weather patches: a one-channel data texture on unit 0 whose levels 1-5 are
/// coloured through one row of the process-wide interpolation palette.
class InterpolationShader : public TexturedShader {
public:
    static constexpr int PALETTE_ROWS = 7;
    static constexpr int PALETTE_COLUMNS = 6;

    /// Where the palette takes the map's colours from ("cbTops210_300", ...).
    using MapColorSource = std::function<Color(const std::string& name)>;

    using TexturedShader::TexturedShader;

    /// Returns STATUS_FAILURE without drawing for a row of 7 or more.
    int draw(const float* positions, const float* texCoords, unsigned int row);

    /// The palette colour of a data level 1-5; none for 0 and 6 and above.
    static std::optional<Color> getPaletteColor(int row, std::uint8_t level);

    /// Installs the map colour table's lookup; an empty one restores the built-in defaults.
    static void setMapColorSource(MapColorSource source);
    /// Copies the current colours into the palette (every build of the family does this).
    static void fillPalette();
    /// Counts the fills: a picture made with an older palette is out of date.
    static unsigned paletteGeneration();

protected:
    std::vector<Variable> ownVariables() override;
    int build() override;
    /// Uploads the palette row, the matrix and the data texture unit.
    void uploadCommon(unsigned int row);

    int myTexture = -1;
    int colorArray = -1;
};

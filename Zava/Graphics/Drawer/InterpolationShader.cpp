/*
 * Keeps one palette for the whole process and draws quads coloured through one of its rows.
 * fillPalette copies named colours into a flat float array, and uploadCommon sends a row of that
 * array to the program at each draw. A refill therefore shows in the next draw of every shader
 * using the palette, while pictures already made need the fill count to notice it.
 */
#include "Zava/Graphics/Drawer/InterpolationShader.h"

#include "Zava/Graphics/Drawer/GlEntryPoints.h"
#include "Zava/Graphics/Drawer/GlState.h"
#include "Zava/Graphics/Drawer/NamedColors.h"
#include "Zava/Graphics/Drawer/Symbols/MapColors.h"

namespace {

using Palette = std::array<float, InterpolationShader::PALETTE_ROWS * InterpolationShader::PALETTE_COLUMNS * 4>;

Palette palette{};
unsigned fills = 0;

// The map colour table; a name it does not hold shows as "red", like the unused palette entries.
Color defaultMapColor(const std::string& name) {
    const Color* color = findMapColor(name);
    return color != nullptr ? *color : NamedColors::red;
}

// A local static is constructed on first use, so a source can be installed even while other
// statics are still being initialised.
InterpolationShader::MapColorSource& mapColorSource() {
    static InterpolationShader::MapColorSource source = defaultMapColor;
    return source;
}

void setEntry(int row, int column, const Color& color) {
    const std::size_t at = static_cast<std::size_t>((row * InterpolationShader::PALETTE_COLUMNS + column) * 4);
    palette[at] = color.r;
    palette[at + 1] = color.g;
    palette[at + 2] = color.b;
    palette[at + 3] = color.a;
}

}  // namespace

// Only stores the source; the palette keeps its old colours until the next fillPalette.
void InterpolationShader::setMapColorSource(MapColorSource source) {
    mapColorSource() = source ? std::move(source) : MapColorSource(defaultMapColor);
}

unsigned InterpolationShader::paletteGeneration() {
    return fills;
}

void InterpolationShader::fillPalette() {
    ++fills;
    const MapColorSource& map = mapColorSource();
    const Color red = NamedColors::red;
    // One line per palette row, in the order callers number them; moving a line changes the
    // colours of every caller passing that row.
    const Color rows[PALETTE_ROWS][PALETTE_COLUMNS] = {
        {NamedColors::green, NamedColors::yellow, red, red, red, red},
        {map("cbTops210_300"), map("cbTops310_400"), map("cbTops410plus"), red, red, red},
        {map("clearAirTurbLow"), map("clearAirTurbMedium"), map("clearAirTurbHigh"), red, red, red},
        {map("satellite210_250"), map("satellite260_300"), map("satellite310_350"), map("satellite360_400"),
         map("satellite410_450"), map("satellite450plus")},
        {map("icingTranslucent"), red, red, red, red, red},
        {map("lightning"), red, red, red, red, red},
        {map("conRadPatchLightning"), map("conRadPatchHail"), map("conRadPatchLightAndHail"), red, red, red},
    };
    for (int row = 0; row < PALETTE_ROWS; ++row) {
        for (int column = 0; column < PALETTE_COLUMNS; ++column) {
            setEntry(row, column, rows[row][column]);
        }
    }
}

std::optional<Color> InterpolationShader::getPaletteColor(int row, std::uint8_t level) {
    if (level == 0 || level > 5 || row < 0 || row >= PALETTE_ROWS) {
        return std::nullopt;
    }
    // Level 1 sits in column 0. Row 3, level 2 gives (3 * 6 + 1) * 4 = 76, the red component of
    // the entry.
    const std::size_t at = static_cast<std::size_t>((row * PALETTE_COLUMNS + level - 1) * 4);
    return Color{palette[at], palette[at + 1], palette[at + 2], palette[at + 3]};
}

std::vector<GlShaders::Variable> InterpolationShader::ownVariables() {
    return {{false, "colorArray", &colorArray}, {false, "myTexture", &myTexture}};
}

// Refills first, so a rebuilt shader starts with the source's current colours; this also raises
// the generation.
int InterpolationShader::build() {
    fillPalette();
    return TexturedShader::build();
}

// Uniforms go to the current program, so the shader must be in use already. Row 2 starts at float
// 2 * 6 * 4 = 48. The row is not checked here.
void InterpolationShader::uploadCommon(unsigned int row) {
    gl::glUniform1i(myTexture, 0);
    gl::glUniform4fv(colorArray, PALETTE_COLUMNS, &palette[static_cast<std::size_t>(row) * PALETTE_COLUMNS * 4]);
    gl::glUniformMatrix4fv(mvp, 1, GL_FALSE, glState->getMvpMatrix().data());
}

int InterpolationShader::draw(const float* positions, const float* texCoords, unsigned int row) {
    // Keeps the upload inside the palette array; a negative row converted to unsigned is caught
    // too.
    if (row >= PALETTE_ROWS) {
        return STATUS_FAILURE;
    }
    glState->useShader(this);
    uploadCommon(row);
    shapes.drawTexturedQuad(positions, vertexPosition, texCoords, vertexTexCoord);
    return STATUS_SUCCESS;
}

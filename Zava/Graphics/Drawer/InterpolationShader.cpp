#include "Zava/Graphics/Drawer/InterpolationShader.h"

#include "Zava/Graphics/Drawer/GlEntryPoints.h"
#include "Zava/Graphics/Drawer/GlState.h"
#include "Zava/Graphics/Drawer/NamedColors.h"

#include <map>

namespace {

using Palette = std::array<float, InterpolationShader::PALETTE_ROWS * InterpolationShader::PALETTE_COLUMNS * 4>;

Palette palette{};

Color withAlpha(Color color, int alpha) {
    color.a = static_cast<float>(alpha) / 255.0f;
    return color;
}

// The map colour table's defaults, for runs where the map has not installed its table.
Color defaultMapColor(const std::string& name) {
    static const std::map<std::string, Color> fixed = {
        {"clearAirTurbLow", colorFromBytes(0xF2, 0x82, 0x26, 0x40)},
        {"clearAirTurbMedium", colorFromBytes(0xF2, 0x82, 0x26, 0x70)},
        {"clearAirTurbHigh", colorFromBytes(0xF2, 0x82, 0x26, 0x99)},
        {"satellite210_250", colorFromBytes(0x50, 0x50, 0x50, 0xFF)},
        {"satellite260_300", colorFromBytes(0x7D, 0x7D, 0x7D, 0xFF)},
        {"satellite310_350", colorFromBytes(0xA0, 0xA0, 0xA0, 0xFF)},
        {"satellite360_400", colorFromBytes(0xC3, 0xC3, 0xC3, 0xFF)},
        {"satellite410_450", colorFromBytes(0xDC, 0xDC, 0xDC, 0xFF)},
        {"satellite450plus", colorFromBytes(0xFF, 0xFF, 0xFF, 0xFF)},
        {"icingTranslucent", colorFromBytes(0x19, 0xA8, 0xF7, 0x80)},
        {"lightning", colorFromBytes(0x59, 0x4F, 0xFF, 0xFF)},
        {"conRadPatchLightning", colorFromBytes(0x00, 0xFF, 0xFF, 0xFF)},
        {"conRadPatchHail", colorFromBytes(0xFF, 0x80, 0x00, 0xFF)},
        {"conRadPatchLightAndHail", colorFromBytes(0xFF, 0x80, 0x00, 0xFF)},
    };
    if (name == "cbTops210_300") {
        return withAlpha(NamedColors::white, 0x4C);
    }
    if (name == "cbTops310_400") {
        return withAlpha(NamedColors::white, 0x73);
    }
    if (name == "cbTops410plus") {
        return withAlpha(NamedColors::white, 0xA6);
    }
    const auto it = fixed.find(name);
    return it != fixed.end() ? it->second : NamedColors::red;
}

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

void InterpolationShader::setMapColorSource(MapColorSource source) {
    mapColorSource() = source ? std::move(source) : MapColorSource(defaultMapColor);
}

void InterpolationShader::fillPalette() {
    const MapColorSource& map = mapColorSource();
    const Color red = NamedColors::red;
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
    const std::size_t at = static_cast<std::size_t>((row * PALETTE_COLUMNS + level - 1) * 4);
    return Color{palette[at], palette[at + 1], palette[at + 2], palette[at + 3]};
}

std::vector<GlShaders::Variable> InterpolationShader::variables() {
    return {{true, "vertexPosition", &vertexPosition},
            {true, "vertexTexCoord", &vertexTexCoord},
            {false, "MVP", &mvp},
            {false, "colorArray", &colorArray},
            {false, "myTexture", &myTexture}};
}

int InterpolationShader::build() {
    fillPalette();
    return GlShaders::build();
}

void InterpolationShader::uploadCommon(unsigned int row) {
    gl::glUniform1i(myTexture, 0);
    gl::glUniform4fv(colorArray, PALETTE_COLUMNS, &palette[static_cast<std::size_t>(row) * PALETTE_COLUMNS * 4]);
    gl::glUniformMatrix4fv(mvp, 1, GL_FALSE, glState->getMvpMatrix().data());
}

int InterpolationShader::draw(const float* positions, const float* texCoords, unsigned int row) {
    if (row >= PALETTE_ROWS) {
        return STATUS_FAILURE;
    }
    glState->useShader(this);
    uploadCommon(row);
    shapes.drawTexturedQuad(positions, vertexPosition, texCoords, vertexTexCoord);
    return STATUS_SUCCESS;
}

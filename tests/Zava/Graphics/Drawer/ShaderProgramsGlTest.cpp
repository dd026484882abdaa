/*
 * Runs the shader programs in a GL context and reads pixels back, then does the same with programs
 * built from missing or faulty files, where the log tells how far the build got. A program is
 * built when it is first enabled: files are loaded, compiled, linked, and then its variables are
 * looked up. The shared state object keeps track of the current program, the matrices, the blend
 * mode and the scissor stack, so tests pop what they push. The palette tests at the end need no
 * context, but they share static palette data and put the default source back.
 */
#include "Zava/Graphics/Drawer/DashedLineShader.h"
#include "Zava/Graphics/Drawer/EdgeShader.h"
#include "Zava/Graphics/Drawer/InterpolationShader.h"
#include "Zava/Graphics/Drawer/NamedColors.h"
#include "Zava/Graphics/Drawer/PlainColorShader.h"
#include "Zava/Graphics/Drawer/PlainTextureShader.h"
#include "Zava/Graphics/Drawer/SatelliteShader.h"
#include "Zava/Graphics/Utils/ImageLoader.h"
#include "tests/Zava/Graphics/Drawer/DrawingGlTest.h"
#include "tests/support/TempDir.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

namespace shaderprogramsgltest {
namespace {

using kivtest::nearColor;

const float RED[4] = {1, 0, 0, 1};

class ShaderProgramsGlTest : public DrawingGlTest {};

TEST_F(ShaderProgramsGlTest, EveryProgramBuildsAndFindsAllItsVariables) {
    for (int slot = 0; slot < 14; ++slot) {
        GlShaders* program = state->getShader(slot);
        // Building happens on enable(), so each slot from 0 to 13 is enabled once here to bring
        // out its errors.
        EXPECT_TRUE(program->enable()) << program->getName();
        EXPECT_TRUE(program->isReady()) << program->getName();
        program->disable();
    }
    for (const auto& line : log.lines()) {
        // A line logged at LOG_WARN itself already fails, so the builds have to pass without a
        // warning.
        EXPECT_GT(line.level, zuz::LOG_WARN) << line.text;
    }
    EXPECT_TRUE(log.contains("Shader Edge font linked."));
}

TEST_F(ShaderProgramsGlTest, UseShaderSwitchesAndRecordsTheProgram) {
    state->usePlainColorShader();
    EXPECT_EQ(state->getCurrentShader(), state->getShader(0));
    GLint current = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &current);
    EXPECT_EQ(static_cast<unsigned>(current), state->getShader(0)->getProgram());
    state->useShader(nullptr);
    glGetIntegerv(GL_CURRENT_PROGRAM, &current);
    EXPECT_EQ(current, 0);
    EXPECT_EQ(state->getCurrentShader(), nullptr);
}

TEST_F(ShaderProgramsGlTest, FilledRectangleLandsWhereItWasDrawn) {
    state->usePlainColorShader();
    state->setBlendMode(1);
    const auto quad = box(8, 8, 24, 24);
    state->getPlainColorShader()->drawQuad(quad.data(), RED);
    EXPECT_TRUE(nearColor(pixel(16, 16), {255, 0, 0, 255}));
    EXPECT_TRUE(nearColor(pixel(30, 30), {0, 0, 0, 0}));
    // The quad starts at x 8, so pixel 7 is the first one outside and shows an edge that is off by
    // one.
    EXPECT_TRUE(nearColor(pixel(7, 16), {0, 0, 0, 0}));
}

TEST_F(ShaderProgramsGlTest, ModelViewOffsetMovesTheShape) {
    state->usePlainColorShader();
    // The fan spans x 0 to 16 and is moved to 32 to 48. Pixel (40, 8) is therefore inside it and
    // (8, 8), where it would lie without the offset, stays empty.
    state->pushModelViewMatrix(Matrix4::translation(32, 0, 0));
    const std::vector<float> fan = {0, 0, 16, 0, 16, 16, 0, 16};
    state->getPlainColorShader()->drawTriangleFan(fan, RED);
    state->popModelViewMatrix();
    EXPECT_TRUE(nearColor(pixel(40, 8), {255, 0, 0, 255}));
    EXPECT_TRUE(nearColor(pixel(8, 8), {0, 0, 0, 0}));
}

TEST_F(ShaderProgramsGlTest, TexturedQuadIsTintedAndKeepsItsOrientation) {
    // Two texels: white on the left, cyan on the right; bottom row first.
    const unsigned char texels[] = {255, 255, 255, 255, 0, 255, 255, 255};
    const unsigned int texture = createTextureFromPixels(2, 1, 4, texels);
    glBindTexture(GL_TEXTURE_2D, texture);
    // Nearest reads give each texel a sharp half of the quad, 32 pixels wide; linear filtering
    // would mix the two colours around the middle.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    state->usePlainTextureShader();
    const auto quad = box(0, 0, 64, 64);
    const float texCoords[8] = {0, 0, 1, 0, 1, 1, 0, 1};
    // Half green turns 255 into about 128 and leaves the rest: white becomes (255, 128, 255) and
    // cyan (0, 128, 255).
    const float tint[4] = {1, 0.5f, 1, 1};
    state->getPlainTextureShader()->drawTexturedQuadTinted(quad.data(), texCoords, texture, tint, true);
    EXPECT_TRUE(nearColor(pixel(10, 32), {255, 128, 255, 255}));
    EXPECT_TRUE(nearColor(pixel(54, 32), {0, 128, 255, 255}));
    glDeleteTextures(1, &texture);
}

TEST_F(ShaderProgramsGlTest, DashedLineAlternatesOnAndOffSegments) {
    state->useDashedLineShader();
    // y 10.5 is the centre of pixel row 10, so the line falls on that row and not on the border
    // between two.
    const float positions[4] = {0, 10.5f, 64, 10.5f};
    const float lengths[2] = {0, 64};  // map degrees along the line
    // 0.1 degrees per pixel and segments of 10: dashes of 10 units.
    state->getDashedLineShader()->draw(positions, lengths, 4, RED, 0.1f, 10, GL_LINES);
    EXPECT_TRUE(nearColor(pixel(5, 10), {255, 0, 0, 255}));
    EXPECT_TRUE(nearColor(pixel(15, 10), {0, 0, 0, 0}));
    EXPECT_TRUE(nearColor(pixel(25, 10), {255, 0, 0, 255}));
    EXPECT_TRUE(nearColor(pixel(35, 10), {0, 0, 0, 0}));
}

TEST_F(ShaderProgramsGlTest, InterpolatedPatchMapsLevelsToThePaletteRow) {
    // A level is stored times 30, so these texels stand for levels 0, 1, 3 and 6. Each covers 16
    // pixels of the quad, with centres at x 8, 24, 40 and 56.
    const unsigned char levels[4] = {0, 1 * 30, 3 * 30, 6 * 30};  // as the tile texture sets store levels
    const unsigned int texture = createTextureFromPixels(4, 1, 1, levels);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    const auto quad = box(0, 0, 64, 16);
    const float texCoords[8] = {0, 0, 1, 0, 1, 1, 0, 1};
    InterpolationShader* interpolation = state->getInterpolationShader();
    // draw() is given no texture and reads the one bound above; the last argument picks the
    // palette row.
    ASSERT_EQ(interpolation->draw(quad.data(), texCoords, 3), GlShaders::STATUS_SUCCESS);
    EXPECT_EQ(state->getCurrentShader(), interpolation);
    EXPECT_TRUE(nearColor(pixel(8, 8), {0, 0, 0, 0}));           // level 0: nothing
    EXPECT_TRUE(nearColor(pixel(24, 8), {0x50, 0x50, 0x50, 255}));  // "satellite210_250"
    EXPECT_TRUE(nearColor(pixel(40, 8), {0xA0, 0xA0, 0xA0, 255}));  // "satellite310_350"
    EXPECT_TRUE(nearColor(pixel(56, 8), {255, 255, 255, 255}));     // "satellite450plus"

    // With no current program beforehand, the check below can tell a refused draw from one that
    // switched first.
    state->useShader(nullptr);
    // A fresh strip above the first patch, so pixels already drawn can't hide what the refused
    // call did.
    const auto above = box(0, 32, 64, 48);
    EXPECT_EQ(interpolation->draw(above.data(), texCoords, 7), GlShaders::STATUS_FAILURE);
    EXPECT_EQ(state->getCurrentShader(), nullptr);  // no switch for a bad row
    EXPECT_TRUE(nearColor(pixel(24, 40), {0, 0, 0, 0}));

    ASSERT_EQ(state->getSatelliteShader()->draw(above.data(), texCoords, 0, 0, 0.25f, 1.0f),
              GlShaders::STATUS_SUCCESS);
    EXPECT_TRUE(nearColor(pixel(24, 40), {0, 255, 0, 255}));  // row 0 level 1: "green"
    glDeleteTextures(1, &texture);
}

TEST_F(ShaderProgramsGlTest, BlendModesMixAsConfigured) {
    // With source alpha 0.5, modes 0 and 3 leave the red as it came. Modes 1 and 2 weigh both
    // colours by half, and alpha becomes 0.5 * 0.5 + 1 * 0.5 = 0.75, or 191. Mode 4 adds the full
    // source to half the blue, giving 255 red, 128 blue and alpha 1.
    struct Case {
        int mode;
        std::array<int, 4> expected;
    };
    // Half-transparent red over opaque blue.
    const std::vector<Case> cases = {{0, {255, 0, 0, 128}},
                                     {1, {128, 0, 128, 191}},
                                     {2, {128, 0, 128, 191}},
                                     {3, {255, 0, 0, 128}},
                                     {4, {255, 0, 128, 255}}};
    glClearColor(0, 0, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    state->usePlainColorShader();
    const float halfRed[4] = {1, 0, 0, 0.5f};
    for (const Case& c : cases) {
        // Squares 10 wide at steps of 12 don't overlap, so each mode blends with untouched blue.
        // The last one ends at x 58, inside the 64-pixel window.
        const float x = static_cast<float>(c.mode * 12);
        state->setBlendMode(c.mode);
        const auto quad = box(x, 0, x + 10, 10);
        state->getPlainColorShader()->drawQuad(quad.data(), halfRed);
        EXPECT_TRUE(nearColor(pixel(c.mode * 12 + 5, 5), c.expected))
            << "mode " << c.mode << ": " << int(pixel(c.mode * 12 + 5, 5)[0]) << ","
            << int(pixel(c.mode * 12 + 5, 5)[1]) << "," << int(pixel(c.mode * 12 + 5, 5)[2]) << ","
            << int(pixel(c.mode * 12 + 5, 5)[3]);
    }
}

TEST_F(ShaderProgramsGlTest, ScissorClipsDrawingUntilPopped) {
    state->usePlainColorShader();
    const auto whole = box(0, 0, 64, 64);
    state->pushScissor(0, 0, 64, 64, true);
    // The right edge is -10 + 26 = 16.
    state->pushScissor(-10, 0, 26, 64, true);  // clipped to 0..16
    state->getPlainColorShader()->drawQuad(whole.data(), RED);
    EXPECT_TRUE(nearColor(pixel(8, 8), {255, 0, 0, 255}));
    EXPECT_TRUE(nearColor(pixel(32, 8), {0, 0, 0, 0}));
    state->popScissor();
    // The first pop returns to the outer rectangle, so the test stays enabled; it goes off when
    // the stack is empty.
    EXPECT_TRUE(glIsEnabled(GL_SCISSOR_TEST));
    state->popScissor();
    EXPECT_FALSE(glIsEnabled(GL_SCISSOR_TEST));
    state->getPlainColorShader()->drawQuad(whole.data(), RED);
    EXPECT_TRUE(nearColor(pixel(32, 8), {255, 0, 0, 255}));
}

TEST_F(ShaderProgramsGlTest, EdgeProgramOutlinesTheDrawnArea) {
    // 8 x 8 texture with an opaque 4 x 4 block in the middle.
    std::vector<unsigned char> texels(8 * 8 * 4, 0);
    for (int y = 2; y < 6; ++y) {
        for (int x = 2; x < 6; ++x) {
            // Only the alpha byte is set, so the block is opaque black. Texel (2, 2), for example,
            // has its alpha at (2 * 8 + 2) * 4 + 3 = 75.
            texels[static_cast<std::size_t>((y * 8 + x) * 4 + 3)] = 255;
        }
    }
    const unsigned int texture = createTextureFromPixels(8, 8, 4, texels.data());
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    // These are clip coordinates, which span the whole viewport without a matrix. Each texel thus
    // covers 8 pixels, and the block lies at 16 to 48 in both directions.
    const float clip[8] = {-1, -1, 1, -1, 1, 1, -1, 1};
    const float texCoords[8] = {0, 0, 1, 0, 1, 1, 0, 1};
    state->getEdgeShader()->draw(clip, texCoords, RED, texture, 8, 8);
    EXPECT_TRUE(nearColor(pixel(12, 28), {255, 0, 0, 255}));  // texel (1, 3): just outside the block
    EXPECT_TRUE(nearColor(pixel(28, 28), {0, 0, 0, 255}));    // inside: the picture itself
    EXPECT_TRUE(nearColor(pixel(4, 4), {0, 0, 0, 0}));        // far outside
    glDeleteTextures(1, &texture);
}

// Supplies shader files for programs that are meant to fail. file() writes a text into the
// temporary directory and returns its full path, the form the program constructor takes.
class BrokenShaderGlTest : public DrawingGlTest {
protected:
    std::string file(const std::string& name, const std::string& text) {
        kivtest::writeFile(dir / name, text);
        return (dir / name).string();
    }
    // Uses both vertexPosition and MVP, since a GLSL compiler may drop unused variables and their
    // lookup would then fail. Errors in tests with this file come from the fragment side.
    std::string goodVertex() {
        return file("good.vert",
                    "#version 120\nattribute vec2 vertexPosition;\nuniform mat4 MVP;\n"
                    "void main() { gl_Position = MVP * vec4(vertexPosition, 0.0, 1.0); }\n");
    }
    kivtest::TempDir dir;
};

TEST_F(BrokenShaderGlTest, ProgramNeverEnabledTouchesNothing) {
    log.clear();
    {
        // Neither file exists, yet nothing is logged, as the constructor doesn't read them. The
        // inner block ends before the log is checked, so the destructor is covered as well.
        PlainColorShader program("Lazy", (dir / "none.vert").string(), (dir / "none.frag").string());
        EXPECT_EQ(program.getProgram(), 0u);
        EXPECT_FALSE(program.isReady());
    }
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(BrokenShaderGlTest, MissingVertexFileIsLoggedAndRetriedAtTheNextEnable) {
    const std::string missing = (dir / "missing.vert").string();
    PlainColorShader program("Broken", missing, (dir / "x.frag").string());
    log.clear();
    EXPECT_FALSE(program.enable());
    EXPECT_FALSE(program.isReady());
    EXPECT_TRUE(log.contains("Shader Broken: Vertex Shader " + missing + " loading ERROR.\n"));
    log.clear();
    // A failed build isn't remembered by enable(): the log was emptied, so the message found next
    // comes from a second attempt.
    EXPECT_FALSE(program.enable());
    EXPECT_TRUE(log.contains("loading ERROR."));
}

TEST_F(BrokenShaderGlTest, MissingFragmentFileStopsBeforeCompiling) {
    const std::string vertex = goodVertex();
    const std::string missing = (dir / "missing.frag").string();
    PlainColorShader program("Broken", vertex, missing);
    log.clear();
    EXPECT_FALSE(program.enable());
    EXPECT_TRUE(log.contains("Shader Broken: Vertex Shader " + vertex + " loaded."));
    EXPECT_TRUE(log.contains("Shader Broken: Fragment Shader " + missing + " loading ERROR."));
    // Both files are loaded before either is compiled. The fragment "compil" matches "compiled" as
    // well as "compilation", so it rules out both outcomes.
    EXPECT_FALSE(log.contains("compil"));
}

TEST_F(BrokenShaderGlTest, CompileErrorLogsTheInfoLog) {
    PlainColorShader program("Broken", goodVertex(), file("bad.frag", "#version 120\nvoid main() { oops }\n"));
    log.clear();
    EXPECT_FALSE(program.enable());
    EXPECT_TRUE(log.contains("Shader Broken: Vertex shader compiled successfully."));
    EXPECT_TRUE(log.contains("Shader Broken: Fragment shader compilation ERROR:"));
    const auto lines = log.lines();
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines.back().level, zuz::LOG_ERROR);
    // The wording depends on the GL driver, so only the level, some text beyond the line ends, and
    // the two closing newlines are checked.
    EXPECT_GT(lines.back().text.size(), 3u);  // the compiler's own words
    EXPECT_EQ(lines.back().text.substr(lines.back().text.size() - 2), "\n\n");
}

TEST_F(BrokenShaderGlTest, OnlyTheFirstMissingVariableIsReported) {
    // Neither MVP (second) nor myColor (third) is used.
    const std::string vertex = file("nomvp.vert",
                                    "#version 120\nattribute vec2 vertexPosition;\n"
                                    "void main() { gl_Position = vec4(vertexPosition, 0.0, 1.0); }\n");
    const std::string fragment = file("flat.frag", "#version 120\nvoid main() { gl_FragColor = vec4(1.0); }\n");
    PlainColorShader program("Broken", vertex, fragment);
    log.clear();
    EXPECT_FALSE(program.enable());
    // Linking succeeds without the two uniforms; their absence shows only in the lookup that
    // follows, which stops at the first name not found.
    EXPECT_TRUE(log.contains("Shader Broken linked."));
    EXPECT_TRUE(log.contains("Shader variable MVP cannot be found in shader: Broken\n"));
    EXPECT_FALSE(log.contains("myColor"));
}

TEST_F(BrokenShaderGlTest, FailedProgramStaysCurrentWithoutASecondAttempt) {
    PlainColorShader program("Broken", (dir / "a.vert").string(), (dir / "a.frag").string());
    log.clear();
    state->useShader(&program);
    // The program is already current, so this call does nothing, and the log holds one line. A
    // direct enable() would have tried again.
    state->useShader(&program);
    EXPECT_EQ(state->getCurrentShader(), &program);
    EXPECT_EQ(log.lines().size(), 1u);
    // The program is a local object, so the state has to let go of its pointer before the object
    // is destroyed.
    state->useShader(nullptr);
}

TEST(InterpolationPaletteTest, RowsHoldTheNamedAndMapColours) {
    // Source and palette are static and outlive a test, so both are set to the defaults before
    // anything is read.
    InterpolationShader::setMapColorSource(nullptr);
    InterpolationShader::fillPalette();
    EXPECT_FALSE(InterpolationShader::getPaletteColor(3, 6).has_value());
    EXPECT_FALSE(InterpolationShader::getPaletteColor(3, 0).has_value());
    EXPECT_EQ(InterpolationShader::getPaletteColor(3, 5), colorFromBytes(0xDC, 0xDC, 0xDC, 0xFF));
    EXPECT_EQ(InterpolationShader::getPaletteColor(0, 1), NamedColors::green);
    EXPECT_EQ(InterpolationShader::getPaletteColor(6, 3), colorFromBytes(0xFF, 0x80, 0x00, 0xFF));
    EXPECT_EQ(InterpolationShader::getPaletteColor(6, 4), NamedColors::red);
    // White with alpha 0x4C, which is 76 of 255 or about 0.3.
    EXPECT_EQ(InterpolationShader::getPaletteColor(1, 1), colorFromBytes(255, 255, 255, 0x4C));
}

TEST(InterpolationPaletteTest, MapColourChangesReachThePaletteOnlyAtTheNextFill) {
    InterpolationShader::setMapColorSource(nullptr);
    InterpolationShader::fillPalette();
    InterpolationShader::setMapColorSource([](const std::string&) { return Color{0.25f, 0.5f, 0.75f, 1.0f}; });
    // Still the default colour: setting a source leaves the filled palette alone until
    // fillPalette() asks the source for its colours.
    EXPECT_EQ(InterpolationShader::getPaletteColor(5, 1), colorFromBytes(0x59, 0x4F, 0xFF, 0xFF));
    InterpolationShader::fillPalette();
    EXPECT_EQ(InterpolationShader::getPaletteColor(5, 1), (Color{0.25f, 0.5f, 0.75f, 1.0f}));
    // Puts the defaults back, or later tests in this process would draw with the colour from the
    // lambda.
    InterpolationShader::setMapColorSource(nullptr);
    InterpolationShader::fillPalette();
}

}  // namespace
}  // namespace shaderprogramsgltest

/*
 * Checks that gathering quads inside a DrawingFrame changes how they are sent to OpenGL but not
 * the picture. While a frame is open, the shapes object holds quads of one state; a full batch, a
 * colour change, another draw or state change, a flush or the frame's end draws them. Some tests
 * compare whole scenes drawn with and without a frame, others ask hasPendingQuads, read pixels
 * while quads are still held, or measure the last upload. Raw OpenGL calls are not noticed by the
 * batch, so they need DrawingFrame::flush before them.
 */
#include "Zava/Graphics/Drawer/DrawingFrame.h"
#include "Zava/Graphics/Drawer/GlEntryPoints.h"
#include "Zava/Graphics/Drawer/GlShapes.h"
#include "Zava/Graphics/Drawer/PlainColorShader.h"
#include "Zava/Graphics/Drawer/PlainTextureShader.h"
#include "Zava/Graphics/Drawer/QuadBatch.h"
#include "Zava/Graphics/Drawer/RenderBuffer.h"
#include "Zava/Graphics/Utils/ImageLoader.h"
#include "tests/Zava/Graphics/Drawer/DrawingGlTest.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace drawingframegltest {
namespace {

using kivtest::nearColor;

// Side of the square target in pixels. The scenes rely on it for positions, and samePixels uses it
// to turn an index into coordinates.
constexpr int SIZE = 96;

const float RED[4] = {1, 0, 0, 1};
const float GREEN[4] = {0, 1, 0, 1};
// Each alpha is below 1, so with blending on, overlapping quads show the order in which they were
// drawn.
const std::array<std::array<float, 4>, 4> TRANSLUCENT = {{{1, 0, 0, 0.5f},
                                                         {0, 0.8f, 0.2f, 0.6f},
                                                         {0.1f, 0.3f, 1, 0.4f},
                                                         {1, 1, 0, 0.7f}}};

class DrawingFrameGlTest : public DrawingGlTest {
protected:
    DrawingFrameGlTest() : DrawingGlTest(SIZE, SIZE) {}

    void SetUp() override {
        DrawingGlTest::SetUp();
        // A skip in the base class's SetUp only returns from that function, so it has to be asked
        // for here before the state is used.
        if (IsSkipped()) {
            return;
        }
        color = state->getPlainColorShader();
        textures = {checkerTexture(255, 0), checkerTexture(0, 255)};
    }

    void TearDown() override {
        // The state may be gone by now, as one test destroys it. The textures are deleted before
        // the base class tears down, since deleting them needs a current context.
        if (state) {
            glDeleteTextures(static_cast<GLsizei>(textures.size()), textures.data());
        }
        DrawingGlTest::TearDown();
    }

    static unsigned int checkerTexture(std::uint8_t red, std::uint8_t blue) {
        std::vector<std::uint8_t> texels;
        for (int k = 0; k < 16 * 16; ++k) {
            // Squares of 4 by 4 texels alternate: texel 0 gives 0 + 0 and is dark, texel 4 gives 1
            // + 0 and is light. The alpha of 200 lets the ground show through when blending.
            const bool dark = ((k % 16) / 4 + (k / 16) / 4) % 2 == 0;
            texels.insert(texels.end(), {red, static_cast<std::uint8_t>(dark ? 40 : 220), blue, 200});
        }
        return createTextureFromPixels(16, 16, 4, texels.data());
    }

    /// A quad somewhere on the target, overlapping its neighbours, for the k-th draw.
    static std::array<float, 8> scattered(int k, float size = 20) {
        // Corners fall between 0 and 75, so a quad of the default size ends at 95 at most and
        // stays on the target. For k = 1 the corner is (37, 53), for k = 2 it is (74, 30).
        const auto x = static_cast<float>((k * 37) % (SIZE - 20));
        const auto y = static_cast<float>((k * 53) % (SIZE - 20));
        return box(x, y, x + size, y + size);
    }

    /// Draws the scene onto a cleared target, in a frame or not, and returns the picture.
    std::vector<std::uint8_t> render(const std::function<void()>& scene, bool inFrame) {
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT);
        if (inFrame) {
            // The frame must end before the pixels are read below, because its end draws the quads
            // still held.
            DrawingFrame frame;
            scene();
        } else {
            scene();
        }
        // Every scene leaves the state as it found it, so both drawings start alike.
        state->setBlendMode(0);
        state->useShader(nullptr);
        return target().pixels();
    }

    static ::testing::AssertionResult samePixels(const std::vector<std::uint8_t>& expected,
                                                 const std::vector<std::uint8_t>& actual) {
        if (expected.size() != actual.size()) {
            return ::testing::AssertionFailure() << "sizes " << expected.size() << " and " << actual.size();
        }
        int differing = 0;
        std::size_t first = 0;
        // Steps by whole pixels of 4 bytes, so a pixel that differs in several channels counts
        // once.
        for (std::size_t k = 0; k < expected.size(); k += 4) {
            if (!std::equal(expected.begin() + static_cast<long>(k), expected.begin() + static_cast<long>(k + 4),
                            actual.begin() + static_cast<long>(k))) {
                // The index is taken only while the count is still 0, so later differences leave
                // the first place standing.
                first = differing++ == 0 ? k / 4 : first;
            }
        }
        if (differing == 0) {
            return ::testing::AssertionSuccess();
        }
        return ::testing::AssertionFailure() << differing << " pixels differ, the first at (" << first % SIZE << ", "
                                             << first / SIZE << ")";
    }

    static bool blank(const std::vector<std::uint8_t>& picture) {
        // The target is cleared to zero in all channels, so one nonzero byte proves that something
        // was drawn.
        return std::all_of(picture.begin(), picture.end(), [](std::uint8_t b) { return b == 0; });
    }

    // Reports the bytes in the buffer the quads are uploaded to, which shows how many quads went
    // into the last upload. The binding is set back to 0 so that later draws do not read from it
    // by mistake.
    GLint quadBufferSize() {
        GLint size = -1;
        gl::glBindBuffer(GL_ARRAY_BUFFER, color->getShapes().buffer(2));
        gl::glGetBufferParameteriv(GL_ARRAY_BUFFER, GL_BUFFER_SIZE, &size);
        gl::glBindBuffer(GL_ARRAY_BUFFER, 0);
        return size;
    }

    PlainColorShader* color = nullptr;
    std::vector<unsigned int> textures;
};

// Each scene holds runs of quads that a frame can gather, broken by what must end a run.
class DrawingFrameSceneTest : public DrawingFrameGlTest {
public:
    void colourRuns() {
        state->usePlainColorShader();
        state->setBlendMode(1);
        for (int k = 0; k < 240; ++k) {
            // The colour index steps whenever k passes a multiple of 7 or 31, giving runs of at
            // most 7 quads and some shorter ones.
            color->drawQuad(scattered(k).data(), TRANSLUCENT[static_cast<std::size_t>((k / 7 + k / 31) % 4)].data());
        }
    }

    void matrices() {
        state->usePlainColorShader();
        state->setBlendMode(1);
        for (int k = 0; k < 120; ++k) {
            if (k % 10 == 0) {
                // Each group of ten quads has its own shift of -10, 0 or 10 to the side. Quads
                // held across the push or pop must still appear under the matrix they were drawn
                // with.
                state->pushModelViewMatrix(Matrix4::translation(static_cast<float>(k % 30) - 10, 3, 0));
            }
            color->drawQuad(scattered(k, 14).data(), TRANSLUCENT[static_cast<std::size_t>(k % 2)].data());
            if (k % 10 == 9) {
                state->popModelViewMatrix();
            }
        }
        // The same quad in the same colour is drawn rotated and then straight, so only the matrix
        // tells the two apart. The identity matrix is left behind for the next drawing.
        state->setModelViewMatrix(Matrix4::rotation(0.2f, 0, 0, 1));
        color->drawQuad(box(20, 0, 60, 40).data(), TRANSLUCENT[2].data());
        state->setModelViewMatrix(Matrix4());
        color->drawQuad(box(20, 0, 60, 40).data(), TRANSLUCENT[2].data());
    }

    void blendModes() {
        state->usePlainColorShader();
        for (int k = 0; k < 160; ++k) {
            if (k % 20 == 0) {
                // The mode changes after every 20 quads, so the four modes are each used twice in
                // 160 quads. A quad drawn after the change in the old mode, or the reverse, would
                // alter the blended colours.
                state->setBlendMode(std::array<int, 4>{1, 0, 4, 2}[static_cast<std::size_t>(k / 20 % 4)]);
            }
            color->drawQuad(scattered(k).data(), TRANSLUCENT[static_cast<std::size_t>(k % 4)].data());
        }
    }

    void scissors() {
        state->usePlainColorShader();
        state->setBlendMode(1);
        for (int k = 0; k < 90; ++k) {
            if (k == 30) {
                // The boxes nest: 30 quads without one, 30 in the first, 30 in both. Each of the
                // two pops below is followed by a quad that would be cut differently if the wrong
                // box were in force.
                state->pushScissor(10, 10, 50, 60, false);
            }
            if (k == 60) {
                state->pushScissor(30, 0, 40, 40, true);
            }
            color->drawQuad(scattered(k).data(), TRANSLUCENT[static_cast<std::size_t>(k / 15 % 4)].data());
        }
        state->popScissor();
        color->drawQuad(box(0, 0, 40, 40).data(), TRANSLUCENT[3].data());
        state->popScissor();
        color->drawQuad(box(50, 50, 90, 90).data(), TRANSLUCENT[3].data());
    }

    void texturesBetween() {
        state->setBlendMode(1);
        const float texCoords[8] = {0, 0, 1, 0, 1, 1, 0, 1};
        for (int k = 0; k < 80; ++k) {
            // True for k = 4, 13, 22 and so on. The step of 9 is odd, so k % 2 switches between
            // the two textures each time.
            if (k % 9 == 4) {
                state->usePlainTextureShader();
                const unsigned int texture = textures[static_cast<std::size_t>(k % 2)];
                state->getPlainTextureShader()->drawTexturedQuad(scattered(k, 30).data(), texCoords, texture, true);
                const float tint[4] = {1, 0.5f, 0.5f, 0.8f};
                state->getPlainTextureShader()->drawTexturedQuadTinted(scattered(k + 1, 25).data(), texCoords, texture,
                                                                       tint, true);
            }
            state->usePlainColorShader();
            color->drawQuad(scattered(k).data(), TRANSLUCENT[static_cast<std::size_t>(k / 5 % 4)].data());
        }
    }

    void otherShapes() {
        state->usePlainColorShader();
        state->setBlendMode(1);
        // The line width is OpenGL state that outlasts the scene, so it is set back to 1 at the
        // end.
        GlShaders::setLineWidth(3);
        for (int k = 0; k < 60; ++k) {
            const auto quad = scattered(k);
            // Each quad is followed by one other shape, chosen by k % 6, so held quads have to be
            // drawn before a line, fan or triangle that overlaps them.
            color->drawQuad(quad.data(), TRANSLUCENT[static_cast<std::size_t>(k / 6 % 2)].data());
            switch (k % 6) {
                case 0:
                    color->drawLine(quad[0], quad[1], quad[4], quad[5], TRANSLUCENT[2].data());
                    break;
                case 1:
                    color->drawTriangleFan({quad.begin(), quad.end()}, TRANSLUCENT[3].data());
                    break;
                case 2:
                    color->drawTriangles(quad.data(), 1, TRANSLUCENT[3].data());
                    break;
                case 3:
                    color->drawLineStrip(quad.data(), 8, TRANSLUCENT[2].data());
                    break;
                case 4:
                    state->pushModelViewMatrix(Matrix4::translation(4, 4, 0));
                    // No colour is passed here, so the result depends on the colour left by the
                    // draws before it, held quads included.
                    color->drawLinesCurrentColor(scattered(k + 3).data(), 8);
                    state->popModelViewMatrix();
                    color->drawLines(quad.data(), 8, TRANSLUCENT[3].data());
                    break;
                default:
                    color->drawQuadCurrentColor(scattered(k + 2, 12).data());
                    break;
            }
        }
        GlShaders::setLineWidth(1);
    }

    void currentColour() {
        state->usePlainColorShader();
        state->setBlendMode(1);
        for (int k = 0; k < 60; ++k) {
            // Quads with their own colour come at 0 and 9 of each twelve, and a line with another
            // colour at 6. The quads between them pass no colour and must look the same whether or
            // not earlier quads were held back.
            const std::array<float, 4>& own = TRANSLUCENT[static_cast<std::size_t>(k / 12 % 2)];
            if (k % 12 == 0 || k % 12 == 9) {
                color->drawQuad(scattered(k).data(), own.data());
            }
            if (k % 12 == 6) {
                color->drawLine(0, 0, 96, 96, TRANSLUCENT[3].data());
            }
            if (k % 20 == 10) {
                // Pushed at k = 10, 30 and 50 and popped five quads later, so six quads in the
                // current colour are shifted each time.
                state->pushModelViewMatrix(Matrix4::translation(5, -5, 0));
            }
            color->drawQuadCurrentColor(scattered(k + 1, 10).data());
            if (k % 20 == 15) {
                state->popModelViewMatrix();
            }
        }
    }

    void renderBuffer() {
        state->usePlainColorShader();
        state->setBlendMode(1);
        RenderBuffer offScreen;
        offScreen.init(64, 64);
        for (int k = 0; k < 20; ++k) {
            color->drawQuad(scattered(k).data(), TRANSLUCENT[0].data());
        }
        // The 20 quads before this belong on the target. If they were still held when the buffer
        // is bound, they would land in the buffer instead.
        offScreen.begin(64, 64);
        state->pushProjectionMatrix(Matrix4::ortho(0, 64, 0, 64, -1, 1));
        for (int k = 20; k < 40; ++k) {
            color->drawQuad(scattered(k).data(), TRANSLUCENT[1].data());
        }
        // The projection is restored before the buffer ends, so the quads that follow are placed
        // for the target again.
        state->popProjectionMatrix();
        offScreen.end();
        for (int k = 40; k < 50; ++k) {
            color->drawQuad(scattered(k).data(), TRANSLUCENT[2].data());
        }
        float u = 0;
        float v = 0;
        // The call fills u and v, which then serve as the far texture coordinates of the quad
        // below.
        const unsigned int texture = offScreen.getTexture(u, v);
        state->usePlainTextureShader();
        const float texCoords[8] = {0, 0, u, 0, u, v, 0, v};
        state->getPlainTextureShader()->drawTexturedQuad(box(16, 16, 80, 80).data(), texCoords, texture, true);
        state->usePlainColorShader();
        color->drawQuad(scattered(50).data(), TRANSLUCENT[3].data());
    }

    void ownCallsAfterFlush() {
        state->usePlainColorShader();
        for (int k = 0; k < 30; ++k) {
            color->drawQuad(scattered(k).data(), RED);
        }
        // The clear below goes straight to OpenGL. Without the flush, the 30 red quads of a frame
        // would be drawn after it and cover the blue instead of being wiped out.
        DrawingFrame::flush();
        glEnable(GL_SCISSOR_TEST);
        // Limits the clear to the left half of the 96 pixel target, so red quads survive on the
        // right.
        glScissor(0, 0, 48, 96);
        glClearColor(0, 0, 1, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glDisable(GL_SCISSOR_TEST);
        for (int k = 30; k < 40; ++k) {
            color->drawQuad(scattered(k).data(), GREEN);
        }
    }
};

// A named scene, called on the running test so that it can use the fixture's state and textures.
struct Scene {
    std::string name;
    std::function<void(DrawingFrameSceneTest&)> draw;
};

TEST_F(DrawingFrameSceneTest, InAFrameEverySceneLooksAsWhenDrawnQuadByQuad) {
    // The scenes are public members because a derived test class may not form a pointer to a
    // protected member through the base's name.
    const std::vector<Scene> scenes = {
        {"colours in runs", &DrawingFrameSceneTest::colourRuns},
        {"matrices between quads", &DrawingFrameSceneTest::matrices},
        {"blend modes between quads", &DrawingFrameSceneTest::blendModes},
        {"scissor boxes between quads", &DrawingFrameSceneTest::scissors},
        {"textured quads of two textures between quads", &DrawingFrameSceneTest::texturesBetween},
        {"lines, fans and triangles between quads", &DrawingFrameSceneTest::otherShapes},
        {"quads in the current colour", &DrawingFrameSceneTest::currentColour},
        {"quads into a render buffer between quads", &DrawingFrameSceneTest::renderBuffer},
        {"own OpenGL calls after a flush", &DrawingFrameSceneTest::ownCallsAfterFlush},
    };
    for (const Scene& scene : scenes) {
        auto draw = [&] { scene.draw(*this); };
        // The software renderer rounds the first blends of a new program variant
        // apart from later ones; a first drawing leaves only what batching changes.
        render(draw, false);
        const std::vector<std::uint8_t> quadByQuad = render(draw, false);
        const std::vector<std::uint8_t> inFrame = render(draw, true);
        // Two empty pictures would be equal as well, so the comparison counts only if something
        // was drawn.
        EXPECT_FALSE(blank(quadByQuad)) << scene.name;
        EXPECT_TRUE(samePixels(quadByQuad, inFrame)) << scene.name;
    }
}

// One call that must draw the held quads, with a name for the failure message.
struct FlushPoint {
    std::string name;
    std::function<void()> action;
};

// Everything in the drawing layer that draws or changes state draws the held quads first.
TEST_F(DrawingFrameGlTest, EveryDrawAndStateChangeDrawsTheHeldQuadsFirst) {
    const float corners[8] = {0, 0, 8, 0, 8, 8, 0, 8};
    const std::vector<float> fan(corners, corners + 8);
    const float values[4] = {};
    GlShapes& shapes = color->getShapes();
    state->usePlainColorShader();
    // The shape methods called directly in the list need the attribute's location, which the
    // shader's own methods would otherwise supply.
    const GLint position = gl::glGetAttribLocation(color->getProgram(), "vertexPosition");
    RenderBuffer offScreen;
    offScreen.init(16, 16);
    const std::vector<FlushPoint> points = {
        {"explicit flush", [] { DrawingFrame::flush(); }},
        {"blend mode", [&] { state->setBlendMode(4); }},
        {"scissor box", [&] { state->pushScissor(0, 0, 8, 8, false); }},
        {"program switch", [&] { state->usePlainTextureShader(); }},
        {"program enabled directly", [&] { state->getShader(1)->enable(); }},
        {"program disabled", [&] { color->disable(); }},
        {"texture unit", [] { GlShaders::activeTexture(GL_TEXTURE0); }},
        {"line width", [] { GlShaders::setLineWidth(2); }},
        {"error check", [] { checkGlError("here", 1, "test"); }},
        {"render buffer begin", [&] { offScreen.begin(16, 16); }},
        {"line", [&] { color->drawLine(0, 0, 8, 8, GREEN); }},
        {"line strip", [&] { color->drawLineStrip(corners, 8, GREEN); }},
        {"lines", [&] { color->drawLines(corners, 8, GREEN); }},
        {"lines in the current colour", [&] { color->drawLinesCurrentColor(corners, 8); }},
        {"fan", [&] { color->drawTriangleFan(fan, GREEN); }},
        {"triangles", [&] { color->drawTriangles(corners, 1, GREEN); }},
        {"own vertex buffer", [&] { color->prepareBufferDraw(GREEN); }},
        {"streamed shape", [&] { shapes.drawStreamed(corners, position, 8, GL_LINES); }},
        {"streamed fan", [&] { shapes.drawFanStreamed(fan, position); }},
        {"streamed values", [&] { shapes.drawWithValuesStreamed(corners, values, position, position, 8, GL_LINES); }},
        {"streamed textured triangles", [&] { shapes.drawTexturedTrianglesStreamed(fan, position, fan, position); }},
        {"shape from memory", [&] { shapes.drawTriangles(corners, position, 1); }},
        {"textured quad from memory", [&] { shapes.drawTexturedQuad(corners, position, corners, position); }},
        {"textured triangles from memory",
         [&] { shapes.drawTexturedTriangles(corners, position, corners, position, 1); }},
    };
    for (const FlushPoint& point : points) {
        // Program and blend mode are set before the frame opens and the quad is drawn, so the only
        // change between holding and checking is the action itself.
        state->usePlainColorShader();
        state->setBlendMode(0);
        DrawingFrame frame;
        color->drawQuad(corners, RED);
        // Makes sure a quad is really held; otherwise the check after the action would pass
        // without the action doing anything.
        ASSERT_TRUE(shapes.hasPendingQuads()) << point.name;
        point.action();
        EXPECT_FALSE(shapes.hasPendingQuads()) << point.name;
        // Back to the plain target for the next case.
        offScreen.end();
        int x = 0;
        int y = 0;
        int width = 0;
        int height = 0;
        // Pops until no box is left, which also works for the cases that never pushed one.
        while (state->getScissor(x, y, width, height)) {
            state->popScissor();
        }
        state->useShader(nullptr);
        // Some actions may leave the attribute array or a buffer in use, and with a buffer bound,
        // the next draw from memory would take its pointer as an offset.
        gl::glDisableVertexAttribArray(static_cast<GLuint>(position));
        gl::glBindBuffer(GL_ARRAY_BUFFER, 0);
    }
}

TEST_F(DrawingFrameGlTest, StateChangesThatUndoThemselvesDrawTheHeldQuadsFirst) {
    RenderBuffer offScreen;
    offScreen.init(16, 16);
    state->usePlainColorShader();
    // Pushed before the frame opens, so that the pop is the change under test and not the push.
    state->pushScissor(0, 0, 96, 96, false);
    DrawingFrame frame;
    const float corners[8] = {0, 0, 8, 0, 8, 8, 0, 8};
    color->drawQuad(corners, RED);
    state->popScissor();
    EXPECT_FALSE(color->getShapes().hasPendingQuads()) << "scissor pop";

    offScreen.begin(16, 16);
    color->drawQuad(corners, RED);
    offScreen.end();
    EXPECT_FALSE(color->getShapes().hasPendingQuads()) << "render buffer end";

    {
        // The buffer goes out of scope between begin and a missing end, with a quad still held for
        // it. Its release has to draw that quad while the buffer exists.
        RenderBuffer released;
        released.init(16, 16);
        released.begin(16, 16);
        color->drawQuad(corners, RED);
    }
    EXPECT_FALSE(color->getShapes().hasPendingQuads()) << "render buffer released";
    gl::glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

TEST_F(DrawingFrameGlTest, QuadsOfAnotherShapeObjectDrawTheHeldOnesFirst) {
    state->usePlainColorShader();
    const GLint position = gl::glGetAttribLocation(color->getProgram(), "vertexPosition");
    {
        // Declared before the frame and therefore destroyed after it, so the frame's end finds
        // this object still alive.
        GlShapes other;
        DrawingFrame frame;
        color->drawQuad(box(0, 0, 10, 10).data(), RED);
        // Passes no colour and so takes the red that the quad before it left in the program.
        other.drawQuadStreamed(box(20, 0, 30, 10).data(), position);
        // Only one of the two objects holds quads at a time: drawing through one makes the other
        // draw first, which keeps the order of the calls.
        EXPECT_FALSE(color->getShapes().hasPendingQuads());
        EXPECT_TRUE(other.hasPendingQuads());
        color->drawQuad(box(40, 0, 50, 10).data(), RED);
        EXPECT_FALSE(other.hasPendingQuads());
        other.drawQuadStreamed(box(60, 0, 70, 10).data(), position);
    }
    for (const int x : {5, 25, 45}) {
        EXPECT_TRUE(nearColor(pixel(x, 5), {255, 0, 0, 255})) << x;
    }
    // The second object went with its frame's end or, at the latest, with itself.
    EXPECT_TRUE(nearColor(pixel(65, 5), {255, 0, 0, 255}));

    DrawingFrame frame;
    {
        // Here the object dies while the frame is still open, so its own destruction must draw the
        // quad. The pixel below is read before the frame ends.
        GlShapes doomed;
        doomed.drawQuadStreamed(box(80, 0, 90, 10).data(), position);
        EXPECT_TRUE(doomed.hasPendingQuads());
    }
    EXPECT_TRUE(nearColor(pixel(85, 5), {255, 0, 0, 255}));
}

TEST_F(DrawingFrameGlTest, ADrawingStateDestroyedInAFrameDrawsWhatItHeld) {
    DrawingFrame frame;
    state->usePlainColorShader();
    color->drawQuad(box(0, 0, 10, 10).data(), RED);
    glState = nullptr;
    // The frame is still open when the pixel is read, so the quad was drawn by the destruction.
    // The frame then ends without this state and must not need it.
    state.reset();
    EXPECT_TRUE(nearColor(pixel(5, 5), {255, 0, 0, 255}));
}

TEST_F(DrawingFrameGlTest, QuadsOfOneStateShareOneUploadDrawnAtTheFrameEnd) {
    state->usePlainColorShader();
    {
        DrawingFrame frame;
        for (int k = 0; k < 50; ++k) {
            // Strips one pixel wide from x = 0 to 49, all in one colour, so nothing between them
            // ends the batch.
            color->drawQuad(box(static_cast<float>(k), 8, static_cast<float>(k) + 1, 24).data(), RED);
        }
        EXPECT_TRUE(color->getShapes().hasPendingQuads());
        EXPECT_TRUE(nearColor(pixel(10, 16), {0, 0, 0, 0}));  // held back so far
    }
    EXPECT_FALSE(color->getShapes().hasPendingQuads());
    // 50 quads of 6 vertices with 2 floats of 4 bytes make 2400 bytes, so all of them went up
    // together.
    EXPECT_EQ(quadBufferSize(), 50 * 6 * 2 * 4);
    EXPECT_TRUE(nearColor(pixel(10, 16), {255, 0, 0, 255}));
    EXPECT_TRUE(nearColor(pixel(49, 16), {255, 0, 0, 255}));
    EXPECT_TRUE(nearColor(pixel(50, 16), {0, 0, 0, 0}));

    // After the frame no buffer may stay bound and no attribute array enabled, or later draws from
    // memory would misread their pointers. The starting values differ from the expected ones, so a
    // query that writes nothing cannot pass.
    GLint bound = -1;
    glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &bound);
    EXPECT_EQ(bound, 0);
    const GLint position = gl::glGetAttribLocation(color->getProgram(), "vertexPosition");
    GLint enabled = 1;
    gl::glGetVertexAttribiv(static_cast<GLuint>(position), GL_VERTEX_ATTRIB_ARRAY_ENABLED, &enabled);
    EXPECT_EQ(enabled, 0);
}

TEST_F(DrawingFrameGlTest, AFullBatchIsDrawnAndTheNextBegun) {
    state->usePlainColorShader();
    // 44 quads more than one batch holds, so that a second, partly filled batch remains.
    const int count = static_cast<int>(QuadBatch::MAX_QUADS) + 44;
    {
        DrawingFrame frame;
        for (int k = 0; k < count; ++k) {
            // Each quad covers one pixel, row by row, so a lost or doubled quad number maps to a
            // known place: k = 100 is pixel (4, 1).
            const auto x = static_cast<float>(k % SIZE);
            const auto y = static_cast<float>(k / SIZE);
            color->drawQuad(box(x, y, x + 1, y + 1).data(), RED);
        }
        EXPECT_TRUE(nearColor(pixel(0, 0), {255, 0, 0, 255}));  // in the first, full batch
        // The last quad belongs to the second batch, which is still held inside the frame.
        EXPECT_TRUE(nearColor(pixel((count - 1) % SIZE, (count - 1) / SIZE), {0, 0, 0, 0}));
    }
    // A quad takes 6 * 2 * 4 = 48 bytes. The buffer holds just the 44 quads of the second batch,
    // so the upload replaced the first one.
    EXPECT_EQ(quadBufferSize(), 44 * 48);
    for (int k = 0; k < count; k += 17) {
        EXPECT_TRUE(nearColor(pixel(k % SIZE, k / SIZE), {255, 0, 0, 255})) << k;
    }
}

TEST_F(DrawingFrameGlTest, AColourChangeDrawsTheQuadsHeldBeforeIt) {
    state->usePlainColorShader();
    {
        DrawingFrame frame;
        for (int k = 0; k < 3; ++k) {
            color->drawQuad(box(static_cast<float>(10 * k), 0, static_cast<float>(10 * k + 10), 10).data(), RED);
        }
        // The first green quad makes the three red ones appear, as a batch has a single colour.
        // Green itself stays held until the frame ends.
        color->drawQuad(box(30, 0, 40, 10).data(), GREEN);
        color->drawQuad(box(40, 0, 50, 10).data(), GREEN);
        EXPECT_TRUE(nearColor(pixel(25, 5), {255, 0, 0, 255}));
        EXPECT_TRUE(nearColor(pixel(35, 5), {0, 0, 0, 0}));
    }
    // Only the two green quads are in the last upload, 96 bytes.
    EXPECT_EQ(quadBufferSize(), 2 * 48);
    EXPECT_TRUE(nearColor(pixel(5, 5), {255, 0, 0, 255}));
    EXPECT_TRUE(nearColor(pixel(45, 5), {0, 255, 0, 255}));
}

TEST_F(DrawingFrameGlTest, AnInnerFrameEndDrawsWhileTheOuterKeepsGathering) {
    state->usePlainColorShader();
    DrawingFrame outer;
    {
        DrawingFrame inner;
        color->drawQuad(box(0, 0, 10, 10).data(), RED);
    }
    // Read while the outer frame is open, so it was the end of the inner one that drew the quad.
    EXPECT_TRUE(nearColor(pixel(5, 5), {255, 0, 0, 255}));
    EXPECT_TRUE(GlShapes::isBatching());
    color->drawQuad(box(20, 0, 30, 10).data(), RED);
    EXPECT_TRUE(color->getShapes().hasPendingQuads());
    // The outer frame lasts to the end of the test, so the quad must be flushed before its pixel
    // is read.
    DrawingFrame::flush();
    EXPECT_TRUE(nearColor(pixel(25, 5), {255, 0, 0, 255}));
}

TEST_F(DrawingFrameGlTest, OutsideAFrameEveryQuadIsDrawnAtOnce) {
    EXPECT_FALSE(GlShapes::isBatching());
    state->usePlainColorShader();
    color->drawQuad(box(0, 0, 10, 10).data(), RED);
    EXPECT_FALSE(color->getShapes().hasPendingQuads());
    EXPECT_TRUE(nearColor(pixel(5, 5), {255, 0, 0, 255}));
    // A quad drawn at once uploads its 4 corners, 4 * 2 * 4 = 32 bytes, and not the 6 vertices it
    // takes in a batch.
    EXPECT_EQ(quadBufferSize(), 32);
}

}  // namespace
}  // namespace drawingframegltest

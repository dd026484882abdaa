/*
 * Draws through GlShapes and the plain colour shader in a real context, then inspects the GL state
 * and pixels left behind. The fixture makes the plain colour program current and looks up its
 * position attribute, which the streaming tests pass to the draw calls. The helpers query buffer
 * sizes, enabled attributes and the array buffer binding. The last two tests read the target back
 * instead.
 */
#include "Zava/Graphics/Drawer/GlEntryPoints.h"
#include "Zava/Graphics/Drawer/GlShapes.h"
#include "Zava/Graphics/Drawer/PlainColorShader.h"
#include "tests/Zava/Graphics/Drawer/DrawingGlTest.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <set>

namespace {

class GlShapesGlTest : public DrawingGlTest {
protected:
    void SetUp() override {
        DrawingGlTest::SetUp();
        // A skip in the base SetUp returns from that function only, so without this test the lines
        // below would run with no usable context.
        if (IsSkipped()) {
            return;
        }
        state->usePlainColorShader();
        program = state->getShader(0)->getProgram();
        position = gl::glGetAttribLocation(program, "vertexPosition");
        // A missing attribute gives -1, which the helpers would cast to a huge unsigned index.
        ASSERT_GE(position, 0);
    }

    GLint bufferSize(unsigned int buffer) {
        // Stays -1 if the query writes nothing, so a failed call can't pass for an empty buffer.
        GLint size = -1;
        gl::glBindBuffer(GL_ARRAY_BUFFER, buffer);
        gl::glGetBufferParameteriv(GL_ARRAY_BUFFER, GL_BUFFER_SIZE, &size);
        // Leaves no array buffer bound, whatever was bound before the call.
        gl::glBindBuffer(GL_ARRAY_BUFFER, 0);
        return size;
    }

    bool attributeEnabled(int attribute) {
        GLint enabled = 0;
        gl::glGetVertexAttribiv(static_cast<GLuint>(attribute), GL_VERTEX_ATTRIB_ARRAY_ENABLED, &enabled);
        return enabled != 0;
    }

    GLint boundArrayBuffer() {
        GLint bound = -1;
        glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &bound);
        return bound;
    }

    unsigned int program = 0;
    int position = -1;
};

TEST_F(GlShapesGlTest, CreatesEightBuffersOnFirstUse) {
    GlShapes shapes;
    EXPECT_FALSE(shapes.isReady());
    ASSERT_TRUE(shapes.ensureReady());
    // The set drops duplicates, so eight entries at the end mean eight distinct names.
    std::set<unsigned int> names;
    for (int k = 0; k < 8; ++k) {
        EXPECT_NE(shapes.buffer(k), 0u) << k;  // 1 and 3 too, though never filled
        names.insert(shapes.buffer(k));
    }
    EXPECT_EQ(names.size(), 8u);
}

TEST_F(GlShapesGlTest, ValuesStreamUploadsWholeVerticesOnly) {
    GlShapes shapes;
    // Five floats make two whole vertices and one left over. Buffer 0 is expected to hold all
    // five, 5 * 4 = 20 bytes, while buffer 7 gets one value per whole vertex, 5 / 2 = 2 floats or
    // 8 bytes.
    const float positions[5] = {0, 0, 10, 10, 99};
    const float values[2] = {0, 1};
    shapes.drawWithValuesStreamed(positions, values, position, position, 5, GL_LINES);
    EXPECT_EQ(bufferSize(shapes.buffer(0)), 20);
    EXPECT_EQ(bufferSize(shapes.buffer(7)), 8);
    EXPECT_FALSE(attributeEnabled(position));
    EXPECT_EQ(boundArrayBuffer(), 0);
}

TEST_F(GlShapesGlTest, OnlyThePlainStreamLeavesItsAttributeEnabled) {
    GlShapes shapes;
    const float line[4] = {0, 0, 10, 10};
    // The attribute stays on after this call, so the quad below starts with it enabled and has to
    // switch it off itself.
    shapes.drawStreamed(line, position, 4, GL_LINES);
    EXPECT_TRUE(attributeEnabled(position));
    EXPECT_EQ(boundArrayBuffer(), 0);

    const float quad[8] = {0, 0, 4, 0, 4, 4, 0, 4};
    shapes.drawQuadStreamed(quad, position);
    EXPECT_FALSE(attributeEnabled(position));
    // Four corners of two floats each: 8 * 4 = 32 bytes.
    EXPECT_EQ(bufferSize(shapes.buffer(2)), 32);

    // An empty fan is valid input: its buffer ends up with size 0, and the attribute is off
    // afterwards.
    shapes.drawFanStreamed({}, position);
    EXPECT_EQ(bufferSize(shapes.buffer(4)), 0);
    EXPECT_FALSE(attributeEnabled(position));
    EXPECT_EQ(boundArrayBuffer(), 0);

    shapes.drawTriangles(quad, position, 1);
    EXPECT_FALSE(attributeEnabled(position));
}

TEST_F(GlShapesGlTest, BufferDrawUsesTheCallersVertexBuffer) {
    GLuint buffer = 0;
    gl::glGenBuffers(1, &buffer);
    gl::glBindBuffer(GL_ARRAY_BUFFER, buffer);
    const float corners[8] = {0, 0, 32, 0, 32, 32, 0, 32};
    gl::glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
    const float red[4] = {1, 0, 0, 1};
    // The caller's buffer must still be bound here, since an attribute pointer refers to the array
    // buffer bound when it is set.
    state->getPlainColorShader()->prepareBufferDraw(red);
    glDrawArrays(GL_TRIANGLE_FAN, 0, 4);
    gl::glBindBuffer(GL_ARRAY_BUFFER, 0);
    gl::glDeleteBuffers(1, &buffer);
    // The fan covers 0 to 32 on both axes, so (16, 16) is inside and (48, 16) keeps the cleared
    // colour.
    EXPECT_TRUE(kivtest::nearColor(pixel(16, 16), {255, 0, 0, 255}));
    EXPECT_TRUE(kivtest::nearColor(pixel(48, 16), {0, 0, 0, 0}));
}

TEST_F(GlShapesGlTest, LinesAndStripsReachTheTarget) {
    const float red[4] = {1, 0, 0, 1};
    PlainColorShader* color = state->getPlainColorShader();
    // Half coordinates run through pixel centres, so y = 4.5 falls in row 4 without a rounding
    // tie.
    color->drawLine(0, 4.5f, 64, 4.5f, red);
    const float strip[6] = {0, 20.5f, 32, 20.5f, 32.5f, 64};
    // The count is in floats, not points: 6 floats are three points. The second segment leans from
    // x = 32 to 32.5, so at row 50 it is still in column 32.
    color->drawLineStrip(strip, 6, red);
    const float lines[4] = {40.5f, 0, 40.5f, 64};
    color->drawLines(lines, 4, red);
    EXPECT_TRUE(kivtest::nearColor(pixel(50, 4), {255, 0, 0, 255}));
    EXPECT_TRUE(kivtest::nearColor(pixel(10, 20), {255, 0, 0, 255}));
    EXPECT_TRUE(kivtest::nearColor(pixel(32, 50), {255, 0, 0, 255}));
    EXPECT_TRUE(kivtest::nearColor(pixel(40, 50), {255, 0, 0, 255}));
    EXPECT_TRUE(kivtest::nearColor(pixel(10, 50), {0, 0, 0, 0}));
}

}  // namespace

/*
 * Compares what GlState records with what OpenGL reports after the same calls. Blend modes and
 * scissor boxes are set through the state object and read back with glGet and glIsEnabled. The
 * remaining tests check the text logged for a pending GL error and for the context's description.
 */
#include "tests/Zava/Graphics/Drawer/DrawingGlTest.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

namespace {

class GlStateGlTest : public DrawingGlTest {};

TEST_F(GlStateGlTest, BlendModesSwitchTheBlendingState) {
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    EXPECT_EQ(state->setBlendMode(1), 0);
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    GLint source = 0;
    GLint destination = 0;
    glGetIntegerv(GL_BLEND_SRC_ALPHA, &source);
    glGetIntegerv(GL_BLEND_DST_ALPHA, &destination);
    EXPECT_EQ(source, GL_SRC_ALPHA);
    EXPECT_EQ(destination, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_BLEND);  // behind the state's back: the next same-mode request makes no call
    EXPECT_EQ(state->setBlendMode(1), 1);
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    // Blending is still off from the glDisable above and mode 7 does not turn it on. Leaving 7 for
    // 1 is a real change, so the GL calls are made again.
    EXPECT_EQ(state->setBlendMode(7), 1);
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    EXPECT_EQ(state->setBlendMode(1), 7);
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    EXPECT_EQ(state->setBlendMode(0), 1);
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
}

TEST_F(GlStateGlTest, ScissorBoxReachesOpenGl) {
    state->pushScissor(0, 0, 40, 40, true);
    // Clipped to the first box: x runs from 10 to min(110, 40), a width of 30, and y from 20 to
    // 25, a height of 5.
    state->pushScissor(10, 20, 100, 5, true);
    GLint box[4] = {};
    glGetIntegerv(GL_SCISSOR_BOX, box);
    EXPECT_EQ(box[0], 10);
    EXPECT_EQ(box[1], 20);
    EXPECT_EQ(box[2], 30);
    EXPECT_EQ(box[3], 5);
    state->popScissor();
    glGetIntegerv(GL_SCISSOR_BOX, box);
    EXPECT_EQ(box[2], 40);
    state->popScissor();
    // Popping the last box also turns the scissor test off.
    EXPECT_FALSE(glIsEnabled(GL_SCISSOR_TEST));
}

TEST_F(GlStateGlTest, CheckGlErrorLogsOnePendingCode) {
    log.clear();
    checkGlError("Here.cpp", 12, "");
    EXPECT_TRUE(log.lines().empty());
    glEnable(0xFFFF);  // invalid enum
    checkGlError("Here.cpp", 12, "context");
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].level, zuz::LOG_WARN);
    // 1280 is GL_INVALID_ENUM (0x0500) in decimal.
    EXPECT_EQ(log.lines()[0].text, "context: OpenGL code 1280, Here.cpp[12]\n");
}

TEST_F(GlStateGlTest, StartUpInformationNamesTheRenderer) {
    log.clear();
    state->logOpenGlInformation();
    ASSERT_EQ(log.lines().size(), 1u);
    const std::string text = log.lines()[0].text;
    // rfind with position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(text.rfind("OpenGL information:\n    Vendor: ", 0), 0u);
    EXPECT_NE(text.find("\n    Renderer: " + kivtest::GlTarget::renderer()), std::string::npos);
    EXPECT_NE(text.find("\n    GLSL version: "), std::string::npos);
}

}  // namespace

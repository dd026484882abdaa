/*
 * Tests the CPU side of GlState: two matrix stacks with a cached product, the current blend mode,
 * a stack of scissor boxes and the table of shader programs. Pushing or setting a matrix marks the
 * product as outdated, and the next read computes it once. A scissor push may clip to the box on
 * top, and a pop brings the earlier box back.
 */
#include "Zava/Graphics/Drawer/GlState.h"

#include "tests/support/CapturingLogWriter.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

// Matrix, blend bookkeeping and scissor arithmetic; without a context the GL
// calls go nowhere, so these run on any machine.
class GlStateTest : public ::testing::Test {
protected:
    GlState state;
};

TEST_F(GlStateTest, CombinedMatrixIsProjectionTimesModelViewAndCached) {
    EXPECT_EQ(state.getMvpMatrix(), Matrix4());
    const Matrix4 projection = Matrix4::ortho(0, 100, 0, 50, -1, 1);
    const Matrix4 modelView = Matrix4::translation(5, 6, 0);
    state.pushProjectionMatrix(projection);
    state.pushModelViewMatrix(modelView);
    // Taken after the pushes and before the first read, so the two reads below may add just one
    // computation between them.
    const auto before = state.getMvpComputations();
    EXPECT_EQ(state.getMvpMatrix(), Matrix4::multiply(projection, modelView));
    EXPECT_EQ(state.getMvpMatrix(), Matrix4::multiply(projection, modelView));
    EXPECT_EQ(state.getMvpComputations(), before + 1);
    state.popModelViewMatrix();
    state.popProjectionMatrix();
    // Both stacks are back to their initial identity, so the cached product had to be recomputed
    // after the pops.
    EXPECT_EQ(state.getMvpMatrix(), Matrix4());
}

TEST_F(GlStateTest, PoppingTheLastMatrixDoesNothing) {
    state.setModelViewMatrix(Matrix4::translation(1, 2, 3));
    // Computes the pending product now, so that any rise in the counter later can come only from
    // the pops.
    state.getMvpMatrix();
    const auto computed = state.getMvpComputations();
    state.popModelViewMatrix();
    state.popProjectionMatrix();
    EXPECT_EQ(state.getModelViewMatrix(), Matrix4::translation(1, 2, 3));
    state.getMvpMatrix();
    EXPECT_EQ(state.getMvpComputations(), computed);  // not marked dirty
}

TEST_F(GlStateTest, BlendModeReturnsThePreviousMode) {
    // The state starts in mode 0, which is what the first call hands back.
    EXPECT_EQ(state.setBlendMode(1), 0);
    EXPECT_EQ(state.setBlendMode(1), 1);
    EXPECT_EQ(state.setBlendMode(7), 1);
    EXPECT_EQ(state.setBlendMode(1), 7);
    EXPECT_EQ(state.setBlendMode(0), 1);
}

// Two boxes pushed one after the other, and the box that should then be on top.
struct ScissorCase {
    ScissorBox outer;
    ScissorBox inner;
    bool intersect;
    ScissorBox expected;
};

void PrintTo(const ScissorCase& c, std::ostream* os) {
    *os << c.inner.x << "," << c.inner.y << "," << c.inner.width << "," << c.inner.height
        << (c.intersect ? " clipped" : " replacing");
}

class ScissorTest : public ::testing::TestWithParam<ScissorCase> {};

TEST_P(ScissorTest, PushClipsToTheTopBox) {
    const ScissorCase& c = GetParam();
    GlState state;
    // Nothing is on the stack yet, so the outer box goes in unchanged although clipping is
    // requested.
    state.pushScissor(c.outer.x, c.outer.y, c.outer.width, c.outer.height, true);
    state.pushScissor(c.inner.x, c.inner.y, c.inner.width, c.inner.height, c.intersect);
    ScissorBox top;
    ASSERT_TRUE(state.getScissor(top.x, top.y, top.width, top.height));
    EXPECT_EQ(top, c.expected);
    state.popScissor();
    // Popping must bring back the outer box exactly, even where the inner one was clipped to
    // nothing.
    ASSERT_TRUE(state.getScissor(top.x, top.y, top.width, top.height));
    EXPECT_EQ(top, c.outer);
    state.popScissor();
    EXPECT_FALSE(state.getScissor(top.x, top.y, top.width, top.height));
}

// For {-10, 20, 30, 200}, x spans -10 to 20 and is cut to 0 to 20, and y spans 20 to 220 and is
// cut to 20 to 100, giving {0, 20, 20, 80}. A box that only touches the right edge keeps its
// position with width 0, while one wholly outside becomes all zeros. Without clipping, the inner
// box is taken as given.
INSTANTIATE_TEST_SUITE_P(
    Boxes, ScissorTest,
    ::testing::Values(ScissorCase{{0, 0, 100, 100}, {50, 50, 100, 100}, true, {50, 50, 50, 50}},
                      ScissorCase{{0, 0, 100, 100}, {100, 0, 10, 10}, true, {100, 0, 0, 10}},
                      ScissorCase{{0, 0, 100, 100}, {200, 200, 10, 10}, true, {0, 0, 0, 0}},
                      ScissorCase{{0, 0, 100, 100}, {-10, 20, 30, 200}, true, {0, 20, 20, 80}},
                      ScissorCase{{0, 0, 100, 100}, {200, 200, 10, 10}, false, {200, 200, 10, 10}},
                      ScissorCase{{10, 10, 20, 20}, {0, 0, 100, 100}, true, {10, 10, 20, 20}}));

TEST(GlStateClipTest, ClippingWithoutABoxLeavesTheBox) {
    GlState state;
    int x = 3, y = 4, w = 5, h = 6;
    state.clipToScissor(x, y, w, h);
    EXPECT_EQ((ScissorBox{x, y, w, h}), (ScissorBox{3, 4, 5, 6}));
    state.popScissor();  // an empty stack is left alone
    EXPECT_FALSE(state.getScissor(x, y, w, h));
}

TEST(GlStateProgramsTest, HoldsTheFourteenProgramsUnbuiltAndNoneCurrent) {
    // Must exist before the state, whose constructor writes the OpenGL information.
    kivtest::CapturingLogWriter log;
    GlState state;
    EXPECT_TRUE(log.contains("OpenGL information:"));
    for (int slot = 0; slot < 14; ++slot) {
        ASSERT_NE(state.getShader(slot), nullptr) << slot;
    }
    // One past the last slot gives null rather than an invalid access.
    EXPECT_EQ(state.getShader(14), nullptr);
    EXPECT_EQ(state.getCurrentShader(), nullptr);
    // Null is accepted and leaves no program current.
    state.useShader(nullptr);
    EXPECT_EQ(state.getCurrentShader(), nullptr);
    EXPECT_EQ(state.getStatistics().drawCalls, 0u);
}

}  // namespace

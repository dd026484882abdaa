/*
 * Tests how the profile's strip is captured in a texture and drawn again with a horizontal offset.
 * Each test runs twice, once with a frame buffer allowed and once with the strip copied from the
 * screen. Content is drawn between begin and end, then draw places the texture, and both the
 * recorded quad and the pixels on screen are checked.
 */
#include "Zava/Graphics/Drawer/GlState.h"
#include "Zava/Graphics/Drawer/Matrix4.h"
#include "Zava/Graphics/Drawer/NamedColors.h"
#include "Zava/Graphics/Drawer/PlainColorShader.h"
#include "Zava/Map/Profile/VerticalProfileManager.h"
#include "Zava/Map/Profile/VerticalProfileShifter.h"
#include "tests/Zava/Map/support/FakeWeather.h"
#include "tests/support/gui/GuiTest.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <memory>

namespace profilescrollertest {
namespace {

using kivtest::nearColor;

constexpr int WIDTH = 400;
constexpr int HEIGHT = 160;

class ProfileScrollerTest : public kivtest::GuiTest, public ::testing::WithParamInterface<bool> {
protected:
    ProfileScrollerTest() : GuiTest(WIDTH, HEIGHT) {}

    void SetUp() override {
        GuiTest::SetUp();
        // A skipped base set-up leaves profile null, and TearDown uses that to tell that no
        // matrices were pushed.
        if (IsSkipped()) {
            return;
        }
        delegate.setScreenMetrics(0.0, 0.0, WIDTH, HEIGHT);
        profile = std::make_unique<VerticalProfileManager>(&weather);
        // Chosen before initLayout, after which the shifter is expected to be ready in that mode.
        profile->getShifter().setFramebufferAllowed(GetParam());
        profile->initLayout();
        glViewport(0, 0, WIDTH, HEIGHT);
        // One unit is one pixel, with the origin at the bottom left, so quad coordinates and pixel
        // positions agree.
        state->pushProjectionMatrix(Matrix4::ortho(0.0f, WIDTH, 0.0f, HEIGHT, -1.0f, 1.0f));
        state->pushModelViewMatrix(Matrix4());
    }

    void TearDown() override {
        if (profile) {
            state->popProjectionMatrix();
            state->popModelViewMatrix();
        }
        profile.reset();
        GuiTest::TearDown();
    }

    void clear() {
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
    }

    /// A one-pixel red column at x into the strip (texture or screen).
    void column(float x) {
        // The column is 100 pixels high, so the checks at height 50 fall inside it.
        const float quad[8] = {x, 0.0f, x + 1.0f, 0.0f, x + 1.0f, 100.0f, x, 100.0f};
        state->usePlainColorShader();
        state->getPlainColorShader()->drawQuad(quad, NamedColors::red.data());
    }

    kivtest::FakeWxDataManager weather;
    std::unique_ptr<VerticalProfileManager> profile;
};

TEST_P(ProfileScrollerTest, TheModeFollowsTheFrameBufferChoice) {
    VerticalProfileManager::Shifter& shifter = profile->getShifter();
    ASSERT_TRUE(shifter.isReady());
    EXPECT_EQ(shifter.usesFramebuffer(), GetParam());
    EXPECT_EQ(shifter.getTextureWidth(), profile->getMarginPx() + 2 * profile->getStepPx());
    EXPECT_EQ(shifter.getTextureHeight(), HEIGHT);
}

TEST_P(ProfileScrollerTest, AnOffsetOfMinusTenStartsTheQuadAtZeroAndTheTextureAtTen) {
    VerticalProfileManager::Shifter& shifter = profile->getShifter();
    clear();
    ASSERT_TRUE(shifter.begin());
    column(10.0f);
    ASSERT_TRUE(shifter.end());
    // Wipes what copy mode left on the screen, so that any red found later comes from the texture.
    clear();
    ASSERT_TRUE(shifter.draw(-10));
    // The strip's quad may still be waiting in a batch; it has to be issued before pixels are
    // read.
    GlShapes::flushPendingQuads();
    const float width = static_cast<float>(shifter.getTextureWidth());
    EXPECT_EQ(shifter.getLastQuad()[0], 0.0f);
    // The ten columns left of the window are cut off: the quad starts at 0, the texture at 10 /
    // width, and the visible width shrinks by 10. The red column therefore moves from pixel 10 to
    // pixel 0.
    EXPECT_FLOAT_EQ(shifter.getLastTexCoords()[0], 10.0f / width);
    EXPECT_FLOAT_EQ(shifter.getLastQuad()[2], width - 10.0f);
    glFinish();
    EXPECT_TRUE(nearColor(pixel(0, 50), {255, 0, 0, 255}, 8));
    EXPECT_FALSE(nearColor(pixel(10, 50), {255, 0, 0, 255}, 8));
}

TEST_P(ProfileScrollerTest, InCopyModeTheUnshiftedStripIsCoveredInTheSameFrame) {
    VerticalProfileManager::Shifter& shifter = profile->getShifter();
    clear();
    ASSERT_TRUE(shifter.begin());
    column(10.0f);
    ASSERT_TRUE(shifter.end());
    // There is no clear before this draw, unlike in the test above. In copy mode the original
    // column is still on screen at 10 and has to be covered by the strip, which shows it at 5.
    ASSERT_TRUE(shifter.draw(-5));
    GlShapes::flushPendingQuads();
    glFinish();
    EXPECT_TRUE(nearColor(pixel(5, 50), {255, 0, 0, 255}, 8));
    if (!shifter.usesFramebuffer()) {
        EXPECT_FALSE(nearColor(pixel(10, 50), {255, 0, 0, 255}, 8));
    }
}

TEST_P(ProfileScrollerTest, ATallerWindowKeepsTheFirstTextureHeight) {
    delegate.setScreenMetrics(0.0, 0.0, WIDTH, HEIGHT + 40);
    profile->initLayout();
    // The window is now 200 pixels high but the texture stays at 160, and the quad keeps to the
    // texture's height.
    EXPECT_EQ(profile->getShifter().getTextureHeight(), HEIGHT);
    ASSERT_TRUE(profile->getShifter().draw(0));
    EXPECT_EQ(profile->getShifter().getLastQuad()[3], static_cast<float>(HEIGHT));
}

TEST_P(ProfileScrollerTest, AWindowLowerThanTheTextureShowsItsUpperPart) {
    delegate.setScreenMetrics(0.0, 0.0, WIDTH, HEIGHT - 60);
    profile->initLayout();
    ASSERT_TRUE(profile->getShifter().draw(0));
    EXPECT_EQ(profile->getShifter().getLastQuad()[3], static_cast<float>(HEIGHT - 60));
    // A window of 100 pixels shows the upper 100 of 160 texture rows, so the lower coordinate is
    // 60 / 160 = 0.375 and the upper one stays 1.
    EXPECT_FLOAT_EQ(profile->getShifter().getLastTexCoords()[1], 60.0f / HEIGHT);
    EXPECT_FLOAT_EQ(profile->getShifter().getLastTexCoords()[3], 1.0f);
}

TEST_P(ProfileScrollerTest, AnOffsetBeyondTheWindowDrawsNothing) {
    // At +400 the strip would start at the right edge of the window; at minus its own width it
    // would end at the left edge. Both limits already count as outside.
    EXPECT_FALSE(profile->getShifter().draw(WIDTH));
    EXPECT_FALSE(profile->getShifter().draw(-profile->getShifter().getTextureWidth()));
}

INSTANTIATE_TEST_SUITE_P(BothModes, ProfileScrollerTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             // Names the two runs by mode in place of an index.
                             return info.param ? "FrameBuffer" : "CopyFromScreen";
                         });

}  // namespace
}  // namespace profilescrollertest

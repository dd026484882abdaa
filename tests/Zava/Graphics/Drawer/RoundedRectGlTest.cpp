#include "Zava/Graphics/Drawer/BorderedRoundedRect.h"
#include "Zava/Graphics/Drawer/Canvas.h"
#include "Zava/Graphics/Drawer/GuiShader.h"
#include "Zava/Graphics/Drawer/IconTextures.h"
#include "Zava/Graphics/Drawer/RoundedRect.h"
#include "tests/Zava/Graphics/Drawer/DrawingGlTest.h"

#include <GL/gl.h>
#include <array>
#include <vector>
#include <gtest/gtest.h>

namespace {

using kivtest::nearColor;

class RoundedRectGlTest : public DrawingGlTest {
protected:
    void SetUp() override {
        DrawingGlTest::SetUp();
        if (IsSkipped()) {
            return;
        }
        initIconTextures();
        state->setBlendMode(1);
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    void TearDown() override {
        releaseIconTextures();
        releaseFrameTextures();
        DrawingGlTest::TearDown();
    }
};

TEST_F(RoundedRectGlTest, FilledRectangleIsTintedByItsColour) {
    drawFilledRect(0, 10, 50, 30, 20, Color{1, 0, 0, 1});
    EXPECT_TRUE(nearColor(pixel(25, 40), {255, 0, 0, 255}));
    EXPECT_TRUE(nearColor(pixel(10, 49), {255, 0, 0, 255}));  // square corner
    EXPECT_TRUE(nearColor(pixel(25, 55), {0, 0, 0, 0}));
    EXPECT_TRUE(nearColor(pixel(45, 40), {0, 0, 0, 0}));
}

TEST_F(RoundedRectGlTest, TextureLiesOverTheRectangleAndNegativeSizesMirrorIt) {
    // Quadrants of the picture, its first row at the top: red, green above blue, white.
    Canvas picture(8, 8, Color{0, 0, 0, 0});
    picture.fillRect(0, 0, 4, 4, Color{1, 0, 0, 1});
    picture.fillRect(4, 0, 8, 4, Color{0, 1, 0, 1});
    picture.fillRect(0, 4, 4, 8, Color{0, 0, 1, 1});
    picture.fillRect(4, 4, 8, 8, Color{1, 1, 1, 1});
    const unsigned int texture = picture.createTexture(true);
    const Color white{1, 1, 1, 1};
    struct Case {
        int x, y, width, height;
        std::array<int, 4> topLeft, bottomRight;
    };
    const Case cases[] = {
        {8, 56, 48, 48, {255, 0, 0, 255}, {255, 255, 255, 255}},
        {56, 56, -48, 48, {0, 255, 0, 255}, {0, 0, 255, 255}},  // mirrored left to right
        {8, 8, 48, -48, {0, 0, 255, 255}, {0, 255, 0, 255}},    // mirrored top to bottom
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        glClear(GL_COLOR_BUFFER_BIT);
        drawFilledRect(texture, c.x, c.y, c.width, c.height, white);
        EXPECT_TRUE(nearColor(pixel(16, 48), c.topLeft));
        EXPECT_TRUE(nearColor(pixel(48, 16), c.bottomRight));
    }
    glDeleteTextures(1, &texture);
}

TEST_F(RoundedRectGlTest, RoundedCornersLeaveTheCornerPixelEmpty) {
    RoundedRect rect;
    rect.setFilled(true);
    rect.setCornerRadius(8.0);
    rect.setRoundedCorners(true);
    rect.setColor(0, 1, 0, 1);
    rect.setPosition(8, 56);
    rect.setSize(48, 48);
    rect.draw();
    EXPECT_TRUE(nearColor(pixel(32, 32), {0, 255, 0, 255}));
    EXPECT_EQ(pixel(8, 55)[3], 0);   // top-left corner pixel
    EXPECT_EQ(pixel(55, 8)[3], 0);   // bottom-right corner pixel
    EXPECT_EQ(pixel(31, 55)[3], 255);  // middle of the top edge
}

TEST_F(RoundedRectGlTest, OutlineDrawsOnlyTheLine) {
    RoundedRect rect;
    rect.setLineWidth(2.0);
    rect.setColor(1, 1, 1, 1);
    rect.setPosition(8, 56);
    rect.setSize(48, 48);
    rect.draw();
    EXPECT_EQ(pixel(32, 55)[3], 255);  // top edge, outer row
    EXPECT_EQ(pixel(32, 54)[3], 255);  // second row of a 2-pixel line
    EXPECT_EQ(pixel(32, 52)[3], 0);
    EXPECT_EQ(pixel(8, 30)[3], 255);  // left edge
    EXPECT_EQ(pixel(32, 32)[3], 0);   // inside
}

TEST_F(RoundedRectGlTest, BorderedFrameDrawsBackgroundAndLine) {
    BorderedRoundedRect frame;
    frame.setPosition(4, 60);
    frame.setSize(56, 56);
    frame.setBorder(1.0, 4);
    frame.setColors(Color{0, 0, 1, 1}, Color{1, 1, 0, 1});
    frame.draw();
    EXPECT_TRUE(nearColor(pixel(32, 32), {0, 0, 255, 255}));
    EXPECT_TRUE(nearColor(pixel(32, 55), {255, 255, 0, 255}));  // the line, 4 pixels in
    EXPECT_TRUE(nearColor(pixel(32, 58), {0, 0, 255, 255}));
}

// The flat program for the plain parts gives the very pixels the widget program gave with
// the white shading texture (named, which keeps every triangle in the widget program), in
// every blend mode, for every 8-bit level and for colours between levels.
TEST_F(RoundedRectGlTest, PlainPartsGiveTheSamePixelsAsTheWidgetProgram) {
    struct Case {
        double radius;
        std::array<bool, 4> rounded;
        float alpha;
        int blend;
    };
    const Case cases[] = {
        {0.0, {false, false, false, false}, 1.0f, 1},
        {2.0, {true, true, true, true}, 1.0f, 1},
        {1.5, {true, false, true, false}, 1.0f, 0},
        {0.0, {false, false, false, false}, 1.0f, 3},
        {0.0, {false, false, false, false}, 1.0f, 4},
        {0.0, {false, false, false, false}, 0.5f, 1},
    };
    // A 16 x 16 grid of 4 x 4 rectangles, one for each level.
    const auto picture = [&](const Case& c, bool named) {
        glClearColor(0.1f, 0.4f, 0.2f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        state->setBlendMode(c.blend);
        for (int level = 0; level < 256; ++level) {
            RoundedRect rect;
            rect.setFilled(true);
            rect.setCornerRadius(c.radius);
            rect.setRoundedCorners(c.rounded[0], c.rounded[1], c.rounded[2], c.rounded[3]);
            const float byte = static_cast<float>(level) / 255.0f;
            const float between = static_cast<float>(level * 37 % 1000) / 999.0f;
            rect.setColor(Color{byte, 1.0f - byte, between, c.alpha});
            rect.setPosition(level % 16 * 4, 64 - level / 16 * 4);
            rect.setSize(4, 4);
            if (named) {
                rect.setTexture(getWhiteTexture());
            }
            EXPECT_EQ(rect.hasPlainPart(), !named && c.alpha == 1.0f);
            rect.draw();
        }
        std::vector<std::uint8_t> pixels(64 * 64 * 4);
        glReadPixels(0, 0, 64, 64, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        return pixels;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "radius " << c.radius << ", blend mode " << c.blend << ", alpha "
                                        << c.alpha);
        const auto flat = picture(c, false);
        const auto widget = picture(c, true);
        std::size_t differing = 0;
        for (std::size_t k = 0; k < flat.size(); ++k) {
            differing += flat[k] != widget[k] ? 1 : 0;
        }
        EXPECT_EQ(differing, 0u);
        // Something was drawn: the middle is not the background.
        EXPECT_FALSE(nearColor(pixel(30, 40), {26, 102, 51, 255}));
    }
    state->setBlendMode(1);
}

// Callers draw on with the widget program after a rectangle, also one drawn wholly flat.
TEST_F(RoundedRectGlTest, TheWidgetProgramIsCurrentAfterAWhollyFlatRectangle) {
    drawFilledRect(0, 10, 50, 30, 20, Color{1, 0, 0, 1});
    GLint program = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    ASSERT_NE(state->getGuiShader(), nullptr);
    EXPECT_EQ(static_cast<unsigned int>(program), state->getGuiShader()->getProgram());
}

}  // namespace

#include "Zava/Graphics/Drawer/BorderedRoundedRect.h"
#include "Zava/Graphics/Drawer/Canvas.h"
#include "Zava/Graphics/Drawer/IconTextures.h"
#include "Zava/Graphics/Drawer/RoundedRect.h"
#include "tests/Zava/Graphics/Drawer/DrawingGlTest.h"

#include <GL/gl.h>
#include <array>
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

}  // namespace

/*
 * Uploads a small canvas as a texture and reads it back, to check that the row order, the bytes
 * and the magnification filter survive.
 */
#include "Zava/Graphics/Drawer/Canvas.h"
#include "tests/support/GlTarget.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <vector>

namespace {

using CanvasGlTest = kivtest::GlTest;

TEST_F(CanvasGlTest, TextureKeepsRowZeroFirstAndTheFilterAsked) {
    Canvas canvas(4, 2, Color{1, 0, 0, 1});
    canvas.fillRect(0, 1, 3, 1, Color{0, 0, 1, 1});
    for (const bool nearest : {true, false}) {
        const unsigned int texture = canvas.createTexture(nearest);
        ASSERT_NE(texture, 0u);
        glBindTexture(GL_TEXTURE_2D, texture);
        GLint filter = 0;
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &filter);
        EXPECT_EQ(filter, nearest ? GL_NEAREST : GL_LINEAR);
        std::vector<unsigned char> back(4 * 2 * 4);
        glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, back.data());
        EXPECT_EQ(back, canvas.getPixels());
        EXPECT_EQ(back[0], 255);       // row 0: red
        // A row is 4 pixels of 4 bytes, so row 1 starts at byte 16 and its blue channel is 2
        // further on.
        EXPECT_EQ(back[16 + 2], 255);  // row 1: blue
        glDeleteTextures(1, &texture);
    }
}

}  // namespace

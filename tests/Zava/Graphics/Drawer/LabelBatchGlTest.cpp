/*
 * Checks that labels drawn in a batch from a shared atlas give exactly the same pixels as labels
 * drawn one at a time. Both paths take the same text textures and positions, and each clears the
 * target first and returns its pixels. The atlas belongs to the TextRenderer singleton, so
 * pictures placed in one call are still there in the next. The tests therefore compare a first
 * use, a reuse, a cleared atlas and a full one.
 */
#include "Zava/Graphics/Drawer/FontCache.h"
#include "Zava/Graphics/Drawer/LabelAtlas.h"
#include "Zava/Graphics/Drawer/LabelBatch.h"
#include "Zava/Graphics/Drawer/NamedColors.h"
#include "Zava/Graphics/Drawer/TextRenderer.h"
#include "Zava/Graphics/Drawer/TextTexture.h"
#include "tests/Zava/Graphics/Drawer/FontTestSupport.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

/// Labels in three colours, overlapping, outlined and plain, as the map's point layers draw them.
class LabelBatchGlTest : public TextGlTest {
protected:
    LabelBatchGlTest() : TextGlTest(200, 120) {}

    struct Placed {
        std::string text;
        float x;
        float y;
        Color colour;
        int style;
    };

    std::vector<Placed> labels() const {
        // Neighbouring labels overlap in different colours or styles, so a batch that changed the
        // drawing order would show up in the pixels. The fractional first position also makes both
        // paths treat subpixel offsets alike.
        return {{"EDDF", 10.3f, 10.6f, NamedColors::white, 1}, {"LX", 30.0f, 14.0f, NamedColors::yellow, 0},
                {"OKL", 34.0f, 18.0f, NamedColors::yellow, 0},  {"EGLL 27", 90.0f, 60.0f, NamedColors::red, 1},
                {"ARTOV", 95.0f, 64.0f, NamedColors::white, 1}, {"LX", 150.0f, 100.0f, NamedColors::green, 0}};
    }

    TextTexture& textureOf(const Placed& label) {
        // Every request passes the same white, so a label's own colour reaches the picture only
        // through the draw call.
        return *TextRenderer::instance().getOutlinedTextTexture(label.text, 16.0, label.style, &NamedColors::white);
    }

    std::vector<std::uint8_t> drawEachOnItsOwn() {
        clearTarget();
        for (const Placed& label : labels()) {
            textureOf(label).drawTinted(label.x, label.y, label.colour.r, label.colour.g, label.colour.b,
                                        label.colour.a);
        }
        // Waits for the drawing to complete before the pixels are read.
        glFinish();
        return target().pixels();
    }

    std::vector<std::uint8_t> drawBatched(LabelAtlas& atlas) {
        clearTarget();
        // A new batch for each call, while the atlas and its placed pictures carry over.
        LabelBatch batch(&atlas);
        for (const Placed& label : labels()) {
            batch.add(textureOf(label), label.x, label.y, label.colour);
        }
        batch.draw();
        glFinish();
        return target().pixels();
    }

    static void clearTarget() {
        glClearColor(0.2f, 0.3f, 0.4f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
    }
};

TEST_F(LabelBatchGlTest, BatchedLabelsLookAsLabelsDrawnOneByOne) {
    getFontByPixels(16.0);
    const std::vector<std::uint8_t> alone = drawEachOnItsOwn();
    LabelAtlas& atlas = TextRenderer::instance().labelAtlas();
    // Compared without tolerance, so blending and position must agree to the last bit.
    EXPECT_EQ(drawBatched(atlas), alone);
    EXPECT_EQ(drawBatched(atlas), alone) << "drawn again from the pictures placed the first time";
    atlas.clear();
    EXPECT_EQ(drawBatched(atlas), alone) << "placed again after a clear";
}

TEST_F(LabelBatchGlTest, AFullAtlasIsClearedBetweenLabelsWithoutChangingThePicture) {
    getFontByPixels(16.0);
    // The reference is drawn before the atlas is filled.
    const std::vector<std::uint8_t> alone = drawEachOnItsOwn();
    LabelAtlas& atlas = TextRenderer::instance().labelAtlas();
    // Fill the atlas with distinct texts until one more does not fit.
    float place[4] = {};
    int filler = 0;
    while (true) {
        // The running number makes every text different; a repeated one could be served by its
        // earlier placement, and the loop would not fill the atlas.
        TextTexture* text = TextRenderer::instance().getOutlinedTextTexture(
            "FILLER TEXT NUMBER " + std::to_string(filler++), 16.0, 0, &NamedColors::white);
        const LabelAtlas::Placement placement = atlas.place(*text, place);
        ASSERT_NE(placement, LabelAtlas::Placement::UNAVAILABLE);
        if (placement == LabelAtlas::Placement::FULL) {
            break;
        }
        // Ends the test with a failure instead of looping on if the atlas never reports that it is
        // full.
        ASSERT_LT(filler, 100000);
    }
    // The batch starts with an atlas that has just refused a picture.
    EXPECT_EQ(drawBatched(atlas), alone);
}

}  // namespace

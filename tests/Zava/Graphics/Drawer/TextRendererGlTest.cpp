#include "Zava/Graphics/Drawer/BitmapFont.h"
#include "Zava/Graphics/Drawer/FontCache.h"
#include "Zava/Graphics/Drawer/NamedColors.h"
#include "Zava/Graphics/Drawer/TextRenderer.h"
#include "Zava/Graphics/Drawer/TextStyle.h"
#include "Zava/Graphics/Drawer/TextTexture.h"
#include "Zava/Graphics/Drawer/TextTextureOutline.h"
#include "framework/display/DisplayScale.h"
#include "tests/Zava/Graphics/Drawer/FontTestSupport.h"
#include "tests/support/FakeTime.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using kivtest::nearColor;

// Pixels of the 96 x 64 target within tol of the colour.
int countPixels(const kivtest::GlTarget& target, const std::array<int, 4>& colour, int tol) {
    const auto all = target.pixels();
    int count = 0;
    for (std::size_t at = 0; at + 3 < all.size(); at += 4) {
        count += nearColor({all[at], all[at + 1], all[at + 2], all[at + 3]}, colour, tol) ? 1 : 0;
    }
    return count;
}

class FontCacheGlTest : public TextGlTest {};

TEST_F(FontCacheGlTest, FontsAreCachedByRoundedPixelHeight) {
    BitmapFont* twelve = getFontByPixels(12.0);
    EXPECT_EQ(getFontByPixels(12.49), twelve);
    EXPECT_EQ(twelve->getLineHeight(), 12);  // file key 13
    BitmapFont* thirteen = getFontByPixels(12.5);
    EXPECT_NE(thirteen, twelve);
    EXPECT_EQ(thirteen->getLineHeight(), 13);  // file key 14
    EXPECT_NE(thirteen->getTexture(), 0u);
}

TEST_F(FontCacheGlTest, MillimetresGoThroughTheDisplayScale) {
    // One pixel per millimetre until a display is known: 0.3 mm is 0 pixels, cache key 0, file key 12.
    BitmapFont* font = getFontByMillimetres(0.3);
    EXPECT_EQ(font, getFontByPixels(0.0));
    EXPECT_EQ(font->getLineHeight(), 11);
    TextStyle style;
    EXPECT_EQ(style.setFontHeightMm(20.0), getFontByPixels(20.0));
    EXPECT_EQ(style.font, getFontByPixels(20.0));
    EXPECT_EQ(style.getLineHeight(), 20);
    EXPECT_EQ(style.getDescent(), 4);
}

TEST_F(FontCacheGlTest, HeightsOutsideTheRangeGiveTheExtremeSizes) {
    EXPECT_EQ(getFontByPixels(std::numeric_limits<double>::quiet_NaN())->getLineHeight(), 11);
    // Farther than the nearest-size search looks, the default size stays.
    EXPECT_EQ(getFontByPixels(1e300)->getLineHeight(), 22);
    EXPECT_EQ(getFontByPixels(-1e300)->getLineHeight(), 22);
}

class TextTextureGlTest : public TextGlTest {
protected:
    TextTextureGlTest() : TextGlTest(96, 64) {}

    void TearDown() override {
        TextTextureOutline::setBorderColor(NamedColors::black);
        TextGlTest::TearDown();
    }

    int countPixels(const std::array<int, 4>& colour, int tol) { return ::countPixels(target(), colour, tol); }
};

TEST_F(TextTextureGlTest, PlainTextureHoldsTheTextInItsColour) {
    BitmapFont* font = getFontByPixels(22);
    TextTexture texture(font);
    texture.render("EDDF", &NamedColors::yellow);
    ASSERT_NE(texture.getTexture(), 0u);
    EXPECT_EQ(texture.getSize(), std::make_pair(static_cast<float>(font->getTextWidth("EDDF")), 22.0f));
    EXPECT_FLOAT_EQ(texture.getExtentS(), 1.0f);
    EXPECT_FLOAT_EQ(texture.getExtentT(), 1.0f);

    // Drawing restores nothing it did not own: the screen's projection is used, positions are rounded.
    texture.draw(10.4f, 20.6f);
    EXPECT_GT(countPixels({255, 255, 0, 255}, 8), 40);
    EXPECT_TRUE(nearColor(pixel(5, 5), {0, 0, 0, 0}));
    // The bottom stroke of "E" lies on the base line, the descent above the quad's bottom (y 21).
    EXPECT_TRUE(nearColor(pixel(12, 21 + font->getDescent()), {255, 255, 0, 255}, 8));
    EXPECT_TRUE(nearColor(pixel(12, 21 + font->getDescent() - 1), {0, 0, 0, 0}, 8));
}

TEST_F(TextTextureGlTest, TintMultipliesTheTexels) {
    BitmapFont* font = getFontByPixels(30);
    TextTexture texture(font);
    texture.render("HI", nullptr);  // white
    texture.drawTinted(4, 4, 0, 0, 1, 1);
    EXPECT_GT(countPixels({0, 0, 255, 255}, 8), 40);
    EXPECT_EQ(countPixels({255, 255, 255, 255}, 8), 0);
}

TEST_F(TextTextureGlTest, OutlineSurroundsTheGlyphs) {
    TextTextureOutline::setBorderColor(NamedColors::red);
    BitmapFont* font = getFontByPixels(30);
    TextTextureOutline texture(font, state->getEdgeFontShader());
    texture.render("I", &NamedColors::white);
    ASSERT_NE(texture.getTexture(), 0u);
    EXPECT_EQ(texture.getSize(),
              std::make_pair(static_cast<float>(font->getTextWidth("I") + 4), static_cast<float>(30 + 4)));
    texture.draw(10, 10);
    const int white = countPixels({255, 255, 255, 255}, 16);
    const int red = countPixels({255, 0, 0, 255}, 16);
    EXPECT_GT(white, 30);
    EXPECT_GT(red, 30);
    // Left of the stem of "I": the glyph's first column is bordered by outline.
    bool outlineBesideGlyph = false;
    for (int y = 12; y < 44 && !outlineBesideGlyph; ++y) {
        for (int x = 11; x < 40; ++x) {
            if (nearColor(pixel(x, y), {255, 255, 255, 255}, 16)) {
                // The glyph's soft edge may take one column; the outline follows it.
                outlineBesideGlyph = nearColor(pixel(x - 1, y), {255, 0, 0, 255}, 16) ||
                                     nearColor(pixel(x - 2, y), {255, 0, 0, 255}, 16);
                break;
            }
        }
    }
    EXPECT_TRUE(outlineBesideGlyph);
}

TEST_F(TextTextureGlTest, FailedFontGivesAnEmptyTexture) {
    kivtest::TempDir empty;
    setResourceFolder(empty.str());
    TextTexture texture(getFontByPixels(22));
    texture.render("EDDF", &NamedColors::white);
    EXPECT_EQ(texture.getSize(), std::make_pair(0.0f, 22.0f));
    texture.draw(0, 0);
    EXPECT_EQ(countPixels({0, 0, 0, 0}, 0), 96 * 64);
}

class TextRendererGlTest : public TextGlTest {
protected:
    TextRendererGlTest() : TextGlTest(96, 64) {}
    kivtest::FakeTime clock{1700000000};
};

TEST_F(TextRendererGlTest, LookupsOfOneKeyShareOneTexture) {
    TextRenderer& renderer = TextRenderer::instance();
    TextTexture* plain = renderer.getOutlinedTextTexture("EDDF", 22.0, 0, &NamedColors::white);
    EXPECT_EQ(renderer.getOutlinedTextTexture("EDDF", 22.0, 0, &NamedColors::white), plain);
    // The colour is not part of the key: the first colour stays.
    EXPECT_EQ(renderer.getOutlinedTextTexture("EDDF", 22.0, 0, &NamedColors::red), plain);
    plain->draw(0, 0);
    EXPECT_EQ(countPixels(target(), {255, 0, 0, 255}, 60), 0);

    TextTexture* outlined = renderer.getOutlinedTextTexture("EDDF", 22.0, 1, &NamedColors::white);
    EXPECT_NE(outlined, plain);
    EXPECT_NE(dynamic_cast<TextTextureOutline*>(outlined), nullptr);
    EXPECT_EQ(outlined->getSize(), std::make_pair(plain->getSize().first + 4, 22.0f + 4));
    // Other style bits only tell keys apart.
    TextTexture* flagged = renderer.getOutlinedTextTexture("EDDF", 22.0, 2, &NamedColors::white);
    EXPECT_NE(flagged, plain);
    EXPECT_EQ(dynamic_cast<TextTextureOutline*>(flagged), nullptr);
    EXPECT_NE(renderer.getOutlinedTextTexture("EDDF", 22.5, 0, &NamedColors::white), plain);
    EXPECT_NE(renderer.getOutlinedTextTexture("EDDM", 22.0, 0, &NamedColors::white), plain);
    EXPECT_EQ(renderer.size(), 5u);
}

TEST_F(TextRendererGlTest, PurgeDropsWhatWasIdleForMoreThanTenSeconds) {
    TextRenderer& renderer = TextRenderer::instance();
    TextTexture* kept = renderer.getOutlinedTextTexture("KEPT", 16.0, 0, nullptr);
    renderer.getOutlinedTextTexture("IDLE", 16.0, 1, nullptr);
    clock.advance(5);
    renderer.purge();
    EXPECT_EQ(renderer.size(), 2u);
    EXPECT_EQ(renderer.getOutlinedTextTexture("KEPT", 16.0, 0, nullptr), kept);  // used at the purge's time
    clock.advance(5);
    renderer.purge();
    EXPECT_EQ(renderer.size(), 2u);  // ten seconds idle is not yet too long
    clock.advance(1);
    renderer.purge();
    EXPECT_EQ(renderer.size(), 1u);
    EXPECT_EQ(renderer.getOutlinedTextTexture("KEPT", 16.0, 0, nullptr), kept);
    clock.advance(11);
    renderer.purge();
    EXPECT_EQ(renderer.size(), 0u);
}

TEST_F(TextRendererGlTest, PurgeRunsAtMostOncePerSecond) {
    TextRenderer& renderer = TextRenderer::instance();
    clock.advance(1);
    renderer.purge();
    // An entry made while the clock stood 20 seconds earlier is long idle...
    clock.advance(-20);
    renderer.getOutlinedTextTexture("OLD", 16.0, 0, nullptr);
    clock.advance(20);
    // ...but a second purge within the same second does nothing.
    renderer.purge();
    EXPECT_EQ(renderer.size(), 1u);
    clock.advance(1);
    renderer.purge();
    EXPECT_EQ(renderer.size(), 0u);
}

}  // namespace

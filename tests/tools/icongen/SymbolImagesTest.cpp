#include "tests/support/TempDir.h"
#include "tools/icongen/SymbolArt.h"

#include <gtest/gtest.h>
#include <stb_image.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace symbolimagestest {
namespace {

/// The pictures as the build draws them, once for all cases.
const kivtest::TempDir& drawn() {
    static const kivtest::TempDir folder;
    static const bool written = !icongen::writeSymbolImages(folder.str()).empty();
    EXPECT_TRUE(written);
    return folder;
}

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;

    float alpha(int x, int y) const {
        return static_cast<float>(
                   rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) *
                            4 +
                        3]) /
               255.0f;
    }
    /// The alpha at a point given in units of the picture's size (0..1, y downwards).
    float alphaAt(float u, float v) const {
        return alpha(static_cast<int>(std::lround(u * static_cast<float>(width - 1))),
                     static_cast<int>(std::lround(v * static_cast<float>(height - 1))));
    }
};

Picture load(const std::string& path) {
    Picture picture;
    int channels = 0;
    stbi_set_flip_vertically_on_load(0);
    const std::string file = drawn().str() + path;
    const std::unique_ptr<stbi_uc, void (*)(void*)> data(
        stbi_load(file.c_str(), &picture.width, &picture.height, &channels, 4), stbi_image_free);
    if (data == nullptr) {
        ADD_FAILURE() << "cannot read " << file;
        return picture;
    }
    picture.rgba.assign(data.get(), data.get() + static_cast<std::size_t>(picture.width * picture.height * 4));
    return picture;
}

const char* const COVERS[] = {"clear", "few", "scattered", "broken", "overcast"};

// The station symbol on the map and the METAR pop-up's legend show the reported cover as the filled share of
// the circle, clockwise from north: a quarter per okta group, so broken (BKN) is three quarters.
TEST(SymbolImagesTest, EveryCoverSymbolFillsItsShareOfTheCircleClockwiseFromNorth) {
    struct Family {
        std::string prefix;
        /// Within this radius (pixels) only the cover's fill is drawn, not the rim.
        float inside;
        /// The alpha of an empty part, the alpha of a filled one.
        float empty;
        float full;
    };
    // The map's circle has a white rim; the pop-up's has no rim but a faint disc under the cover.
    const Family families[] = {{"Map/SymbolImages/metarCircle_", 9.0f, 0.0f, 1.0f},
                               {"GUI/Metar/metar_no_edge_", 11.5f, 70.0f / 255.0f, 1.0f}};
    for (const Family& family : families) {
        for (int cover = 0; cover < 5; ++cover) {
            const std::string path = family.prefix + COVERS[cover] + ".png";
            SCOPED_TRACE(path);
            const Picture picture = load(path);
            ASSERT_EQ(picture.width, 32);
            const float centre = 15.5f;
            float quarterFill[4] = {};
            int quarterCount[4] = {};
            float total = 0.0f;
            int count = 0;
            for (int y = 0; y < picture.height; ++y) {
                for (int x = 0; x < picture.width; ++x) {
                    const float dx = static_cast<float>(x) - centre;
                    const float dy = static_cast<float>(y) - centre;
                    if (std::hypot(dx, dy) > family.inside) {
                        continue;
                    }
                    const float fill =
                        std::clamp((picture.alpha(x, y) - family.empty) / (family.full - family.empty), 0.0f, 1.0f);
                    total += fill;
                    ++count;
                    // The quarters' borders are left out: their pixels are partly covered.
                    if (std::abs(dx) < 1.5f || std::abs(dy) < 1.5f) {
                        continue;
                    }
                    // Clockwise from north: upper right, lower right, lower left, upper left.
                    const int quarter = dx > 0 ? (dy < 0 ? 0 : 1) : (dy > 0 ? 2 : 3);
                    quarterFill[quarter] += fill;
                    ++quarterCount[quarter];
                }
            }
            for (int quarter = 0; quarter < 4; ++quarter) {
                const float share = quarterFill[quarter] / static_cast<float>(quarterCount[quarter]);
                if (quarter < cover) {
                    EXPECT_GT(share, 0.97f) << "quarter " << quarter << " is filled";
                } else {
                    EXPECT_LT(share, 0.03f) << "quarter " << quarter << " is empty";
                }
            }
            EXPECT_NEAR(total / static_cast<float>(count), static_cast<float>(cover) / 4.0f, 0.05f);
        }
    }
}

// The aircraft pictures (own ship, the dispatcher's flights, the map's aircraft) have swept wings that reach
// their tips, and a tailplane; the canvas's polygon fill would cut them to straight bands.
TEST(SymbolImagesTest, TheAircraftsWingsSweepBackToTheirTips) {
    struct Point {
        float u;
        float v;
    };
    const Point covered[] = {{0.12f, 0.57f}, {0.88f, 0.57f}, {0.3f, 0.49f},
                             {0.7f, 0.49f},  {0.35f, 0.9f},  {0.65f, 0.9f}};
    const Point uncovered[] = {{0.3f, 0.62f}, {0.7f, 0.62f}, {0.3f, 0.4f}, {0.7f, 0.4f}, {0.35f, 0.8f}};
    struct Case {
        const char* path;
        float alpha;
    };
    for (const Case& c :
         {Case{"Map/SymbolImages/Airplane.png", 1.0f}, Case{"Map/SymbolImages/ownship.png", 1.0f},
          Case{"GUI/Dispatcher/Airplane.png", 1.0f}, Case{"GUI/Dispatcher/AirplanePredicted.png", 120.0f / 255.0f}}) {
        SCOPED_TRACE(c.path);
        const Picture picture = load(c.path);
        ASSERT_GT(picture.width, 0);
        for (const Point& p : covered) {
            EXPECT_NEAR(picture.alphaAt(p.u, p.v), c.alpha, 0.02f) << p.u << ", " << p.v;
        }
        for (const Point& p : uncovered) {
            EXPECT_LT(picture.alphaAt(p.u, p.v), 0.25f * c.alpha) << p.u << ", " << p.v;
        }
        // A shape cut into pieces is blended once: no seam is more opaque than its colour.
        float most = 0.0f;
        for (int y = 0; y < picture.height; ++y) {
            for (int x = 0; x < picture.width; ++x) {
                most = std::max(most, picture.alpha(x, y));
            }
        }
        EXPECT_LE(most, c.alpha + 1.5f / 255.0f);
    }
}

}  // namespace
}  // namespace symbolimagestest

/*
 * Feeds made-up screen measurements to the display device and checks the resolution, physical size
 * and pixel density that come out. Most tests fill a DisplayMeasurements by hand and read the
 * results back through geometryOf, so they need no screen. The last one measures SDL's dummy
 * display and also passes values through environment variables, which it must clear again for
 * later tests.
 */
#include "platform/display/DisplayDeviceLinux.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include <stdexcept>
#include <vector>

using kivplatform::DisplayDeviceLinux;
using kivplatform::DisplayMeasurements;

namespace {

// Builds a blank 128-byte block that holds nothing but an image size, 12 bits per side. For 508 x
// 286, or 0x1FC x 0x11E, byte 66 is 0xFC, byte 67 is 0x1E and byte 68 packs both upper parts as
// 0x11.
std::vector<unsigned char> edidOf(int widthMm, int heightMm) {
    std::vector<unsigned char> edid(128, 0);
    edid[66] = static_cast<unsigned char>(widthMm & 0xFF);
    edid[67] = static_cast<unsigned char>(heightMm & 0xFF);
    edid[68] = static_cast<unsigned char>(((widthMm >> 4) & 0xF0) | ((heightMm >> 8) & 0x0F));
    return edid;
}

struct Geometry {
    int widthPx, heightPx, widthMm, heightMm;
    double ppi;
};

Geometry geometryOf(const DisplayMeasurements& m) {
    const DisplayDeviceLinux device(m);
    Geometry g{};
    device.getResolution(g.widthPx, g.heightPx);
    double w = 0;
    double h = 0;
    device.getSizeInches(w, h);
    // Adding 0.5 rounds to the nearest millimetre; a plain cast could lose one when the trip
    // through inches lands just below a whole number.
    g.widthMm = static_cast<int>(w * 25.4 + 0.5);
    g.heightMm = static_cast<int>(h * 25.4 + 0.5);
    g.ppi = device.getPixelsPerInch();
    return g;
}

TEST(DisplayDeviceLinux, WorkAreaIsItsRightAndBottomEdges) {
    DisplayMeasurements m;
    m.workRight = 1920;
    m.workBottom = 1050;
    m.edids = {edidOf(508, 286)};
    const Geometry g = geometryOf(m);
    EXPECT_EQ(g.widthPx, 1920);
    EXPECT_EQ(g.heightPx, 1050);
    EXPECT_EQ(g.widthMm, 508);
    EXPECT_EQ(g.heightMm, 286);
    EXPECT_DOUBLE_EQ(g.ppi, 1920 / (508 / 25.4));
}

TEST(DisplayDeviceLinux, OverridesReplaceWorkAreaAndEdid) {
    DisplayMeasurements m;
    m.workRight = 1920;
    m.workBottom = 1080;
    m.edids = {edidOf(508, 286)};
    m.resolutionOverride = "800x600";
    m.sizeOverride = "200x150";
    const Geometry g = geometryOf(m);
    EXPECT_EQ(g.widthPx, 800);
    EXPECT_EQ(g.heightPx, 600);
    EXPECT_EQ(g.widthMm, 200);
    // 200 mm is 7.874 inches, and 800 pixels over that give 101.6.
    EXPECT_DOUBLE_EQ(g.ppi, 101.6);
}

TEST(DisplayDeviceLinux, PortraitUsesTheLargerPixelDimension) {
    DisplayMeasurements m;
    m.workRight = 600;
    m.workBottom = 800;
    m.edids = {edidOf(200, 150)};
    // The longer pixel side, 800, goes with the 200 mm width; 600 over 200 mm would give 76.2.
    EXPECT_DOUBLE_EQ(geometryOf(m).ppi, 101.6);
}

TEST(DisplayDeviceLinux, WithoutEdidTheSizeComesFromTheDensity) {
    DisplayMeasurements m;
    m.workRight = 1280;
    m.workBottom = 800;
    m.dpiX = 128.0;
    m.dpiY = 64.0;
    Geometry g = geometryOf(m);
    EXPECT_EQ(g.widthMm, 254);
    // 800 / 64 is 12.5 inches or 317.5 mm. Getting 317 means the device cuts to whole millimetres
    // itself, since geometryOf alone would round up to 318.
    EXPECT_EQ(g.heightMm, 317);

    m.dpiX.reset();
    m.dpiY.reset();
    g = geometryOf(m);
    EXPECT_EQ(g.widthMm, static_cast<int>(1280 / 96.0 * 25.4));
    // The width is cut from 338.67 to 338 mm, which lifts the density to about 96.19, hence the
    // tolerance.
    EXPECT_NEAR(g.ppi, 96.0, 0.5);
}

TEST(DisplayDeviceLinux, AMeaninglessScreenStillHasAPositiveDensity) {
    DisplayMeasurements m;
    const Geometry g = geometryOf(m);
    EXPECT_GT(g.ppi, 0.0);
}

TEST(DisplayDeviceLinux, MalformedOverridesAreFatal) {
    DisplayMeasurements m;
    m.resolutionOverride = "800";
    EXPECT_THROW(DisplayDeviceLinux{m}, std::runtime_error);
    // Cleared so that the next throw can come only from the size override.
    m.resolutionOverride.reset();
    m.sizeOverride = "x";
    EXPECT_THROW(DisplayDeviceLinux{m}, std::runtime_error);
}

}  // namespace

namespace {

// SDL's dummy video driver: one 1024 x 768 display whose density cannot be read.
class DummyVideo {
public:
    DummyVideo() {
        // SDL picks its driver during initialisation, so the hint has to come first.
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
        up = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    }
    ~DummyVideo() {
        if (up) {
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
        }
        SDL_SetHint(SDL_HINT_VIDEODRIVER, nullptr);
    }
    DummyVideo(const DummyVideo&) = delete;
    DummyVideo& operator=(const DummyVideo&) = delete;

    bool up = false;
};

TEST(DisplayDeviceLinux, MeasuresTheDisplayAndFallsBackToTheNominalDensity) {
    const DummyVideo video;
    ASSERT_TRUE(video.up) << SDL_GetError();
    // Values set in the surrounding shell would otherwise show up in the measurements.
    unsetenv("ZAVA_SCREEN_RES");
    unsetenv("ZAVA_SCREEN_SIZE_MM");
    const DisplayMeasurements m = DisplayDeviceLinux::measure("/nonexistent/drm");
    EXPECT_EQ(m.workRight, 1024);
    EXPECT_EQ(m.workBottom, 768);
    EXPECT_FALSE(m.resolutionOverride.has_value());
    EXPECT_TRUE(m.edids.empty());

    setenv("ZAVA_SCREEN_RES", "800x600", 1);
    setenv("ZAVA_SCREEN_SIZE_MM", "200x150", 1);
    const DisplayDeviceLinux device;
    // The variables are gone before the density is asked for, so the device must have read them
    // while it was constructed.
    unsetenv("ZAVA_SCREEN_RES");
    unsetenv("ZAVA_SCREEN_SIZE_MM");
    EXPECT_DOUBLE_EQ(device.getPixelsPerInch(), 101.6);

    const DisplayDeviceLinux measured(DisplayDeviceLinux::measure("/nonexistent/drm"));
    EXPECT_GT(measured.getPixelsPerInch(), 0.0);
}

}  // namespace

// End-to-end cases of the crew's map once Kiv has started: the product menu's radar item, the search box, the
// weather window of a clicked airport, the legend of a tapped radar echo with the airport list beside it, and the
// developer's debug window that the search box opens.

#include "tests/support/Eventually.h"
#include "tests/support/TestPaths.h"
#include "tests/support/e2e/CrewHome.h"
#include "tests/support/e2e/E2eText.h"
#include "tests/support/e2e/KivEndToEndLimits.h"
#include "tests/support/e2e/KivEndToEndTest.h"
#include "tests/support/e2e/ScreenInput.h"
#include "tests/support/e2e/ScreenLooks.h"
#include "tests/support/x11/XCloseRequest.h"
#include "tests/support/x11/XScreenImage.h"
#include "tests/support/x11/XScreenPixel.h"
#include "tools/firststart/FirstStartLayout.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using namespace kivtest::e2e;

// ---- The product menu's radar item ----

/// The map between the menu bar and the open product list, sampled on a coarse grid (screen origin at the upper left).
std::vector<kivtest::ScreenRgb> mapSamples() {
    std::vector<kivtest::ScreenRgb> samples;
    for (int y = 60; y < 520; y += 16) {
        for (int x = 160; x < 1270; x += 16) {
            samples.push_back(kivtest::screenPixel(x, y).value_or(kivtest::ScreenRgb{-1, -1, -1}));
        }
    }
    return samples;
}

/// The sample differs by more than a rounding step in some channel.
bool sampleChanged(const kivtest::ScreenRgb& from, const kivtest::ScreenRgb& to) {
    return std::abs(from.r - to.r) > 8 || std::abs(from.g - to.g) > 8 || std::abs(from.b - to.b) > 8;
}

/// How many samples differ by more than a rounding step in some channel.
int samplesChanged(const std::vector<kivtest::ScreenRgb>& from, const std::vector<kivtest::ScreenRgb>& to) {
    int changed = 0;
    for (std::size_t i = 0; i < std::min(from.size(), to.size()); ++i) {
        changed += sampleChanged(from[i], to[i]) ? 1 : 0;
    }
    return changed;
}

/// What the screen shows of the observation list's "Radar" item.
enum class RadarItem { NOT_SHOWN, UNCHECKED, CHECKED };

RadarItem radarItemOnScreen() {
    using namespace firststart;
    const std::optional<kivtest::ScreenImage> box =
        kivtest::screenRegion(kRadarBoxLeft, kRadarBoxTop, kRadarBoxRight + 1, kRadarBoxBottom + 1);
    if (!box) {
        return RadarItem::NOT_SHOWN;
    }
    // The box's left edge: a grey line with the dark fill right of it. Weather under a closed list is
    // never a one-pixel line.
    int edge = 0;
    for (int y = 1; y < box->height - 1; ++y) {
        const kivtest::ScreenRgb line = box->at(0, y);
        const kivtest::ScreenRgb inside = box->at(1, y);
        const bool grey = line.r > 80 && std::abs(line.r - line.b) < 16 && std::abs(line.g - line.b) < 16;
        edge += grey && inside.r < 40 && inside.b < 40 ? 1 : 0;
    }
    if (edge < (box->height - 2) * 3 / 4) {
        return RadarItem::NOT_SHOWN;
    }
    int mark = 0;
    for (int y = 1; y < box->height - 1; ++y) {
        for (int x = 1; x < box->width - 1; ++x) {
            const kivtest::ScreenRgb pixel = box->at(x, y);
            mark += pixel.b > 200 && pixel.r < 120 ? 1 : 0;
        }
    }
    return mark >= 10 ? RadarItem::CHECKED : RadarItem::UNCHECKED;
}

std::ostream& operator<<(std::ostream& out, RadarItem item) {
    switch (item) {
        case RadarItem::NOT_SHOWN: return out << "not shown";
        case RadarItem::UNCHECKED: return out << "unchecked";
        case RadarItem::CHECKED: return out << "checked";
    }
    return out;
}

/// The map's samples once no sample has changed over three looks in a row; empty when it never stands still.
std::vector<kivtest::ScreenRgb> stillMapSamples() {
    std::vector<kivtest::ScreenRgb> last = mapSamples();
    int stillLooks = 0;
    const bool still = kivtest::eventually(
        [&] {
            const std::vector<kivtest::ScreenRgb> now = mapSamples();
            stillLooks = samplesChanged(last, now) == 0 ? stillLooks + 1 : 0;
            last = now;
            return stillLooks >= 3;
        },
        START_LIMIT, POLL);
    return still ? last : std::vector<kivtest::ScreenRgb>{};
}

TEST_F(KivEndToEndTest, TheProductMenusRadarItemTakesTheRadarOffTheMapAndBringsItBack) {
    ASSERT_TRUE(clickToolsInstalled());
    // One download, at the confirmation of the settings: a later one would bring another radar picture while
    // the case compares the map across the toggles.
    std::string onceHome = readText(home / "userdata" / "AppState.xml");
    const std::string autoUpdate = "<AutoUpdate>Yes";
    onceHome.replace(onceHome.find(autoUpdate), autoUpdate.size(), "<AutoUpdate>No");
    std::ofstream(home / "userdata" / "AppState.xml") << onceHome;
    // The picture's moment tells when the downloaded weather has reached the map.
    const fs::path picture = home / "radar-on.png";
    auto kiv = startFirstStarted("pilot1", randomPassword(), weatherPicture(picture, 240));
    ASSERT_TRUE(kiv);
    const fs::path logs = home / "userdata";
    // The crew's home has the radar on: its patch comes with the first download. The picture is taken once no
    // shown product lacks data in view; the first weather on the map comes before that, and the satellite
    // picture drawn after it would change every sample under the radar patch.
    ASSERT_TRUE(kivtest::eventually([&] { return logsContain(logs, "Screenshot written"); }, FIRST_START_LIMIT, POLL))
        << readText(newestLog());

    const fs::path input = home / "xdotool.out";
    using namespace firststart;
    ASSERT_TRUE(clickAt(kObservationsX, kObservationsY, input)) << readText(input);
    // The map is compared and the item clicked once the list is on the screen with the radar checked.
    RadarItem item = RadarItem::NOT_SHOWN;
    ASSERT_TRUE(kivtest::eventually([&] { return (item = radarItemOnScreen()) == RadarItem::CHECKED; },
                                    START_LIMIT, POLL))
        << "the list shows the radar item " << item;
    std::vector<kivtest::ScreenRgb> withRadar = stillMapSamples();
    ASSERT_FALSE(withRadar.empty()) << "the map does not stand still with the list open";

    ASSERT_TRUE(clickAt(kRadarItemX, kRadarItemY, input)) << readText(input);
    int removed = 0;
    EXPECT_TRUE(kivtest::eventually(
        [&] {
            removed = samplesChanged(withRadar, mapSamples());
            return removed >= 20;
        },
        START_LIMIT, POLL))
        << "the radar patch stays on the map: " << removed << " samples changed";
    EXPECT_TRUE(logsContain(logs, "RADAR button released")) << "the click reached the radar item";
    // Only the samples the radar took are compared from here on: other weather on the map changes with the clock.
    const std::vector<kivtest::ScreenRgb> withoutRadar = stillMapSamples();
    ASSERT_FALSE(withoutRadar.empty()) << "the map does not stand still without the radar";
    std::vector<std::size_t> radar;
    for (std::size_t i = 0; i < std::min(withRadar.size(), withoutRadar.size()); ++i) {
        if (sampleChanged(withRadar[i], withoutRadar[i])) {
            radar.push_back(i);
        }
    }
    ASSERT_GE(radar.size(), 20U);

    ASSERT_TRUE(clickAt(kRadarItemX, kRadarItemY, input)) << readText(input);
    std::size_t left = 0;
    EXPECT_TRUE(kivtest::eventually(
        [&] {
            const std::vector<kivtest::ScreenRgb> now = mapSamples();
            left = std::count_if(radar.begin(), radar.end(), [&](std::size_t i) {
                return i >= now.size() || sampleChanged(withRadar[i], now[i]);
            });
            return left <= radar.size() / 4;
        },
        START_LIMIT, POLL))
        << "the radar patch does not come back: " << left << " of " << radar.size() << " samples still differ\n"
        << readText(newestLog());

    closeKiv(*kiv);
}

}  // namespace

// ---- The map screen's search box after the first start ----
namespace {

/// The yellow of the selected point's focus ring ("metarFocus.png").
constexpr kivtest::ScreenRgb kFocusRingYellow{0xFF, 0xE6, 0x00};

/// Pixels of the focus ring's yellow on the two lines through the map's centre, within a ring's reach of it.
int focusRingPixelsAtTheMapCentre() {
    using namespace firststart;
    int found = 0;
    for (int d = -30; d <= 30; ++d) {
        found += near(kivtest::screenPixel(kMapCentreX + d, kMapCentreY), kFocusRingYellow, 40) ? 1 : 0;
        found += near(kivtest::screenPixel(kMapCentreX, kMapCentreY + d), kFocusRingYellow, 40) ? 1 : 0;
    }
    return found;
}

/// Bright pixels (row text, plain or highlighted) across the first result row's height.
int firstResultTextPixels() {
    using namespace firststart;
    int found = 0;
    for (int x = kFirstResultX - 50; x <= kFirstResultX + 50; ++x) {
        for (int y = kFirstResultY - 6; y <= kFirstResultY + 6; y += 3) {
            const std::optional<kivtest::ScreenRgb> pixel = kivtest::screenPixel(x, y);
            found += pixel && std::max({pixel->r, pixel->g, pixel->b}) > 150 ? 1 : 0;
        }
    }
    return found;
}

TEST_F(KivEndToEndTest, AnAirportFoundByItsFirstThreeLettersIsShownInTheMiddleOfTheMap) {
    ASSERT_TRUE(clickToolsInstalled());
    // No weather over the map, which starts over France, away from the airport searched for.
    std::ofstream(home / "userdata" / "AppState.xml")
        << "<?xml version=\"1.0\"?>\n<ZavaPlus><Display><StartInFullScreen>No</StartInFullScreen>"
           "<StartWindowWidth>1280</StartWindowWidth><StartWindowHeight>800</StartWindowHeight></Display>"
           "<InitialPosition><UseInitialPosition>Yes</UseInitialPosition><Lat>46.5</Lat><Long>4.0</Long>"
           "<ZoomLevel>6</ZoomLevel></InitialPosition>"
           "<Internet><AutoUpdate>No</AutoUpdate><ConnectionType>Broadband</ConnectionType></Internet></ZavaPlus>\n";
    auto kiv = startFirstStarted("pilot1", randomPassword(), {}, {"--airac", "yes"});
    ASSERT_TRUE(kiv);
    const fs::path logs = home / "userdata";
    // The ground's navigation data is in use.
    ASSERT_TRUE(kivtest::eventually([&] { return logsContain(logs, "Switched downloaded database for current"); },
                                    START_LIMIT, POLL))
        << readText(newestLog());
    EXPECT_EQ(focusRingPixelsAtTheMapCentre(), 0) << "nothing is selected in the middle of the map yet";

    const fs::path input = home / "xdotool.out";
    using namespace firststart;
    // The magnifier slides the box in with the focus in its field, which takes the crew's letters while it
    // slides; the open box lists nothing until they come.
    ASSERT_TRUE(clickAt(kSearchButtonX, kSearchButtonY, input)) << readText(input);
    ASSERT_TRUE(typeText("EGL", input)) << readText(input);
    ASSERT_TRUE(kivtest::eventually([] { return firstResultTextPixels() > 20; }, START_LIMIT, POLL))
        << "no result listed under the search box\n"
        << readText(newestLog());

    ASSERT_TRUE(clickAt(kFirstResultX, kFirstResultY, input)) << readText(input);
    EXPECT_TRUE(kivtest::eventually([] { return focusRingPixelsAtTheMapCentre() >= 2; }, START_LIMIT, POLL))
        << "the picked airport's focus ring is not in the middle of the map\n"
        << readText(newestLog());

    closeKiv(*kiv);
}

}  // namespace

// ---- The airport weather window opened by a click on an airport of the map ----

namespace {

/// London Heathrow's station circle on the 1280x800 screen of the Paris home.
constexpr int kHeathrowX = 383;
constexpr int kHeathrowY = 225;

/// Pixels of the box around (x, y), half-size `half`, that pass the test.
template <typename Test>
int screenPixelsAround(int x, int y, int half, Test test) {
    int found = 0;
    for (int row = y - half; row <= y + half; ++row) {
        for (int column = x - half; column <= x + half; ++column) {
            const std::optional<kivtest::ScreenRgb> pixel = kivtest::screenPixel(column, row);
            found += pixel && test(*pixel) ? 1 : 0;
        }
    }
    return found;
}

/// The Paris home with the airports' weather shown on the map.
std::string airportWeatherHome() {
    std::string airportHome = kEuropeHome;
    airportHome.replace(airportHome.find("</Display>"), 0, "<AIRPORT_WX_Visible>Yes</AIRPORT_WX_Visible>");
    return airportHome;
}

/// Heathrow's generated METAR draws its station circle in a flight category's red, yellow or green.
bool heathrowMetarDrawn() {
    const auto category = [](const kivtest::ScreenRgb& p) {
        return (p.r > 200 && p.g < 60 && p.b < 70) || (p.r > 200 && p.g > 200 && p.b < 70) ||
               (p.g > 200 && p.r < 60 && p.b < 70);
    };
    return screenPixelsAround(kHeathrowX, kHeathrowY, 7, category) >= 8;
}

/// The floating window's pointer and frame right of the anchor: its grey rim and near-black fill.
int floatingFramePixelsBeside(int x, int y) {
    const auto near = [](const kivtest::ScreenRgb& p, int value) {
        return std::abs(p.r - value) <= 4 && std::abs(p.g - value) <= 4 && std::abs(p.b - value) <= 4;
    };
    int found = 0;
    for (int column = x + 8; column <= x + 40; ++column) {
        for (int row = y - 2; row <= y + 2; ++row) {
            const std::optional<kivtest::ScreenRgb> pixel = kivtest::screenPixel(column, row);
            found += pixel && (near(*pixel, 0x10) || near(*pixel, 0xD0)) ? 1 : 0;
        }
    }
    return found;
}

TEST_F(KivEndToEndTest, AClickOnAnAirportOpensItsWeatherWindowAndAClickBesideClosesIt) {
    ASSERT_TRUE(clickToolsInstalled());
    std::ofstream(home / "userdata" / "AppState.xml") << airportWeatherHome();
    auto kiv = startFirstStarted("crew1", randomPassword());
    ASSERT_TRUE(kiv);
    const fs::path logs = home / "userdata";
    ASSERT_TRUE(kivtest::eventually(heathrowMetarDrawn, START_LIMIT, POLL))
        << "no METAR drawn at Heathrow\n"
        << readText(newestLog());
    // The map there may share a few pixels with the frame's colours.
    const int before = floatingFramePixelsBeside(kHeathrowX, kHeathrowY);
    ASSERT_LT(before, 40) << "a window is open before the click";

    const fs::path input = home / "xdotool.out";
    ASSERT_TRUE(clickAt(kHeathrowX, kHeathrowY, input)) << readText(input);
    int frame = 0;
    EXPECT_TRUE(kivtest::eventually(
        [&] {
            frame = floatingFramePixelsBeside(kHeathrowX, kHeathrowY);
            return frame >= before + 60;
        },
        START_LIMIT, POLL))
        << "the airport window's frame is not beside Heathrow: " << frame << " pixels, " << before << " before";

    // A click on the map away from the window and the airports takes the focus from it.
    ASSERT_TRUE(clickAt(800, 600, input)) << readText(input);
    EXPECT_TRUE(kivtest::eventually(
        [&] {
            frame = floatingFramePixelsBeside(kHeathrowX, kHeathrowY);
            return frame <= before + 5;
        },
        START_LIMIT, POLL))
        << "the airport window stays open: " << frame << " pixels, " << before << " before";

    closeKiv(*kiv);
}

}  // namespace

// ---- The legend of a tapped radar echo and the airport list opened from its handle ----

namespace {

namespace mappanels {

/// The closed airport list's handle at the right edge, halfway between the menu bar and the time bar, and the
/// left edge of the open list (55.8 mm wide) on the 1280x800 screen of 339 mm.
constexpr int kListHandleX = 1270, kListHandleY = 396;
constexpr int kOpenListLeft = 1070;

using kivtest::ScreenImage;
using kivtest::ScreenRgb;

bool near(const ScreenRgb& p, const ScreenRgb& colour, int tolerance) {
    return std::abs(p.r - colour.r) <= tolerance && std::abs(p.g - colour.g) <= tolerance &&
           std::abs(p.b - colour.b) <= tolerance;
}

/// The radar's light, moderate and severe colours, as the map draws its echoes and the legend its swatches.
constexpr ScreenRgb kRadarLight{0, 255, 0};
constexpr ScreenRgb kRadarModerate{255, 255, 0};
constexpr ScreenRgb kRadarSevere{255, 0, 0};
/// "dlsPanelBackground", the airport list's fill.
constexpr ScreenRgb kPanelBackground{0x20, 0x20, 0x20};

bool isEcho(const ScreenRgb& p) {
    return near(p, kRadarLight, 40) || near(p, kRadarModerate, 40) || near(p, kRadarSevere, 40);
}

/// A point of the map inside a radar echo, away from its edge so that the tap cannot miss it, clear of the
/// menus and far enough left that the legend window opening beside it leaves the airport list's edge free.
std::optional<std::pair<int, int>> radarEcho(const ScreenImage& screen) {
    constexpr int kMargin = 6;
    for (int y = 60; y < 705; y += 4) {
        for (int x = 50; x < 860; x += 4) {
            bool inside = true;
            for (int dy = -kMargin; dy <= kMargin && inside; ++dy) {
                for (int dx = -kMargin; dx <= kMargin && inside; ++dx) {
                    inside = isEcho(screen.at(x + dx, y + dy));
                }
            }
            if (inside) {
                return std::pair{x, y};
            }
        }
    }
    return std::nullopt;
}

/// Whether the box of the colour lies at x, y and nothing of the colour borders it on the left and below:
/// a drawn swatch, not a patch of an echo that only happens to hold such a box.
bool solidBox(const ScreenImage& screen, int x, int y, int width, int height, const ScreenRgb& colour) {
    for (int row = y; row < y + height; ++row) {
        for (int column = x; column < x + width; ++column) {
            if (!near(screen.at(column, row), colour, 4)) {
                return false;
            }
        }
        if (near(screen.at(x - 1, row), colour, 4)) {
            return false;
        }
    }
    for (int column = x; column < x + width; ++column) {
        if (near(screen.at(column, y + height), colour, 4)) {
            return false;
        }
    }
    return true;
}

/// The radar legend's swatches on the screen: a box of the light colour with one of the moderate and one
/// of the severe colour of the same size stacked under it, each a few pixels below the one before.
std::optional<std::pair<int, int>> radarSwatches(const ScreenImage& screen) {
    for (int y = 1; y < screen.height; ++y) {
        for (int x = 1; x < screen.width; ++x) {
            const ScreenRgb corner = screen.at(x, y);
            if (!near(corner, kRadarLight, 4) || near(screen.at(x - 1, y), kRadarLight, 4) ||
                near(screen.at(x, y - 1), kRadarLight, 4)) {
                continue;
            }
            int width = 0;
            while (near(screen.at(x + width, y), kRadarLight, 4)) {
                ++width;
            }
            int height = 0;
            while (near(screen.at(x, y + height), kRadarLight, 4)) {
                ++height;
            }
            if (width < 20 || width > 150 || height < 6 || height > 60 ||
                !solidBox(screen, x, y, width, height, kRadarLight)) {
                continue;
            }
            int next = y + height;
            bool stacked = true;
            for (const ScreenRgb& colour : {kRadarModerate, kRadarSevere}) {
                int gap = 0;
                while (gap <= 8 && !near(screen.at(x, next + gap), colour, 4)) {
                    ++gap;
                }
                if (gap > 8 || !solidBox(screen, x, next + gap, width, height, colour)) {
                    stacked = false;
                    break;
                }
                next += gap + height;
            }
            if (stacked) {
                return std::pair{x, y};
            }
        }
    }
    return std::nullopt;
}

/// The share of the box's pixels in the airport list's fill.
double panelShare(const ScreenImage& screen, int x0, int y0, int x1, int y1) {
    int inPanel = 0;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            inPanel += near(screen.at(x, y), kPanelBackground, 2) ? 1 : 0;
        }
    }
    return static_cast<double>(inPanel) / ((x1 - x0) * (y1 - y0));
}

bool dragLeft(int x, int y, int distance, const fs::path& output) {
    return dragThrough(x, y, {{x - 10, y}, {x - distance, y}}, output);
}

}  // namespace mappanels

TEST_F(KivEndToEndTest, ATapOnARadarEchoShowsTheRadarLegendAndTheHandleOpensTheAirportList) {
    using namespace mappanels;
    ASSERT_TRUE(clickToolsInstalled());
    // Over western Europe, where the radar networks cover the seeded tiles.
    std::ofstream(home / "userdata" / "AppState.xml") << kEuropeHome;
    auto kiv = startFirstStarted("pilot1", randomPassword());
    ASSERT_TRUE(kiv);
    const fs::path logs = home / "userdata";

    // The download has begun: an echo of the seeded tiles on the still map, whichever product comes first and
    // however slow the build. The map alone shows nothing like the legend's swatches.
    ASSERT_TRUE(kivtest::eventually(
        [] {
            const std::optional<ScreenImage> shown = kivtest::screenImage();
            return shown && radarEcho(*shown).has_value();
        },
        FIRST_START_LIMIT, POLL))
        << "no radar echo on the map\n"
        << readText(newestLog());
    ASSERT_FALSE(stillMapSamples().empty());
    const std::optional<ScreenImage> map = kivtest::screenImage();
    ASSERT_TRUE(map.has_value());
    const std::optional<std::pair<int, int>> echo = radarEcho(*map);
    ASSERT_TRUE(echo.has_value()) << "no radar echo on the map";
    ASSERT_FALSE(radarSwatches(*map).has_value());

    const fs::path input = home / "xdotool.out";
    ASSERT_TRUE(clickAt(echo->first, echo->second, input)) << readText(input);
    std::optional<std::pair<int, int>> swatches;
    EXPECT_TRUE(kivtest::eventually(
        [&] {
            const std::optional<ScreenImage> shown = kivtest::screenImage();
            swatches = shown ? radarSwatches(*shown) : std::nullopt;
            return swatches.has_value();
        },
        START_LIMIT, POLL))
        << "no radar legend after the tap at " << echo->first << ", " << echo->second;

    // The list's handle at the right edge, dragged into the screen: the panel covers the edge below the menu bar.
    const int listLeft = kOpenListLeft + 10;
    ASSERT_LT(panelShare(*map, listLeft, 80, 1250, 400), 0.1);
    ASSERT_TRUE(dragLeft(kListHandleX, kListHandleY, 60, input)) << readText(input);
    double share = 0;
    EXPECT_TRUE(kivtest::eventually(
        [&] {
            const std::optional<ScreenImage> shown = kivtest::screenImage();
            share = shown ? panelShare(*shown, listLeft, 80, 1250, 400) : 0.0;
            return share > 0.8;
        },
        START_LIMIT, POLL))
        << "the airport list does not open: " << share << " of the right edge in its fill";
    EXPECT_TRUE(logsContain(logs, "Airport List button pressed")) << "the drag reached the handle";

    closeKiv(*kiv);
}

}  // namespace

// ---- The developer's debug window opened from the airport search ----
namespace {

/// The docked debug window on the 1280x800 screen of 339 x 212 mm: 80 x 130 mm (302 x 491 px), one margin
/// (12 px) from the right edge and six below the top, in X's coordinates.
constexpr int kDebugLeft = 966;
constexpr int kDebugTop = 72;
constexpr int kDebugRight = 1268;
constexpr int kDebugBottom = 563;
/// Points inside it: the warning's "OK", the console's command line, its "Close", the "Cmds" tab.
constexpr int kDebugOkX = kDebugLeft + 151, kDebugOkY = 530;
constexpr int kConsoleInputX = kDebugLeft + 150, kConsoleInputY = kDebugTop + 99;
constexpr int kDebugCloseX = 1225, kDebugCloseY = 535;
constexpr int kCommandsTabX = kDebugLeft + 12 + 104, kCommandsTabY = kDebugTop + 56;
/// The on-screen keyboard's key that puts it away; the debug window's "Close" grey.
constexpr int kKeyboardHideX = 972, kKeyboardHideY = 762;
constexpr kivtest::ScreenRgb kDebugCloseGrey{112, 112, 112};
/// The main buttons' and the selected tab's blue.
constexpr kivtest::ScreenRgb kDebugBlue{0x30, 0xB5, 0xF4};

/// Pixels of the warning's blue "OK" along the window's bottom.
std::size_t debugWarningOkPixels() {
    return kivtest::screenPixelsOfColourIn(kDebugBlue, 12, kDebugLeft, kDebugBottom - 60, kDebugRight, kDebugBottom);
}

/// Pixels of the selected tab's blue underline under the "Console" (0) or "Cmds" (1) tab.
std::size_t debugTabUnderlinePixels(int tab) {
    const int left = kDebugLeft + 12 + tab * 70;
    return kivtest::screenPixelsOfColourIn(kDebugBlue, 12, left, kDebugTop + 58, left + 68, kDebugTop + 76);
}

/// Bright text pixels in the lower half of the console's list.
int consoleLowerListTextPixels() {
    const std::optional<kivtest::ScreenImage> image = kivtest::screenRegion(980, 360, 1240, 510);
    int found = 0;
    if (image) {
        for (const kivtest::ScreenRgb& p : image->pixels) {
            found += std::max({p.r, p.g, p.b}) > 150 ? 1 : 0;
        }
    }
    return found;
}

/// How often Kiv's logs record that the console ran the line (its text in capitals).
std::size_t consoleLinesRun(const fs::path& folder, std::string line) {
    std::transform(line.begin(), line.end(), line.begin(), [](unsigned char c) { return std::toupper(c); });
    const std::string taken = "Execute command: " + line + "\n";
    std::size_t count = 0;
    for (const char* name : {"Kiv-0.log", "Kiv-1.log", "Kiv-2.log"}) {
        const std::string text = readText(folder / name);
        for (std::size_t at = text.find(taken); at != std::string::npos; at = text.find(taken, at + taken.size())) {
            ++count;
        }
    }
    return count;
}

/// The pure yellow of the symbols' boxes that the map's debug command draws.
bool boxYellow(const kivtest::ScreenRgb& pixel) {
    return pixel.r > 240 && pixel.g > 240 && pixel.b < 20;
}

/// Pixels of the map left of the debug window in the boxes' yellow that were not so in an earlier picture of
/// it. Only the boxes count: a pop-up or a status line leaving the map meanwhile changes other pixels.
int boxPixelsAddedSince(const kivtest::ScreenImage& before) {
    const std::optional<kivtest::ScreenImage> now = kivtest::screenRegion(0, 100, 940, 700);
    if (!now || now->pixels.size() != before.pixels.size()) {
        return -1;
    }
    int added = 0;
    for (std::size_t i = 0; i < before.pixels.size(); ++i) {
        added += boxYellow(now->pixels[i]) && !boxYellow(before.pixels[i]) ? 1 : 0;
    }
    return added;
}

/// How many of the boxes' pixels that `shown` added to `before` are still in the boxes' yellow now.
int boxPixelsStillShown(const kivtest::ScreenImage& shown, const kivtest::ScreenImage& before) {
    const std::optional<kivtest::ScreenImage> now = kivtest::screenRegion(0, 100, 940, 700);
    if (!now || now->pixels.size() != shown.pixels.size() || shown.pixels.size() != before.pixels.size()) {
        return -1;
    }
    int still = 0;
    for (std::size_t i = 0; i < shown.pixels.size(); ++i) {
        still += boxYellow(shown.pixels[i]) && !boxYellow(before.pixels[i]) && boxYellow(now->pixels[i]) ? 1 : 0;
    }
    return still;
}

TEST_F(KivEndToEndTest, TheCodeWordOpensTheDebugWindowWhoseConsoleTakesCommandsAndTogglesAMapLayer) {
    ASSERT_TRUE(clickToolsInstalled());
    // The Paris home with the airports' weather symbols on the map, whose boxes the console can show. The
    // gridded weather is kept off the map: its pictures change with the clock and with each download.
    std::string airportHome = airportWeatherHome();
    for (const char* product : {"RADAR", "SATELLITE", "LIGHTNING", "WIND"}) {
        const std::string shown = std::string("<") + product + "_Visible>Yes";
        airportHome.replace(airportHome.find(shown), shown.size(), std::string("<") + product + "_Visible>No");
    }
    std::ofstream(home / "userdata" / "AppState.xml") << airportHome;
    auto kiv = startFirstStarted("dev1", randomPassword());
    ASSERT_TRUE(kiv);
    const fs::path logs = home / "userdata";
    ASSERT_TRUE(kivtest::eventually(heathrowMetarDrawn, START_LIMIT, POLL)) << "no airport weather drawn\n"
        << readText(newestLog());
    ASSERT_EQ(debugWarningOkPixels(), 0U) << "the debug window is hidden at start";

    const fs::path input = home / "xdotool.out";
    const auto openDebugWindow = [&] {
        ASSERT_TRUE(clickAt(firststart::kSearchButtonX, firststart::kSearchButtonY, input)) << readText(input);
        ASSERT_TRUE(typeText("OPENTRACEPANELX", input)) << readText(input);
        ASSERT_TRUE(kivtest::eventually([] { return debugWarningOkPixels() > 4000; }, START_LIMIT, POLL))
            << "no debug window with its warning: " << debugWarningOkPixels() << " blue pixels\n"
            << readText(newestLog());
    };
    // The keys are handed to the X server, which takes them at once; a busy Kiv takes them seconds later, a line
    // of 20 keys up to half a minute. What the line does is looked for only once Kiv has run it, and the
    // next line is typed only then, so that no wait counts another line's typing against its own limit
    // or passes on a picture from before its line ran.
    const auto enterLine = [&](const std::string& line) {
        const std::size_t runBefore = consoleLinesRun(logs, line);
        ASSERT_TRUE(clickAt(kConsoleInputX, kConsoleInputY, input)) << readText(input);
        ASSERT_TRUE(typeText(line, input)) << readText(input);
        ASSERT_TRUE(pressKey("Return", 1, input)) << readText(input);
        ASSERT_TRUE(kivtest::eventually([&] { return consoleLinesRun(logs, line) > runBefore; }, START_LIMIT, POLL))
            << "the console did not run \"" << line << "\"\n"
            << readText(newestLog());
    };
    openDebugWindow();
    ASSERT_TRUE(clickAt(kDebugOkX, kDebugOkY, input)) << readText(input);
    ASSERT_TRUE(kivtest::eventually([] { return debugWarningOkPixels() < 100; }, START_LIMIT, POLL))
        << "the warning stays";

    // A level raised in the console lets its debug lines into the list: "help" fills it.
    enterLine("clear");
    ASSERT_TRUE(kivtest::eventually([] { return consoleLowerListTextPixels() < 20; }, START_LIMIT, POLL))
        << "the list is not cleared: " << consoleLowerListTextPixels();
    enterLine("setloglevel draw debg");
    enterLine("setloglevel util debg");
    enterLine("help");
    EXPECT_TRUE(kivtest::eventually([] { return consoleLowerListTextPixels() > 200; }, START_LIMIT, POLL))
        << "the help lines are not listed: " << consoleLowerListTextPixels() << "\n"
        << readText(newestLog());

    // The map's own command shows the symbols' boxes, and hides them again: the pixels the boxes took
    // no longer look as they did while shown, whatever else the map changed meanwhile.
    std::optional<kivtest::ScreenImage> before = kivtest::screenRegion(0, 100, 940, 700);
    ASSERT_TRUE(before);
    enterLine("toggle-layer declutterSymbols");
    int changed = 0;
    EXPECT_TRUE(
        kivtest::eventually([&] { return (changed = boxPixelsAddedSince(*before)) > 100; }, START_LIMIT, POLL))
        << "no boxes drawn: " << changed << " pixels";
    const std::optional<kivtest::ScreenImage> boxed = kivtest::screenRegion(0, 100, 940, 700);
    ASSERT_TRUE(boxed);
    enterLine("toggle-layer declutterSymbols");
    EXPECT_TRUE(kivtest::eventually(
        [&] {
            changed = boxPixelsStillShown(*boxed, *before);
            return changed >= 0 && changed < 50;
        },
        START_LIMIT, POLL))
        << "the boxes stay on the map: " << changed << " pixels";

    // Closed on another tab and opened again: the warning, then the same tab at the same place.
    ASSERT_TRUE(clickAt(kCommandsTabX, kCommandsTabY, input)) << readText(input);
    ASSERT_TRUE(kivtest::eventually([] { return debugTabUnderlinePixels(1) > 40; }, START_LIMIT, POLL));
    // The command line called the on-screen keyboard, whose band covers the window's lower edge: put it away.
    ASSERT_TRUE(clickAt(kKeyboardHideX, kKeyboardHideY, input)) << readText(input);
    ASSERT_TRUE(kivtest::eventually(
        [] { return near(kivtest::screenPixel(kDebugCloseX - 25, kDebugCloseY + 5), kDebugCloseGrey, 6); }, START_LIMIT,
        POLL))
        << "the keyboard stays over the window's Close";
    ASSERT_TRUE(clickAt(kDebugCloseX, kDebugCloseY, input)) << readText(input);
    ASSERT_TRUE(kivtest::eventually([] { return debugTabUnderlinePixels(1) < 5; }, START_LIMIT, POLL)) << "not closed";
    openDebugWindow();
    ASSERT_TRUE(clickAt(kDebugOkX, kDebugOkY, input)) << readText(input);
    EXPECT_TRUE(kivtest::eventually([] { return debugTabUnderlinePixels(1) > 40; }, START_LIMIT, POLL))
        << "not the same tab at the same place";
    EXPECT_LT(debugTabUnderlinePixels(0), 5U);
    const std::string text = readText(newestLog());
    EXPECT_NE(text.find("DebugWindow shown."), std::string::npos);
    EXPECT_NE(text.find("DebugWindow hidden."), std::string::npos);

    closeKiv(*kiv);
}

}  // namespace

/*
 * Draws the program's symbols, icons and logos in code and writes them as PNG files below a data
 * folder. A table of pictures is built first, pairing a relative path and a size with a drawing
 * function; the writer then walks it, gives each entry a fresh canvas and saves the pixels.
 * Drawing functions work through a pen that maps picture units to pixels, so one drawing serves
 * several sizes. They run after the table is built, so they must hold copies of any local value
 * they use. Toolkit icons take another route and are drawn by the toolkit itself.
 */
#include "tools/icongen/SymbolArt.h"

#include "Zava/Graphics/Drawer/Canvas.h"
#include "Zava/Graphics/Drawer/IconTextures.h"
#include "Zava/Graphics/Drawer/Symbols/MapColors.h"
#include "tools/icongen/ImageWriters.h"
#include "tools/icongen/ShapeFill.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <tuple>

namespace icongen {

namespace {

// Channels are given as bytes; alpha defaults to opaque.
constexpr Color rgb(int r, int g, int b, int a = 255) {
    return colorFromBytes(r, g, b, a);
}

// Shared inks. At namespace scope the drawing lambdas can name them without capturing them.
const Color kWhite = rgb(255, 255, 255);
const Color kGrey = rgb(170, 170, 170);
const Color kRed = rgb(230, 40, 40);
const Color kGreen = rgb(40, 200, 70);
const Color kAmber = rgb(255, 190, 0);
const Color kYellow = rgb(255, 230, 0);
const Color kBlue = rgb(70, 140, 255);
const Color kIce = rgb(120, 200, 255);
const Color kBrown = rgb(170, 110, 50);
const Color kOrange = rgb(255, 140, 0);
const Color kDark = rgb(30, 30, 40);

/// A canvas with the few strokes the pictures are made of; coordinates in
/// units of the picture size (0..1), y downwards.
class Pen {
public:
    // Scaling by size minus one makes 1.0 land on the last pixel: in a 32-pixel picture 0.5
    // becomes 15.5 and 1.0 becomes 31.
    explicit Pen(Canvas& c) : canvas(c), s(static_cast<float>(c.getHeight() - 1)), w(static_cast<float>(c.getWidth() - 1)) {}

    void line(std::vector<std::array<float, 2>> points, float width, const Color& color, bool closed = false) {
        CanvasPointList list;
        for (const auto& p : points) {
            // Positions scale per axis, but the stroke width follows the height alone, so strokes
            // are equally thick in both directions of a wide picture.
            list.addPoint(p[0] * w, p[1] * s, width * s, Canvas::ROUND_CAP);
        }
        canvas.strokePolyline(list, closed, color);
    }
    /// Any simple polygon: a concave one is cut into pieces the canvas can fill.
    void fill(std::vector<std::array<float, 2>> points, const Color& color) {
        Outline outline;
        for (const auto& p : points) {
            outline.push_back({p[0] * w, p[1] * s});
        }
        // Convexity is judged on the scaled points. A convex outline goes straight to the canvas,
        // a concave one through the triangle cutter.
        if (!isConvex(outline)) {
            fillSimplePolygon(canvas, outline, color);
            return;
        }
        CanvasPointList list;
        for (const auto& p : outline) {
            list.addPoint(p[0], p[1], 1.0f, 0);
        }
        canvas.fillPolygon(list, color);
    }
    /// Overlapping polygons as one shape, so that a translucent colour stays even where they overlap.
    void fillUnion(const std::vector<std::vector<std::array<float, 2>>>& shapes, const Color& color) {
        std::vector<Outline> outlines;
        for (const auto& shape : shapes) {
            // The reference is used within this pass only, since the next emplace_back may move
            // the elements.
            Outline& outline = outlines.emplace_back();
            for (const auto& p : shape) {
                outline.push_back({p[0] * w, p[1] * s});
            }
        }
        // The qualified name is needed; without it the call would resolve to this member function.
        icongen::fillUnion(canvas, outlines, color);
    }
    // The radius is in units of the height and the centre's x in units of the width, so a disc
    // stays round in a wide picture. The same holds for ring, arc and pie.
    void disc(float cx, float cy, float r, const Color& color) { canvas.fillCircle(cx * w, cy * s, r * s, color); }
    void ring(float cx, float cy, float r, float width, const Color& color) { arc(cx, cy, r, 0.0f, 1.0f, width, color, true); }
    /// Part of a circle from turn t0 to t1 (0 = 12 o'clock, clockwise).
    void arc(float cx, float cy, float r, float t0, float t1, float width, const Color& color, bool closed = false) {
        std::vector<std::array<float, 2>> points;
        // The step count is fixed whatever the span, so a short arc is simply smoother.
        const int steps = 48;
        for (int k = 0; k <= steps; ++k) {
            // The turns may start below 0 or end above 1, which lets an arc run across 12 o'clock.
            const float t = (t0 + (t1 - t0) * static_cast<float>(k) / steps) * 2.0f * std::numbers::pi_v<float>;
            // Sine for x and minus cosine for y put turn 0 at the top and 0.25 at the right on a
            // y-down canvas. The factor s / w converts the radius from height units to width
            // units.
            points.push_back({cx + r * std::sin(t) * s / w, cy - r * std::cos(t)});
        }
        // On a full circle the last point repeats the first; dropping it avoids a zero-length
        // closing segment.
        if (closed) {
            points.pop_back();
        }
        line(points, width, color, closed);
    }
    /// A pie slice from 12 o'clock clockwise over `turns` of a circle. Its rim is one pixel in, where
    /// the disc of the same radius is fully covered, so that every share of a cover has the full one's size.
    void pie(float cx, float cy, float r, float turns, const Color& color) {
        // No share draws nothing and a full share is a plain disc, so the polygon below covers
        // partial turns alone.
        if (turns <= 0.0f) {
            return;
        }
        if (turns >= 1.0f) {
            disc(cx, cy, r, color);
            return;
        }
        // With 32 pixels and r = 0.4 the radius is 12.4 pixels and the rim 11.4. The lower bound
        // keeps a tiny pie from turning inside out.
        const float rim = std::max(0.0f, r - 1.0f / s);
        std::vector<std::array<float, 2>> points{{cx, cy}};
        // Steps grow with the share to keep the rim evenly smooth: a quarter takes 12 steps, hence
        // 13 rim points plus the centre.
        const int steps = std::max(2, static_cast<int>(std::ceil(turns * 48.0f)));
        for (int k = 0; k <= steps; ++k) {
            const float t =
                turns * static_cast<float>(k) / static_cast<float>(steps) * 2.0f * std::numbers::pi_v<float>;
            points.push_back({cx + rim * std::sin(t) * s / w, cy - rim * std::cos(t)});
        }
        // Beyond half a turn the outline is concave at the centre, which fill handles by cutting
        // it.
        fill(points, color);
    }
    void box(float x0, float y0, float x1, float y1, const Color& color) { canvas.fillRect(x0 * w, y0 * s, x1 * w, y1 * s, color); }

private:
    // Held by reference, so the canvas must outlive the pen.
    Canvas& canvas;
    // Pixels per unit of height; w is the same for the width.
    float s;
    float w;
};

/// `aspect` is the picture's width over its height, so that the aircraft keeps its shape in a wide picture.
void airplane(Pen& p, const Color& color, float cx = 0.5f, float cy = 0.5f, float k = 1.0f, float aspect = 1.0f) {
    // Maps the design square, centred on (0.5, 0.5), to size k around (cx, cy). With k = 0.7 and
    // cx = 0.4, the wing tip at x = 0.92 lands at 0.4 + 0.42 * 0.7 = 0.694. Dividing x by the
    // aspect turns height units into width units.
    const auto at = [&](float x, float y) {
        return std::array<float, 2>{cx + (x - 0.5f) * k / aspect, cy + (y - 0.5f) * k};
    };
    // Fuselage, swept wings and tailplane.
    p.fillUnion(
        {{at(0.46f, 0.1f), at(0.54f, 0.1f), at(0.54f, 0.85f), at(0.46f, 0.85f)},
         {at(0.08f, 0.55f), at(0.5f, 0.32f), at(0.92f, 0.55f), at(0.92f, 0.62f), at(0.5f, 0.5f), at(0.08f, 0.62f)},
         {at(0.3f, 0.9f), at(0.5f, 0.76f), at(0.7f, 0.9f), at(0.7f, 0.95f), at(0.5f, 0.88f), at(0.3f, 0.95f)}},
        color);
}

/// The program's mark, an aircraft on a blue disc, centred at (cx, 0.5) in units of the picture's height.
void kivMark(Pen& p, float aspect, float cx, float radius) {
    // The disc's cx is divided by the aspect because callers give it in heights while the pen
    // expects a fraction of the width.
    p.disc(cx / aspect, 0.5f, radius, kBlue);
    // At 1.5 times the radius the wings reach 0.42 * 1.5 = 0.63 radii to each side, so the
    // aircraft stays inside the disc.
    airplane(p, kWhite, cx / aspect, 0.5f, radius * 1.5f, aspect);
}

/// The name "KIV" in straight strokes from x0, between top and bottom; units of the picture's height.
void kivWordmark(Pen& p, float aspect, float x0, float top, float bottom, float stroke, const Color& color) {
    // Both letter axes are scaled by the letter height, so the name's width follows from top and
    // bottom: its last stroke ends 2.46 letter heights after x0.
    const float h = bottom - top;
    const auto at = [&](float x, float y) { return std::array<float, 2>{(x0 + x * h) / aspect, top + y * h}; };
    p.line({at(0.0f, 0.0f), at(0.0f, 1.0f)}, stroke, color);
    p.line({at(0.62f, 0.0f), at(0.08f, 0.55f)}, stroke, color);
    p.line({at(0.22f, 0.42f), at(0.66f, 1.0f)}, stroke, color);
    p.line({at(1.12f, 0.0f), at(1.12f, 1.0f)}, stroke, color);
    p.line({at(1.58f, 0.0f), at(2.02f, 1.0f), at(2.46f, 0.0f)}, stroke, color);
}

// The two pieces overlap and are filled one after the other, so the ink has to be opaque; a
// translucent one would be blended twice in the overlap.
void zigzag(Pen& p, const Color& color) {
    p.fill({{0.45f, 0.05f}, {0.75f, 0.05f}, {0.55f, 0.45f}, {0.2f, 0.55f}}, color);
    p.fill({{0.4f, 0.45f}, {0.8f, 0.45f}, {0.3f, 0.95f}}, color);
}

void check(Pen& p, const Color& color) {
    p.line({{0.22f, 0.52f}, {0.42f, 0.72f}, {0.78f, 0.3f}}, 0.1f, color);
}

// k is the half extent: the default runs from 0.25 to 0.75, and smaller values fit the cross
// inside a ring or frame.
void cross(Pen& p, const Color& color, float k = 0.25f) {
    p.line({{0.5f - k, 0.5f - k}, {0.5f + k, 0.5f + k}}, 0.1f, color);
    p.line({{0.5f - k, 0.5f + k}, {0.5f + k, 0.5f - k}}, 0.1f, color);
}

void icing(Pen& p, int bars, const Color& color) {
    // From turn 0.25 to 0.75 the arc is the lower half of the circle, an open bowl whose bottom
    // lies at y = 0.7.
    p.arc(0.5f, 0.35f, 0.35f, 0.25f, 0.75f, 0.08f, color);
    const float spread = 0.12f;
    for (int k = 0; k < bars; ++k) {
        // The bars are centred as a group: two stand at 0.44 and 0.56, three at 0.38, 0.5 and
        // 0.62.
        const float x = 0.5f + (static_cast<float>(k) - static_cast<float>(bars - 1) / 2.0f) * spread;
        p.line({{x, 0.35f}, {x, 0.9f}}, 0.07f, color);
    }
}

void turbulence(Pen& p, int carets, const Color& color) {
    for (int k = 0; k < carets; ++k) {
        // Carets stack upwards from the lowest, with feet at 0.75, 0.57 and so on.
        const float y = 0.75f - static_cast<float>(k) * 0.18f;
        p.line({{0.15f, y}, {0.5f, y - 0.3f}, {0.85f, y}}, 0.07f, color);
    }
}

// Built from overlapping pieces blended separately, so it needs an opaque ink. The box fills the
// gaps between the discs and flattens the base.
void cloud(Pen& p, const Color& color) {
    p.disc(0.35f, 0.55f, 0.2f, color);
    p.disc(0.55f, 0.42f, 0.25f, color);
    p.disc(0.72f, 0.6f, 0.18f, color);
    p.box(0.2f, 0.58f, 0.85f, 0.76f, color);
}

void waves(Pen& p, int count, const Color& color) {
    for (int k = 0; k < count; ++k) {
        // Rows lie at 0.3, 0.5 and 0.7; with two waves the lower part of the picture stays free
        // for something else.
        const float y = 0.3f + 0.2f * static_cast<float>(k);
        p.line({{0.1f, y}, {0.3f, y - 0.08f}, {0.5f, y}, {0.7f, y - 0.08f}, {0.9f, y}}, 0.06f, color);
    }
}

void roundedSquare(Pen& p, const Color& color) {
    // Two crossing boxes leave four corner squares of 0.12 open, and a disc of that radius rounds
    // each one off. The pieces overlap, so the colour should be opaque.
    p.box(0.12f, 0.0f, 0.88f, 1.0f, color);
    p.box(0.0f, 0.12f, 1.0f, 0.88f, color);
    for (auto [x, y] : {std::pair{0.12f, 0.12f}, {0.88f, 0.12f}, {0.12f, 0.88f}, {0.88f, 0.88f}}) {
        p.disc(x, y, 0.12f, color);
    }
}

// One file to produce. A non-negative iconKind takes precedence over draw, which may then be
// empty.
struct Picture {
    // Relative to the data folder; the writer prepends the folder and reports this path back.
    std::string path;
    int width;
    int height;
    std::function<void(Pen&)> draw;
    /// A toolkit icon drawn by its own getter's drawing instead of `draw`.
    int iconKind = -1;
};

// The order here is the order of writing. Paths should be unique, since a later entry would
// overwrite an earlier file.
std::vector<Picture> pictures() {
    std::vector<Picture> all;
    // Shorthand for square pictures drawn with the pen; wide pictures and toolkit icons are pushed
    // directly.
    const auto add = [&](std::string path, int size, std::function<void(Pen&)> draw) {
        all.push_back({std::move(path), size, size, std::move(draw), -1});
    };
    const std::string sym = "Map/SymbolImages/";

    // Weather phenomena, intensities and ConRad icons of the symbol type table.
    add(sym + "Tropicalcyclone.png", 32, [](Pen& p) {
        p.ring(0.5f, 0.5f, 0.2f, 0.1f, kRed);
        // The two arms are the same arc half a turn apart, 0.5 to 0.8 above and 0.0 to 0.3 below,
        // which gives the symbol its spin.
        p.arc(0.5f, 0.3f, 0.25f, 0.5f, 0.8f, 0.08f, kRed);
        p.arc(0.5f, 0.7f, 0.25f, 0.0f, 0.3f, 0.08f, kRed);
    });
    add(sym + "Severesand.png", 32, [](Pen& p) {
        // Two waves end at y = 0.5, leaving room for the arrow at 0.75.
        waves(p, 2, kBrown);
        p.line({{0.6f, 0.75f}, {0.9f, 0.75f}}, 0.07f, kBrown);
        p.fill({{0.9f, 0.65f}, {1.0f, 0.75f}, {0.9f, 0.85f}}, kBrown);
    });
    add(sym + "Volcaniceruption.png", 32, [](Pen& p) {
        p.fill({{0.1f, 0.9f}, {0.4f, 0.45f}, {0.6f, 0.45f}, {0.9f, 0.9f}}, kBrown);
        p.disc(0.5f, 0.25f, 0.15f, kRed);
    });
    add(sym + "Freezingprecipitation.png", 32, [](Pen& p) {
        p.disc(0.3f, 0.4f, 0.1f, kIce);
        p.disc(0.7f, 0.4f, 0.1f, kIce);
        p.line({{0.15f, 0.75f}, {0.35f, 0.65f}, {0.65f, 0.85f}, {0.85f, 0.75f}}, 0.07f, kIce);
    });
    add(sym + "Hail.png", 32, [](Pen& p) {
        p.line({{0.5f, 0.1f}, {0.9f, 0.85f}, {0.1f, 0.85f}}, 0.07f, kWhite, true);
        p.disc(0.5f, 0.6f, 0.1f, kWhite);
    });
    add(sym + "Mountainwaves.png", 32, [](Pen& p) {
        p.line({{0.05f, 0.8f}, {0.3f, 0.3f}, {0.5f, 0.6f}, {0.7f, 0.3f}, {0.95f, 0.8f}}, 0.08f, kBrown);
    });
    add(sym + "Rain.png", 32, [](Pen& p) {
        p.disc(0.3f, 0.35f, 0.11f, kGreen);
        p.disc(0.7f, 0.35f, 0.11f, kGreen);
        p.disc(0.5f, 0.7f, 0.11f, kGreen);
    });
    add(sym + "Severesqualline.png", 32, [](Pen& p) {
        p.line({{0.15f, 0.2f}, {0.5f, 0.85f}, {0.85f, 0.2f}}, 0.1f, kOrange);
    });
    add(sym + "Thunderstorms.png", 32, [](Pen& p) { zigzag(p, kYellow); });
    add(sym + "Visibleashcloud.png", 32, [](Pen& p) { cloud(p, kGrey); });
    add(sym + "BlowingDust.png", 32, [](Pen& p) { waves(p, 3, kBrown); });
    add(sym + "UnknownSig.png", 32, [](Pen& p) {
        p.ring(0.5f, 0.5f, 0.4f, 0.08f, kWhite);
        // The hook starts at 9 o'clock and runs past a full turn: 1.35 is 126 degrees beyond 12
        // o'clock, so the arc passes over the top.
        p.arc(0.5f, 0.38f, 0.13f, 0.75f, 1.35f, 0.08f, kWhite);
        p.line({{0.5f, 0.5f}, {0.5f, 0.6f}}, 0.08f, kWhite);
        p.disc(0.5f, 0.75f, 0.05f, kWhite);
    });
    add(sym + "Airplane.png", 32, [](Pen& p) { airplane(p, kWhite); });
    for (int k = 0; k < 3; ++k) {
        static const char* names[] = {"Lighticing", "Moderateicing", "Severeicing"};
        // The position in the name list sets the severity: entry k gets k + 1 bars. k is captured
        // by value because the lambda outlives the loop.
        add(sym + names[k] + ".png", 32, [k](Pen& p) { icing(p, k + 1, kIce); });
    }
    for (int k = 0; k < 4; ++k) {
        static const char* names[] = {"Lightturbulence", "Moderateturbulence", "Severeturbulence", "Extremeturbulence"};
        // Same scheme with k + 1 carets; the first two levels are orange and the last two red.
        add(sym + names[k] + ".png", 32, [k](Pen& p) { turbulence(p, k + 1, k < 2 ? kOrange : kRed); });
    }
    add(sym + "ConradLightning.png", 32, [](Pen& p) {
        // The dark backing must be drawn first, so that the symbol lies on top of it.
        p.disc(0.5f, 0.5f, 0.48f, rgb(0, 0, 0, 160));
        zigzag(p, kYellow);
    });
    add(sym + "ConradHail.png", 32, [](Pen& p) {
        p.disc(0.5f, 0.5f, 0.48f, rgb(0, 0, 0, 160));
        p.disc(0.35f, 0.4f, 0.1f, kWhite);
        p.disc(0.65f, 0.4f, 0.1f, kWhite);
        p.disc(0.5f, 0.68f, 0.1f, kWhite);
    });
    add(sym + "Lightning.png", 16, [](Pen& p) { zigzag(p, kYellow); });
    add(sym + "WhiteDot.png", 8, [](Pen& p) { p.disc(0.5f, 0.5f, 0.45f, kWhite); });

    // Airport circles by cloud cover, and the airport without weather.
    const char* covers[] = {"clear", "few", "scattered", "broken", "overcast"};
    for (int k = 0; k < 5; ++k) {
        // Quarters of cover: 0, 0.25, 0.5, 0.75 and 1. The first draws no slice and the last a
        // full disc.
        const float turns = static_cast<float>(k) / 4.0f;
        add(sym + "metarCircle_" + covers[k] + ".png", 32, [turns](Pen& p) {
            p.pie(0.5f, 0.5f, 0.4f, turns, kWhite);
            // Drawn after the slice to cover its rim: the stroke spans 0.35 to 0.45, while the
            // slice ends near 0.37.
            p.ring(0.5f, 0.5f, 0.4f, 0.1f, kWhite);
        });
        add("GUI/Metar/metar_no_edge_" + std::string(covers[k]) + ".png", 32, [turns](Pen& p) {
            // A faint disc shows the whole circle where the slice is missing; without it, clear
            // sky would be an empty picture.
            p.disc(0.5f, 0.5f, 0.45f, rgb(255, 255, 255, 70));
            p.pie(0.5f, 0.5f, 0.45f, turns, kWhite);
        });
    }
    add(sym + "arptNoData.png", 32, [](Pen& p) { p.ring(0.5f, 0.5f, 0.4f, 0.1f, kGrey); });
    add(sym + "metarFocus.png", 48, [](Pen& p) { p.ring(0.5f, 0.5f, 0.44f, 0.08f, kYellow); });
    add(sym + "navaid.png", 24, [](Pen& p) {
        p.line({{0.25f, 0.1f}, {0.75f, 0.1f}, {1.0f, 0.5f}, {0.75f, 0.9f}, {0.25f, 0.9f}, {0.0f, 0.5f}}, 0.1f, kBlue, true);
        p.disc(0.5f, 0.5f, 0.1f, kBlue);
    });
    add(sym + "waypt.png", 24, [](Pen& p) { p.line({{0.5f, 0.1f}, {0.9f, 0.85f}, {0.1f, 0.85f}}, 0.1f, kBlue, true); });
    add(sym + "NavaidFocus.png", 40, [](Pen& p) { p.ring(0.5f, 0.5f, 0.44f, 0.08f, kYellow); });
    add(sym + "WaypointFocus.png", 40, [](Pen& p) { p.ring(0.5f, 0.5f, 0.44f, 0.08f, kYellow); });
    add(sym + "ownship.png", 48, [](Pen& p) { airplane(p, kGreen); });
    add(sym + "FullScreenOn.png", 32, [](Pen& p) {
        // Each entry is a corner and the direction of its two arms. Here the corners sit at the
        // outside and the arms run inwards, from 0.1 to 0.4.
        for (auto [x, y, dx, dy] : {std::array<float, 4>{0.1f, 0.1f, 1, 1}, {0.9f, 0.1f, -1, 1}, {0.1f, 0.9f, 1, -1}, {0.9f, 0.9f, -1, -1}}) {
            p.line({{x + dx * 0.3f, y}, {x, y}, {x, y + dy * 0.3f}}, 0.08f, kWhite);
        }
    });
    add(sym + "FullScreenOff.png", 32, [](Pen& p) {
        // The reverse of the picture above: corners near the middle, arms running outwards from
        // 0.4 to 0.1.
        for (auto [x, y, dx, dy] : {std::array<float, 4>{0.4f, 0.4f, -1, -1}, {0.6f, 0.4f, 1, -1}, {0.4f, 0.6f, -1, 1}, {0.6f, 0.6f, 1, 1}}) {
            p.line({{x + dx * 0.3f, y}, {x, y}, {x, y + dy * 0.3f}}, 0.08f, kWhite);
        }
    });
    add(sym + "HideKeyboard.png", 32, [](Pen& p) {
        p.line({{0.1f, 0.15f}, {0.9f, 0.15f}, {0.9f, 0.6f}, {0.1f, 0.6f}}, 0.06f, kWhite, true);
        p.fill({{0.35f, 0.72f}, {0.65f, 0.72f}, {0.5f, 0.92f}}, kWhite);
    });
    add(sym + "IconSearch.png", 32, [](Pen& p) {
        p.ring(0.42f, 0.42f, 0.28f, 0.08f, kWhite);
        // The handle starts where the ring meets the diagonal: 0.42 + 0.28 * 0.71 is about 0.62.
        p.line({{0.62f, 0.62f}, {0.9f, 0.9f}}, 0.1f, kWhite);
    });
    add(sym + "backspace.png", 32, [](Pen& p) {
        p.line({{0.05f, 0.5f}, {0.3f, 0.2f}, {0.95f, 0.2f}, {0.95f, 0.8f}, {0.3f, 0.8f}}, 0.06f, kWhite, true);
        p.line({{0.48f, 0.35f}, {0.75f, 0.65f}}, 0.06f, kWhite);
        p.line({{0.48f, 0.65f}, {0.75f, 0.35f}}, 0.06f, kWhite);
    });
    add(sym + "downHide.png", 32, [](Pen& p) { p.line({{0.15f, 0.35f}, {0.5f, 0.7f}, {0.85f, 0.35f}}, 0.1f, kWhite); });
    add(sym + "rightHide.png", 32, [](Pen& p) { p.line({{0.35f, 0.15f}, {0.7f, 0.5f}, {0.35f, 0.85f}}, 0.1f, kWhite); });

    // Toolkit and dialog pictures.
    add("GUI/FileBrowser/Home.png", 32, [](Pen& p) {
        p.fill({{0.5f, 0.1f}, {0.95f, 0.5f}, {0.05f, 0.5f}}, kWhite);
        p.box(0.2f, 0.5f, 0.8f, 0.9f, kWhite);
        p.box(0.42f, 0.65f, 0.58f, 0.9f, rgb(0, 0, 0, 0));
    });
    add("GUI/FileBrowser/Back.png", 32, [](Pen& p) {
        p.line({{0.8f, 0.85f}, {0.8f, 0.45f}, {0.25f, 0.45f}}, 0.1f, kWhite);
        p.fill({{0.05f, 0.45f}, {0.32f, 0.2f}, {0.32f, 0.7f}}, kWhite);
    });
    add("GUI/FileBrowser/Drive.png", 32, [](Pen& p) {
        p.box(0.08f, 0.3f, 0.92f, 0.7f, kWhite);
        p.box(0.14f, 0.46f, 0.6f, 0.54f, rgb(0, 0, 0, 0));
        p.disc(0.78f, 0.5f, 0.06f, rgb(0, 0, 0, 0));
    });
    add("GUI/FileBrowser/Folder.png", 32, [](Pen& p) {
        p.fill({{0.06f, 0.18f}, {0.4f, 0.18f}, {0.48f, 0.28f}, {0.06f, 0.28f}}, kWhite);
        p.box(0.06f, 0.3f, 0.94f, 0.84f, kWhite);
    });
    add("GUI/FileBrowser/File.png", 32, [](Pen& p) {
        p.fill({{0.18f, 0.06f}, {0.6f, 0.06f}, {0.82f, 0.28f}, {0.82f, 0.94f}, {0.18f, 0.94f}}, kWhite);
        p.fill({{0.6f, 0.06f}, {0.6f, 0.28f}, {0.82f, 0.28f}}, rgb(0, 0, 0, 0));
        p.line({{0.3f, 0.5f}, {0.7f, 0.5f}}, 0.05f, rgb(0, 0, 0, 0));
        p.line({{0.3f, 0.64f}, {0.7f, 0.64f}}, 0.05f, rgb(0, 0, 0, 0));
        p.line({{0.3f, 0.78f}, {0.7f, 0.78f}}, 0.05f, rgb(0, 0, 0, 0));
    });
    add("GUI/FileBrowser/FileSmall.png", 16, [](Pen& p) {
        p.line({{0.22f, 0.08f}, {0.6f, 0.08f}, {0.8f, 0.3f}, {0.8f, 0.92f}, {0.22f, 0.92f}}, 0.1f, kWhite, true);
        p.line({{0.6f, 0.08f}, {0.6f, 0.3f}, {0.8f, 0.3f}}, 0.08f, kWhite);
    });
    add("GUI/Misc/AirportEdit.png", 32, [](Pen& p) {
        p.line({{0.2f, 0.8f}, {0.75f, 0.25f}}, 0.14f, kWhite);
        p.fill({{0.12f, 0.88f}, {0.14f, 0.7f}, {0.3f, 0.86f}}, kWhite);
    });
    add("GUI/Misc/AirportRemove.png", 32, [](Pen& p) {
        p.ring(0.5f, 0.5f, 0.4f, 0.08f, kRed);
        p.line({{0.3f, 0.5f}, {0.7f, 0.5f}}, 0.1f, kRed);
    });
    add("GUI/Misc/AlertCircle.png", 32, [](Pen& p) {
        p.disc(0.5f, 0.5f, 0.46f, kRed);
        p.line({{0.5f, 0.22f}, {0.5f, 0.58f}}, 0.11f, kWhite);
        p.disc(0.5f, 0.76f, 0.06f, kWhite);
    });
    add("GUI/Misc/Checkmark.png", 32, [](Pen& p) { check(p, kGreen); });
    add("GUI/Misc/CheckmarkWhite.png", 32, [](Pen& p) { check(p, kWhite); });
    add("GUI/Misc/ClearAll.png", 32, [](Pen& p) {
        p.ring(0.5f, 0.5f, 0.42f, 0.08f, kWhite);
        // The reduced size keeps the cross clear of the ring: its arms end about 0.25 from the
        // centre, and the ring's inner edge is at 0.38.
        cross(p, kWhite, 0.18f);
    });
    add("GUI/Misc/ClearPaste.png", 32, [](Pen& p) {
        p.line({{0.2f, 0.15f}, {0.8f, 0.15f}, {0.8f, 0.92f}, {0.2f, 0.92f}}, 0.06f, kWhite, true);
        p.box(0.35f, 0.05f, 0.65f, 0.22f, kWhite);
        cross(p, kWhite, 0.15f);
    });
    add("GUI/Misc/LoadingCircle.png", 64, [](Pen& p) {
        for (int k = 0; k < 8; ++k) {
            const float t = static_cast<float>(k) / 8.0f * 2.0f * std::numbers::pi_v<float>;
            // Eight dots run clockwise from 12 o'clock with rising alpha, from 60 at k = 0 to 255
            // at k = 7. The product comes before the integer division; k / 7 first would give 0
            // for all but the last dot.
            p.disc(0.5f + 0.36f * std::sin(t), 0.5f - 0.36f * std::cos(t), 0.07f,
                   rgb(255, 255, 255, 60 + 195 * k / 7));
        }
    });
    add("GUI/Dispatcher/Airplane.png", 32, [](Pen& p) { airplane(p, kWhite); });
    add("GUI/Dispatcher/AirplanePredicted.png", 32, [](Pen& p) { airplane(p, rgb(255, 255, 255, 120)); });
    add("GUI/Dispatcher/Airplane_multiple.png", 32, [](Pen& p) {
        // The translucent aircraft goes first, so that the white one in front covers it where they
        // overlap.
        airplane(p, rgb(255, 255, 255, 140), 0.62f, 0.4f, 0.7f);
        airplane(p, kWhite, 0.4f, 0.6f, 0.7f);
    });
    add("GUI/Dispatcher/eye.png", 32, [](Pen& p) {
        // The lids are arcs of two large circles centred below and above the eye. The upper one
        // peaks at 0.95 - 0.6 = 0.35, and its mirror image reaches down to 0.65.
        p.arc(0.5f, 0.95f, 0.6f, -0.13f, 0.13f, 0.07f, kWhite);
        p.arc(0.5f, 0.05f, 0.6f, 0.37f, 0.63f, 0.07f, kWhite);
        p.disc(0.5f, 0.5f, 0.14f, kWhite);
    });
    const std::pair<const char*, Color> states[] = {{"completed", kGreen}, {"error", kRed}, {"pending", kAmber}};
    for (const auto& [name, color] : states) {
        // Copies with their own storage, since the lambdas run after this function has returned.
        const std::string state = name;
        const Color c = color;
        // Shared by both variants of a state, which differ in ink: white on the filled disc, the
        // state's colour inside the ring. Any name other than the two tested gets three dots.
        const auto mark = [state](Pen& p, const Color& ink) {
            if (state == "completed") {
                check(p, ink);
            } else if (state == "error") {
                cross(p, ink, 0.17f);
            } else {
                for (float x : {0.3f, 0.5f, 0.7f}) {
                    p.disc(x, 0.5f, 0.06f, ink);
                }
            }
        };
        add("GUI/Dispatcher/state_" + state + ".png", 32, [c, mark](Pen& p) {
            p.disc(0.5f, 0.5f, 0.46f, c);
            mark(p, kWhite);
        });
        add("GUI/Dispatcher/state_" + state + "_outlined.png", 32, [c, mark](Pen& p) {
            p.ring(0.5f, 0.5f, 0.42f, 0.08f, c);
            mark(p, c);
        });
    }
    add("GUI/Dispatcher/upload.png", 32, [](Pen& p) {
        p.fill({{0.5f, 0.08f}, {0.85f, 0.45f}, {0.15f, 0.45f}}, kWhite);
        p.box(0.4f, 0.45f, 0.6f, 0.72f, kWhite);
        p.box(0.1f, 0.82f, 0.9f, 0.92f, kWhite);
    });
    // The map's patches of Cb tops, turbulence (CAT and ConRad) and icing: the level's colour filled, edged in the
    // product's colour, as the map draws them. The map's own default colours, so that the legend cannot drift from it.
    const std::tuple<const char*, const Color*, const Color*> patchLevels[] = {
        {"CbTops-210-300", &MapColors::cbTops210_300, &MapColors::cbTops},
        {"CbTops-310-400", &MapColors::cbTops310_400, &MapColors::cbTops},
        {"CbTops-410plus", &MapColors::cbTops410plus, &MapColors::cbTops},
        {"Cat-Low", &MapColors::clearAirTurbLow, &MapColors::clearAirTurb},
        {"Cat-Medium", &MapColors::clearAirTurbMedium, &MapColors::clearAirTurb},
        {"Cat-High", &MapColors::clearAirTurbHigh, &MapColors::clearAirTurb},
        {"Icing", &MapColors::icingTranslucent, &MapColors::icing},
    };
    for (const auto& [name, level, product] : patchLevels) {
        // The table holds pointers; the colours are copied out here so that the lambda captures
        // values.
        const Color fill = *level;
        const Color edge = *product;
        add("GUI/Legend/" + std::string(name) + ".png", 24, [fill, edge](Pen& p) {
            p.box(0.1f, 0.1f, 0.9f, 0.9f, fill);
            // The edge follows the fill because its stroke is centred on the box's border: it
            // spans 0.07 to 0.13, and the inner half lies over the fill.
            p.line({{0.1f, 0.1f}, {0.9f, 0.1f}, {0.9f, 0.9f}, {0.1f, 0.9f}}, 0.06f, edge, true);
        });
    }
    // Where no radar network reaches, the map lays a plain shade over the tile, without an edge.
    const Color noCoverage = MapColors::radarNoCoverage;
    add("GUI/Legend/Radar-NoCoverage.png", 24, [noCoverage](Pen& p) { p.box(0.1f, 0.1f, 0.9f, 0.9f, noCoverage); });
    const std::pair<const char*, Color> apps[] = {{"kiv", kBlue},           {"landing", kGreen}, {"loadsheet", kAmber},
                                                  {"olb", rgb(150, 90, 220)}, {"takeoff", kOrange}, {"updater", kGrey}};
    for (const auto& [name, color] : apps) {
        const Color c = color;
        const std::string app = name;
        add("GUI/Ziv/" + app + ".png", 64, [c, app](Pen& p) {
            roundedSquare(p, c);
            // The name selects the emblem. Those not tested here share the aircraft and are told
            // apart by background colour alone.
            if (app == "updater") {
                // The arc leaves a gap around 12 o'clock for the arrowhead, whose tip sits at y =
                // 0.5 - 0.28 = 0.22, on the circle.
                p.arc(0.5f, 0.5f, 0.28f, 0.1f, 0.9f, 0.08f, kWhite);
                p.fill({{0.5f, 0.12f}, {0.68f, 0.22f}, {0.5f, 0.32f}}, kWhite);
            } else if (app == "loadsheet" || app == "olb") {
                for (float y : {0.3f, 0.45f, 0.6f, 0.75f}) {
                    p.line({{0.25f, y}, {0.75f, y}}, 0.05f, kWhite);
                }
            } else {
                airplane(p, kWhite, 0.5f, 0.5f, 0.75f);
            }
        });
    }
    add("Images/Portrait/portrait.png", 64, [](Pen& p) {
        p.disc(0.5f, 0.35f, 0.2f, kGrey);
        // A full turn makes this a disc centred on the bottom edge; the part inside the picture
        // forms the shoulders.
        p.pie(0.5f, 1.0f, 0.42f, 1.0f, kGrey);
    });
    // The agreement's logos, the mark and the name: white letters with a blue rule for the dark first page,
    // dark letters in one line for the white text page.
    for (const auto& [path, width, height] :
         {std::tuple{"Images/Eula/Kiv/EulaLogo_548x170.png", 548, 170},
          std::tuple{"Images/Eula/Kiv/EulaLogo_1096x340.png", 1096, 340}}) {
        // Both sizes have the same ratio, about 3.22, so one drawing in height units fits either.
        const float aspect = static_cast<float>(width) / static_cast<float>(height);
        all.push_back({path, width, height,
                       [aspect](Pen& p) {
                           kivMark(p, aspect, 0.5f, 0.44f);
                           kivWordmark(p, aspect, 1.3f, 0.18f, 0.74f, 0.12f, kWhite);
                           // The rule starts at 1.24, the name's x0 of 1.3 less half the stroke
                           // width, so it lines up with the outer edge of the first letter.
                           p.box(1.24f / aspect, 0.86f, 2.78f / aspect, 0.91f, kBlue);
                       },
                       -1});
    }
    for (const auto& [path, width, height] :
         {std::tuple{"Images/Eula/Kiv/EulaLogo2_375x25.png", 375, 25},
          std::tuple{"Images/Eula/Kiv/EulaLogo2_750x50.png", 750, 50}}) {
        const float aspect = static_cast<float>(width) / static_cast<float>(height);
        all.push_back({path, width, height,
                       [aspect](Pen& p) {
                           // This picture is 15 heights wide, while the mark and the name end at
                           // about 3, so the rest stays empty.
                           kivMark(p, aspect, 0.5f, 0.46f);
                           kivWordmark(p, aspect, 1.3f, 0.16f, 0.84f, 0.14f, kDark);
                       },
                       -1});
    }
    all.push_back({"Images/Splashscreens/kiv.png", 256, 128,
                   [](Pen& p) {
                       // A white frame, so that the splash stands apart from the window's grey.
                       p.box(0, 0, 1, 1, kWhite);
                       // The margins differ per axis because the picture is twice as wide as high:
                       // 0.04 of the width and 0.08 of the height are both about 10 pixels, an
                       // even frame.
                       p.box(0.04f, 0.08f, 0.96f, 0.92f, kDark);
                       airplane(p, kWhite, 0.5f, 0.45f, 0.6f);
                       p.box(0.1f, 0.85f, 0.9f, 0.88f, kBlue);
                   },
                   -1});

    // The toolkit's own icons, as pictures for the dialogs that show them at a fixed size.
    const std::pair<const char*, icons::Kind> toolkit[] = {
        {"Chevron", icons::Chevron},  {"CheckMark", icons::CheckMark}, {"Cross", icons::Cross},
        {"Plus", icons::Plus},        {"Minus", icons::Minus},         {"AircraftFrame", icons::AircraftFrame},
    };
    for (const auto& [name, kind] : toolkit) {
        // The width comes from the toolkit, as an icon need not be square at height 32. draw stays
        // null, and the kind tells the writer which route to take.
        all.push_back({"GUI/Misc/Icon" + std::string(name) + ".png", icons::canvasWidth(kind, 32), 32, nullptr, kind});
    }
    return all;
}

}  // namespace

// Returns the relative paths in writing order. The folder and path are joined as plain text, so
// dataFolder has to end with a separator.
std::vector<std::string> writeSymbolImages(const std::string& dataFolder) {
    std::vector<std::string> written;
    for (const Picture& picture : pictures()) {
        Canvas canvas(picture.width, picture.height, Color{});
        // This test must come first: toolkit entries have a null draw, and calling it would throw.
        if (picture.iconKind >= 0) {
            icons::draw(static_cast<icons::Kind>(picture.iconKind), picture.height, canvas);
        } else {
            Pen pen(canvas);
            picture.draw(pen);
        }
        // The first failure ends the run with an empty list, which callers can take as the error
        // sign; files already written stay on disk.
        if (!writePng(dataFolder + picture.path, picture.width, picture.height, canvas.getPixels())) {
            return {};
        }
        written.push_back(picture.path);
    }
    return written;
}

}  // namespace icongen

/*
 * Shows an airport's weather as a cloud cover circle, a wind barb turned around it and an optional
 * short label. The two setFrom methods translate text codes into indices and pass them to setData,
 * which picks images, colours and label. setPosition then anchors the parts, and computeBounds
 * measures them together and also decides where the label goes, so draw and getBounds run it first
 * when boundsStale is set. The barb itself is stored unturned; drawing turns it through the model
 * view matrix, and measuring repeats the same rotation by hand.
 */
#include "Zava/Graphics/Drawer/Symbols/MetarSymbol.h"

#include "Zava/Graphics/Drawer/BitmapFont.h"
#include "Zava/Graphics/Drawer/FontCache.h"
#include "Zava/Graphics/Drawer/GlState.h"
#include "Zava/Graphics/Drawer/Symbols/MapColors.h"
#include "Zava/Graphics/Drawer/TextRenderer.h"
#include "Zava/Graphics/Drawer/TextTexture.h"
#include "weather/records/WxConditionCodes.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <numbers>

namespace Zava {

namespace {

// Shared by the symbols and fetched by the first constructor that finds it null. After
// resetLabelFont, symbols draw no label until another one is constructed.
BitmapFont* labelFont = nullptr;

// An index outside 0 to 3 gives null, and setData then keeps the colour it had.
const Color* colourOfCondition(int condition) {
    switch (condition) {
        case 0:
            return &MapColors::metarVFR;
        case 1:
            return &MapColors::metarIFR;
        case 2:
            return &MapColors::metarLIFR;
        case 3:
            return &MapColors::metarUnknown;
        default:
            return nullptr;
    }
}

/// The number at the start of the text, or -1 when there is none.
double leadingNumber(const std::string& text) {
    // strtod skips leading blanks and stops at the first character that does not fit, so "12G20"
    // gives 12. If it consumed nothing, end still equals start.
    const char* start = text.c_str();
    char* end = nullptr;
    const double value = std::strtod(start, &end);
    return end == start ? -1.0 : value;
}

const WxConditionCodes& conditionCodes() {
    // Built on first use and kept until exit, so references to its tables stay valid.
    static const WxConditionCodes codes;
    return codes;
}

}  // namespace

const std::map<std::string, std::int32_t>& MetarSymbol::coverTable() {
    return conditionCodes().cloudCoverCodes;
}

const std::map<std::string, std::int32_t>& MetarSymbol::conditionTable() {
    return conditionCodes().flightCategoryCodes;
}

std::string MetarSymbol::circleImage(int coverIndex) {
    static const std::array<const char*, 5> images{"metarCircle_clear.png", "metarCircle_few.png",
                                                   "metarCircle_scattered.png", "metarCircle_broken.png",
                                                   "metarCircle_overcast.png"};
    // Index 5 stands for unknown cover and lands here with any other value outside the table.
    if (coverIndex < 0 || coverIndex > 4) {
        return "arptNoData.png";
    }
    return images[static_cast<std::size_t>(coverIndex)];
}

MetarSymbol::MetarSymbol() {
    reset();
    if (labelFont == nullptr) {
        labelFont = getFontByMillimetres(4.43);
    }
}

void MetarSymbol::resetLabelFont() {
    labelFont = nullptr;
}

BitmapFont* MetarSymbol::getLabelFont() const {
    return labelFont;
}

// Goes back to unknown condition, unknown cover and no wind, with -1 meaning a missing value. The
// label text and the position are left alone; setData rewrites the label.
void MetarSymbol::reset() {
    special = partial = false;
    boundsStale = true;
    labelBelow = true;
    conditionColour = MapColors::metarUnknown;
    condition = 3;
    cover = 5;
    windSpeed = windDirection = -1.0;
    hasWind = false;
    barbInset = 1.0;
    circle.setSymbol("arptNoData.png");
    circle.setScale(0.5);
    circle.setCentred(true);
}

void MetarSymbol::setData(int conditionIndex, int coverIndex, double speed, double direction, bool isSpecial) {
    condition = conditionIndex;
    cover = coverIndex;
    windSpeed = speed;
    windDirection = direction;
    special = isSpecial;
    partial = false;
    // Wind below 3 gets no barb but is not missing: speed 2 from 90 draws only the circle and does
    // not count as partial. A barb that appears here gets its anchor and offset in setPosition, so
    // that call has to follow.
    hasWind = speed >= 3 && direction != -1;
    if (speed == -1 || direction == -1) {
        partial = true;
    }
    if (hasWind) {
        barb.setWind(speed, false, true);
        barb.setCentred(false);
    }
    circle.setSymbol(circleImage(cover));
    if (cover < 0 || cover > 4) {
        partial = true;
    }
    if (const Color* c = colourOfCondition(condition)) {
        // Copied by value, so a later change to the map colours shows only after the next setData.
        conditionColour = *c;
        if (condition == 3) {
            partial = true;
        }
    }
    circle.setColor(conditionColour);
    barb.setColor(conditionColour);
    circle.setTinted(condition != 3);
    // With nothing known at all the no-data circle says enough, so the PARTIAL label is dropped.
    if (condition == 3 && cover == 5 && speed == -1 && direction == -1) {
        partial = false;
    }
    // Special outranks partial when both apply.
    label = special ? "SPECIAL" : partial ? "PARTIAL" : "";
    computeBounds();
}

void MetarSymbol::setFromAirportInfo(const AirportWeatherFields& info) {
    // Also supplies the fallbacks: condition 3 and cover 5 remain when a code is "NA" or not in
    // its table.
    reset();
    int conditionIndex = condition;
    int coverIndex = cover;
    if (info.flightCondition != "NA") {
        const auto found = conditionTable().find(info.flightCondition);
        if (found != conditionTable().end()) {
            conditionIndex = found->second;
        }
    }
    if (info.cloudCover != "NA") {
        const auto found = coverTable().find(info.cloudCover);
        if (found != coverTable().end()) {
            coverIndex = found->second;
        }
    }
    double direction = -1.0;
    double speed = -1.0;
    const std::size_t slash = info.wind.find('/');
    // For "270 / 12" the slash is at 4, so direction is read from the first 3 characters and speed
    // from position 6. Without a slash both stay -1.
    if (info.wind != "NA" && slash != std::string::npos) {
        // The text reads direction, blank, slash, blank, speed.
        direction = leadingNumber(info.wind.substr(0, slash == 0 ? 0 : slash - 1));
        // substr throws when the start lies past the end, hence the length test; a start exactly
        // at the end gives an empty text and so -1.
        speed = slash + 2 <= info.wind.size() ? leadingNumber(info.wind.substr(slash + 2)) : -1.0;
    }
    setData(conditionIndex, coverIndex, speed, direction, info.special);
}

bool MetarSymbol::isKnownMetarInfo(const MetarFields& info) {
    return conditionTable().contains(info.flightCondition) && coverTable().contains(info.cloudCover);
}

// Codes that isKnownMetarInfo would reject are accepted and become unknown. There is no reset
// here, so the label keeps the side chosen by setLabelBelow.
void MetarSymbol::setFromMetarInfo(const MetarFields& info) {
    const auto conditionFound = conditionTable().find(info.flightCondition);
    const auto coverFound = coverTable().find(info.cloudCover);
    setData(conditionFound != conditionTable().end() ? conditionFound->second : 3,
            coverFound != coverTable().end() ? coverFound->second : 5, info.windSpeed, info.windDirection,
            info.special);
}

void MetarSymbol::resetNoData() {
    reset();
    // Needed after reset to clear an earlier label: these values are the case with nothing known,
    // which has an empty one.
    setData(3, 5, -1, -1, false);
}

void MetarSymbol::setPosition(double x, double y) {
    positionX = x;
    positionY = y;
    if (hasWind) {
        barb.setAnchor(x, y);
    }
    circle.setAnchor(x, y);
    if (hasWind) {
        // With a barb 30 high, a circle 16 high and inset 1, the offset is -1 across and 30 + 8 -
        // 2 = 36 up. It describes the barb before it is turned.
        barb.setOffset(-barbInset, barb.getHeight() + circle.getHeight() / 2 - 2 * barbInset);
    }
    boundsStale = true;
}

Bounds MetarSymbol::getBounds() {
    if (boundsStale) {
        computeBounds();
    }
    return bounds;
}

bool MetarSymbol::contains(double x, double y) {
    const Bounds b = getBounds();
    return b.left <= x && x <= b.right && b.bottom <= y && y <= b.top;
}

bool MetarSymbol::setLabelBelow(bool below) {
    // Only special symbols change sides. The result tells the caller whether anything changed.
    if (!special || below == labelBelow) {
        return false;
    }
    labelBelow = below;
    boundsStale = true;
    return true;
}

void MetarSymbol::computeBounds() {
    const Bounds c = circle.getBounds();
    bounds = c;
    const double cx = (c.left + c.right) / 2;
    const double cy = (c.bottom + c.top) / 2;
    if (hasWind) {
        const Bounds b = barb.getBounds();
        // The turned barb can reach beyond its upright box, so its four corners are rotated and
        // the bounds widened to hold them. At direction 90, a corner 36 above the centre moves to
        // 36 right of it.
        const double angle = windDirection * std::numbers::pi / 180.0;
        const double cs = std::cos(angle);
        const double sn = std::sin(angle);
        const std::array<std::pair<double, double>, 4> corners{
            {{b.left, b.bottom}, {b.right, b.bottom}, {b.right, b.top}, {b.left, b.top}}};
        for (const auto& [px, py] : corners) {
            // Clockwise on screen, as the barb is drawn.
            const double rx = cx + (px - cx) * cs + (py - cy) * sn;
            const double ry = cy - (px - cx) * sn + (py - cy) * cs;
            bounds.left = std::min(bounds.left, rx);
            bounds.right = std::max(bounds.right, rx);
            bounds.bottom = std::min(bounds.bottom, ry);
            bounds.top = std::max(bounds.top, ry);
        }
    }
    if (!label.empty() && labelFont != nullptr) {
        const double tw = labelFont->getTextWidth(label);
        const double th = labelFont->getLineHeight();
        labelX = cx - tw / 2;
        bounds.left = std::min(bounds.left, labelX);
        bounds.right = std::max(bounds.right, cx + tw / 2);
        if (labelBelow) {
            const bool barbDown = 90 <= windDirection && windDirection < 270;
            // Clears the barb if it points down, otherwise just the circle. With centre 100,
            // circle 16 and text 12 high, an upward barb gives 100 - 16 - 6 = 78; a downward one
            // with total height 44 gives 100 - 44 - 6 = 50.
            labelY = cy - (barbDown ? bounds.top - bounds.bottom : c.top - c.bottom) - th / 2;
            bounds.bottom = std::min(bounds.bottom, labelY);
        } else {
            // Here 90 itself is excluded, so for a level barb both sides use the full height. If
            // the barb points down, the label need only clear the circle.
            const bool barbDown = 90 < windDirection && windDirection < 270;
            labelY = cy + (barbDown ? c.top - c.bottom : bounds.top - bounds.bottom) - th / 2;
            bounds.top = std::max(bounds.top, labelY + th);
        }
    }
    boundsStale = false;
}

Matrix4 MetarSymbol::barbRotation(const Matrix4& base) const {
    const Bounds c = circle.getBounds();
    const float cx = static_cast<float>((c.left + c.right) / 2);
    const float cy = static_cast<float>((c.bottom + c.top) / 2);
    Matrix4 m = base;
    // Moving to the circle's centre, turning and moving back makes that centre the pivot. The
    // angle is negative because positive angles turn counterclockwise while wind directions run
    // clockwise.
    m.translate(cx, cy, 0.0f);
    m.rotate(static_cast<float>(-(windDirection * std::numbers::pi / 180.0)), 0.0f, 0.0f, 1.0f);
    m.translate(-cx, -cy, 0.0f);
    return m;
}

void MetarSymbol::draw(bool withLabel) {
    // The label's place is part of the bounds; after a move it is stale until measured again.
    if (boundsStale) {
        computeBounds();
    }
    if (hasWind) {
        // The turned matrix is pushed for the barb alone and must be popped before the circle and
        // the label, which stay upright.
        glState->pushModelViewMatrix(barbRotation(glState->getModelViewMatrix()));
        barb.draw();
        glState->popModelViewMatrix();
    }
    circle.draw();
    // Leaving the label out does not shrink the bounds, which still include it.
    if (withLabel && !label.empty() && labelFont != nullptr) {
        TextTexture* texture = TextRenderer::instance().getOutlinedTextTexture(label, labelFont->getLineHeight(), 1,
                                                                              &GuiColors::dlsText);
        texture->drawTinted(static_cast<float>(labelX), static_cast<float>(labelY), conditionColour.r,
                            conditionColour.g, conditionColour.b, conditionColour.a);
    }
}

}  // namespace Zava

/*
 * Keeps a symbol, its frame and its hit box at a geographic position, and lets one symbol lead a
 * group of others. setGeoPosition measures the image and singleLayout turns the position and that
 * box into screen coordinates. For a group, placeGroup has groupIndices move the representatives
 * to the front of the caller's indices and then anchors those members. drawGroup and
 * drawGroupFrames rely on that order and on the stored groupCount, so placeGroup has to run before
 * them.
 */
#include "Zava/Graphics/Drawer/Symbols/TextProductSymbol.h"

#include "Zava/Graphics/Drawer/Symbols/MapColors.h"
#include "Zava/Graphics/Drawer/Symbols/MapProjection.h"
#include "Zava/Graphics/Utils/SymbolTypeTable.h"
#include "framework/display/DisplayScale.h"

#include <algorithm>
#include <map>

namespace Zava {

namespace {
// Zero means not computed yet; the first constructor fills it for all later symbols and builds the
// image names along with it.
double invScale = 0.0;
}

TextProductSymbol::TextProductSymbol() {
    setCentred(true);
    if (invScale == 0.0) {
        invScale = 1.0 / DisplayScale::getInstance().getScaleRatio();
        SymbolTypeTable::instance().buildNames();
    }
    frame.setRoundedCorners(false);
    // Adding 0.5 before the cast rounds to the nearest pixel: a scale ratio of 2 gives 3.5, which
    // becomes 4.
    const int radius = static_cast<int>(invScale * 7 + 0.5);
    frame.setCornerRadii(radius, radius);
    frame.setBorder(1.0, 0);
}

// Copies exactly this type, so a derived class has to override it or its clone loses the derived
// part.
std::unique_ptr<TextProductSymbol> TextProductSymbol::clone() const {
    return std::make_unique<TextProductSymbol>(*this);
}

// Does not renew box; setGeoPosition has to follow so that the hit box and frame fit the new
// image.
void TextProductSymbol::setSymbolType(int type) {
    symbolType = type;
    setScale(0.5);
    setSymbol(SymbolTypeTable::instance().getImageName(type) + "." + "png");
}

// Marks this symbol and every listed member, also those that are not drawn as representatives. The
// indices have to be valid positions in symbols.
void TextProductSymbol::setGroupSelected(bool on, const Indices& indices, const Symbols& symbols) {
    selected = on;
    for (const std::int32_t index : indices) {
        symbols[static_cast<std::size_t>(index)]->selected = on;
    }
}

int TextProductSymbol::getHalfHitWidth() const {
    return static_cast<int>((hitBox.right - hitBox.left) / 2 + 0.5);
}

bool TextProductSymbol::hitTest(double x, double y) const {
    return hitBox.left <= x && x <= hitBox.right && hitBox.bottom <= y && y <= hitBox.top;
}

void TextProductSymbol::setGeoPosition(const LatLon& where) {
    position = where;
    box = getBounds();
    singleLayout();
}

void TextProductSymbol::updateLayout() {
    singleLayout();
}

void TextProductSymbol::singleLayout() {
    mapProjection().latLonToScreen(position.latitude, position.longitude, screenX, screenY);
    // Starts again from box on each call, so the widening for groups below does not add up over
    // repeated layouts.
    hitBox = Bounds{box.left + screenX, box.right + screenX, box.bottom + screenY, box.top + screenY};
    const double r = box.right;
    // Only a symbol standing alone gets its anchor and frame here; in a group placeGroup sets them
    // on the members.
    if (groupCount <= 1) {
        const double cx = (hitBox.left + hitBox.right) / 2;
        const double cy = (hitBox.bottom + hitBox.top) / 2;
        const double w = box.right - box.left;
        setAnchor(cx, cy);
        frame.setSize(static_cast<int>(w + 0.5), static_cast<int>(box.top - box.bottom + 0.5));
        // Half the width for both coordinates: the frames are square.
        frame.setPosition(static_cast<int>(cx - w / 2 + 0.5), static_cast<int>(cy + w / 2 + 0.5));
    } else if (groupCount == 2) {
        // With a box of -16..16, r is 16 and the hit box grows from 32 to 64 wide for two symbols,
        // and to 96 for three.
        hitBox.left -= r;
        hitBox.right += r;
    } else if (groupCount == 3) {
        hitBox.left -= 2 * r;
        hitBox.right += 2 * r;
    } else {
        hitBox.left -= r;
        hitBox.right += r;
        hitBox.bottom -= r;
        hitBox.top += r;
    }
}

// The types 201, 3, 203, 3 at indices 0 to 3 end as the order 2, 1, 0, 3 with a count of 2: 203
// replaces 201 in category 2, and the second 3 is a duplicate.
int TextProductSymbol::groupIndices(Indices& indices, const std::function<int(std::int32_t)>& typeOf) {
    Indices result;
    std::map<int, std::int32_t> byType;
    int count = 0;
    for (const std::int32_t index : indices) {
        const int type = typeOf(index);
        const int category = type / 100;
        // Types below 100 have no shared category, so each distinct one gets its own
        // representative.
        if (category == 0) {
            if (byType.contains(type)) {
                result.push_back(index);
            } else {
                byType[type] = index;
                result.insert(result.begin(), index);
                ++count;
            }
            continue;
        }
        const auto found = std::find_if(byType.begin(), byType.end(),
                                        [category](const auto& entry) { return entry.first / 100 == category; });
        if (found == byType.end()) {
            byType[type] = index;
            result.insert(result.begin(), index);
            ++count;
        } else if (type <= found->first) {
            result.push_back(index);
        } else {
            // The old index is saved before its map entry is erased, then moved from the front
            // part to the end. One representative replaces another, so count stays the same.
            const std::int32_t previous = found->second;
            byType.erase(found);
            result.erase(std::find(result.begin(), result.end(), previous));
            result.push_back(previous);
            byType[type] = index;
            result.insert(result.begin(), index);
        }
    }
    indices = std::move(result);
    return count;
}

void TextProductSymbol::placeGroup(const LatLon& where, Indices* indices, const Symbols* symbols) {
    if (indices == nullptr || symbols == nullptr || indices->empty()) {
        setGeoPosition(where);
        return;
    }
    position = where;
    // The member listed first before the regrouping gives the cell size for the whole group.
    box = (*symbols)[static_cast<std::size_t>(indices->front())]->getScreenBox();
    // Reorders the caller's list in place and has to come before singleLayout, which sizes the hit
    // box by groupCount.
    groupCount = groupIndices(
        *indices, [symbols](std::int32_t index) { return (*symbols)[static_cast<std::size_t>(index)]->symbolType; });
    singleLayout();
    const double r = box.right;
    const double t = box.top;
    const double d = (box.right - box.left) / 2;
    const double x = screenX;
    const double y = screenY;
    for (int k = 0; k < groupCount && k < 4; ++k) {
        double cx = x;
        double cy = y;
        if (groupCount == 2) {
            cx = k == 0 ? x - r : x + r;
        } else if (groupCount == 3) {
            // For r = 16 the three centres are x - 32, x and x + 32.
            cx = x + (k - 1) * 2 * r;
        } else if (groupCount == 4) {
            cx = k % 2 == 0 ? x - r : x + r;
            // Screen y grows upwards, so members 0 and 1 form the upper row and 2 and 3 the lower
            // one.
            cy = k < 2 ? y + t : y - t;
        }
        TextProductSymbol* member = (*symbols)[static_cast<std::size_t>((*indices)[static_cast<std::size_t>(k)])];
        member->setAnchor(cx, cy);
        // Moves the frame only; its size is the one from the member's own single layout.
        member->frame.setPosition(static_cast<int>(cx - d + 0.5), static_cast<int>(cy + d + 0.5));
    }
}

void TextProductSymbol::drawGroup(const Indices* indices, const Symbols* symbols) {
    if (indices == nullptr || symbols == nullptr) {
        draw();
        return;
    }
    // The list may be shorter now than when groupCount was stored, so its size limits the loop as
    // well.
    const int count = std::min({groupCount, 4, static_cast<int>(indices->size())});
    for (int k = 0; k < count; ++k) {
        (*symbols)[static_cast<std::size_t>((*indices)[static_cast<std::size_t>(k)])]->draw();
    }
}

void TextProductSymbol::drawGroupFrames(const Indices* indices, const Symbols* symbols) {
    if (indices == nullptr || symbols == nullptr) {
        drawFrame();
        return;
    }
    const int count = std::min({groupCount, 4, static_cast<int>(indices->size())});
    for (int k = 0; k < count; ++k) {
        (*symbols)[static_cast<std::size_t>((*indices)[static_cast<std::size_t>(k)])]->drawFrame();
    }
}

void TextProductSymbol::drawFrame() {
    if (!frameShown) {
        return;
    }
    frame.setBorder(selected ? 2.0 : 1.0, 0);
    frame.setColors(GuiColors::dlsPanelBackground, selected ? GuiColors::dlsBlue : GuiColors::floatingWindowBorder);
    frame.draw();
}

}  // namespace Zava

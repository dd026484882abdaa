/*
 * Draws one aircraft icon with a row of text under it, or one shared icon with a row for each
 * aircraft gathered at that place, and turns clicks into aircraft keys. The entries map is the
 * shared state: setters change it, layoutList turns it into row boxes, drawGroup paints those
 * boxes and hitTest searches them. Placement comes first, since the list hangs from the inherited
 * hitBox. Changes that only set layoutDirty reach the rows at the next drawGroup; until then
 * hitTest still answers from the old boxes.
 */
#include "Zava/Graphics/Drawer/Symbols/AircraftSymbol.h"

#include "Zava/Graphics/Drawer/GlState.h"
#include "Zava/Graphics/Drawer/NamedColors.h"
#include "Zava/Graphics/Drawer/Symbols/Label.h"
#include "Zava/Graphics/Drawer/Symbols/MapColors.h"
#include "framework/display/DisplayScale.h"
#include "framework/logger/LogModules.h"
#include "framework/logger/Logger.h"

#include <algorithm>

namespace Zava {

namespace {
using zuz::modules::DRAW;

// Edges do not count, so a point on the line shared by two rows hits neither: with rows 0 to 20
// and 20 to 40, y = 20 is in no row.
bool strictlyInside(const Bounds& b, double x, double y) {
    return b.left < x && x < b.right && b.bottom < y && y < b.top;
}
}  // namespace

// One entry exists from the start, so setters called with an empty key have something to change.
AircraftSymbol::AircraftSymbol(const std::string& key, bool actual) : labelStyle(nullptr, NamedColors::white) {
    entries.emplace(key, AircraftEntry{});
    setSymbol(actual ? "Dispatcher/Airplane.png" : "Dispatcher/AirplanePredicted.png");
    labelStyle.setFontHeightMm(4.43);
    const double s = 1.0 / DisplayScale::getInstance().getScaleRatio();
    // Halving, rounding and doubling gives an even pixel size. At scale ratio 1 this is 22.5 + 0.5
    // = 23, so 46; at ratio 2 it is 11.25 + 0.5, cut to 11, so 22.
    iconSize = static_cast<int>(45 * s / 2 + 0.5) * 2;
    stateIconSize = static_cast<int>(16 * s / 2 + 0.5) * 2;
    spacing = static_cast<int>(6 * s + 0.5);
    scaleIconToSize();
    setCentred(true);
    listFrame.setOutlineAndFill(true, false);
    listFrame.setColor(GuiColors::dlsElementBorder);
    listFrame.setLineWidth(1.0);
}

// Copies the entries with their laid-out boxes and also the click handler, so a click on the copy
// reaches the same receiver.
std::unique_ptr<TextProductSymbol> AircraftSymbol::clone() const {
    return std::make_unique<AircraftSymbol>(*this);
}

void AircraftSymbol::scaleIconToSize() {
    // A missing image has no width; it keeps its scale rather than becoming infinite.
    if (width > 0) {
        // Has to run again after each change of image, because the factor depends on that image's
        // width: 92 pixels wide with iconSize 46 gives 0.5.
        setScale(static_cast<double>(iconSize) / width);
    }
}

const Color& AircraftSymbol::entryColour(const AircraftEntry& entry) {
    // Current is tested first, so an aircraft that is both current and selected shows the current
    // colour.
    if (entry.current) {
        return GuiColors::currentFlight;
    }
    return entry.selected ? GuiColors::selectedFlight : GuiColors::visibleFlight;
}

AircraftEntry* AircraftSymbol::entryFor(const std::string& key) {
    // Entries can be empty after placeGroup found no aircraft; the setters then do nothing, even
    // for a named key.
    if (entries.empty()) {
        return nullptr;
    }
    if (key.empty()) {
        return &entries.begin()->second;
    }
    return &entries[key];
}

void AircraftSymbol::setLabel(const std::string& text, const std::string& key) {
    if (AircraftEntry* entry = entryFor(key)) {
        entry->label = text;
    }
}

void AircraftSymbol::setState(int state, const std::string& key) {
    if (AircraftEntry* entry = entryFor(key)) {
        entry->state = state;
    }
}

void AircraftSymbol::setSelected(bool on, const std::string& key) {
    if (AircraftEntry* entry = entryFor(key)) {
        entry->selected = on;
    }
}

void AircraftSymbol::setCurrent(bool on, const std::string& key) {
    if (AircraftEntry* entry = entryFor(key)) {
        entry->current = on;
    }
}

void AircraftSymbol::updateLayout() {
    TextProductSymbol::updateLayout();
    // The list is not rebuilt here but once in the next drawGroup, however many updates come
    // before it.
    layoutDirty = true;
}

void AircraftSymbol::setGeoPosition(const LatLon& where) {
    position = where;
    placeAt(0.0, 0.0);
    box = getBounds();
    // The list comes last because placeListBox reads hitBox, which must already match the new
    // position.
    singleLayout();
    layoutList();
}

// The order is fixed: the box needs the measured width and height, and the rows are cut from the
// box.
void AircraftSymbol::layoutList() {
    measureList();
    placeListBox();
    layoutRows();
}

void AircraftSymbol::measureList() {
    int widest = 0;
    bool anyState = false;
    for (const auto& [key, entry] : entries) {
        widest = std::max(widest, labelStyle.font != nullptr ? labelStyle.getTextWidth(entry.label) : 0);
        anyState = anyState || entry.state != 0;
    }
    listWidth = widest;
    if (anyState) {
        // One entry with a state widens the whole list, which keeps the icons in one column. With
        // spacing 6, icon 16 and widest label 50 the width is 50 + 22 + 12 = 84.
        listWidth += spacing + stateIconSize;
    }
    listWidth += 2 * spacing;
    const int lineHeight = labelStyle.font != nullptr ? labelStyle.getLineHeight() : 0;
    listHeight = static_cast<std::int32_t>(entries.size()) * lineHeight;
}

void AircraftSymbol::placeListBox() {
    // The list shares the icon's right edge and grows left and down, y pointing up. For
    // hitBox.right 100, hitBox.bottom 40 and a list of 84 by 60, it spans 16 to 100 and -20 to 40.
    listBox = Bounds{hitBox.right - listWidth, hitBox.right, hitBox.bottom - listHeight, hitBox.bottom};
    listFrame.storeFourCoordinates(listBox.left, listBox.right, listBox.bottom, listBox.top);
}

void AircraftSymbol::layoutRows() {
    const double h = labelStyle.font != nullptr ? labelStyle.getLineHeight() : 0;
    int k = 0;
    for (auto& [key, entry] : entries) {
        // Rows run downwards in key order, the map's own order.
        const double rowTop = listBox.top - k * h;
        const double rowBottom = rowTop - h;
        entry.rowBackground = Rect(listBox.left, listBox.right, rowBottom, rowTop);
        entry.rowBackground.setFillColor(GuiColors::fixedWindowBackground);
        entry.rowBackground.setOutlineAndFill(false, true);
        // The image is chosen before its size is read below. State 0 leaves an earlier image in
        // place, which does no harm because drawGroup skips the icon for that state.
        if (entry.state == 1) {
            entry.stateIcon.setSymbol("Dispatcher/state_completed_outlined.png");
        } else if (entry.state >= 2 && entry.state <= 4) {
            entry.stateIcon.setSymbol("Dispatcher/state_pending_outlined.png");
        } else if (entry.state >= 5 && entry.state <= 7) {
            entry.stateIcon.setSymbol("Dispatcher/state_error_outlined.png");
        }
        const int iconWidth = entry.stateIcon.getPixelWidth();
        const double ih =
            iconWidth > 0 ? static_cast<double>(stateIconSize) * entry.stateIcon.getPixelHeight() / iconWidth : 0.0;
        const double iconLeft = listBox.right - spacing - stateIconSize;
        // Centres the icon in its row on a whole pixel: a row from 20 to 40 with a 16 pixel icon
        // gives 30 + 8 + 0.5, cut to 38.
        const double iconTop = static_cast<int>((rowTop + rowBottom) / 2 + ih / 2 + 0.5);
        entry.stateIcon.setCorners(iconLeft, iconTop, iconLeft + stateIconSize, iconTop - ih);
        entry.rowBox = Bounds{listBox.left, listBox.right, rowBottom, rowTop};
        ++k;
    }
}

void AircraftSymbol::drawGroup(const Indices*, const Symbols*) {
    if (entries.size() == 1) {
        // With a single entry the icon itself carries the role colour; with several, the row texts
        // alone show it.
        setTinted(true);
        setColor(entryColour(entries.begin()->second));
    } else {
        setTinted(false);
    }
    if (layoutDirty) {
        // Must precede the drawing below, which uses the row rectangles and boxes computed here.
        layoutList();
        layoutDirty = false;
    }
    draw();
    // Plain shapes are drawn first and textures after them, so texts and state icons lie over the
    // row backgrounds and the shader is switched once per kind.
    glState->usePlainColorShader();
    for (auto& [key, entry] : entries) {
        entry.rowBackground.draw();
    }
    if (entries.size() > 1) {
        listFrame.draw();
    }
    glState->usePlainTextureShader();
    for (auto& [key, entry] : entries) {
        const Label label(static_cast<int>(spacing + entry.rowBox.left + 0.5), entry.rowBox.bottom, entry.label,
                          labelStyle.font, entryColour(entry));
        label.Draw();
        if (entry.state != 0) {
            entry.stateIcon.draw();
        }
    }
}

void AircraftSymbol::placeGroup(const LatLon& where, Indices* indices, const Symbols* symbols) {
    setGeoPosition(where);
    // Collected apart first: the leader is usually a member of its own group.
    std::map<std::string, AircraftEntry> merged;
    // Without a group the merged map stays empty, and the symbol ends up with no entries at all.
    if (indices != nullptr && symbols != nullptr) {
        for (const std::int32_t index : *indices) {
            const auto* member = dynamic_cast<const AircraftSymbol*>((*symbols)[static_cast<std::size_t>(index)]);
            // Symbols of other kinds in the group are skipped.
            if (member == nullptr) {
                continue;
            }
            for (const auto& [key, entry] : member->entries) {
                // When two members hold the same key, the later one in index order wins.
                merged[key] = entry;
            }
        }
    }
    entries = std::move(merged);
    setSymbol("Dispatcher/Airplane_multiple.png");
    // The new image may have another width, and the number of rows may have changed, so scale and
    // list are both computed again.
    scaleIconToSize();
    layoutList();
}

bool AircraftSymbol::hitTest(double x, double y) const {
    if (strictlyInside(listBox, x, y)) {
        for (const auto& [key, entry] : entries) {
            if (strictlyInside(entry.rowBox, x, y)) {
                ZUZ_LOG(zuz::LOG_DEBG, DRAW, "Multiple Aircraft symbol list clicked: " << key);
                if (onClick) {
                    // The key is a reference into entries, valid only while that entry exists.
                    onClick(key);
                }
                return true;
            }
        }
    }
    // With several aircraft the icon cannot say which one is meant, so only the rows react; an
    // empty symbol never reacts.
    if (entries.size() != 1) {
        return false;
    }
    if (contains(x, y)) {
        const std::string& key = entries.begin()->first;
        ZUZ_LOG(zuz::LOG_DEBG, DRAW, "Aircraft symbol clicked: " << key);
        if (onClick) {
            onClick(key);
        }
        return true;
    }
    return false;
}

}  // namespace Zava

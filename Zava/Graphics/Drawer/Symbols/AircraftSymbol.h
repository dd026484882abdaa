#pragma once

#include "Zava/Graphics/Drawer/Rect.h"
#include "Zava/Graphics/Drawer/Symbol.h"
#include "Zava/Graphics/Drawer/Symbols/TextProductSymbol.h"
#include "Zava/Graphics/Drawer/TextStyle.h"

#include <functional>
#include <map>
#include <string>

namespace Zava {

/// One aircraft of an aircraft symbol's list.
struct AircraftEntry {
    std::string label;
    /// 0 no state icon; 1 completed; 2 to 4 pending; 5 to 7 error.
    std::int32_t state = 0;
    bool selected = false;
    bool current = false;
    Symbol stateIcon;
    Bounds rowBox;
    Rect rowBackground;
};

/// The dispatcher's aircraft on the map: an aeroplane icon tinted by its role
/// with a list row under it, or, for aircraft at one place, the "multiple" icon
/// with a row per aircraft; a click on a row reports that aircraft's key.
class AircraftSymbol : public TextProductSymbol {
public:
    using ClickHandler = std::function<void(const std::string&)>;

    AircraftSymbol(const std::string& key, bool actual);

    std::unique_ptr<TextProductSymbol> clone() const override;
    void updateLayout() override;
    void markOutlineDirty() override { layoutDirty = true; }
    void drawGroup(const Indices* indices, const Symbols* symbols) override;
    void drawGroupFrames(const Indices*, const Symbols*) override {}
    void placeGroup(const LatLon& where, Indices* indices, const Symbols* symbols) override;
    void setGeoPosition(const LatLon& where) override;
    bool hitTest(double x, double y) const override;

    /// An empty key changes the first entry; another key its entry, added when missing.
    void setLabel(const std::string& text, const std::string& key);
    void setState(int state, const std::string& key);
    using TextProductSymbol::setSelected;
    void setSelected(bool on, const std::string& key);
    void setCurrent(bool on, const std::string& key);
    void setClickHandler(ClickHandler handler) { onClick = std::move(handler); }

    const std::map<std::string, AircraftEntry>& getEntries() const { return entries; }
    const Bounds& getListBox() const { return listBox; }
    double getListWidth() const { return listWidth; }
    int getListHeight() const { return listHeight; }
    int getIconSize() const { return iconSize; }
    int getStateIconSize() const { return stateIconSize; }
    int getSpacing() const { return spacing; }
    const TextStyle& getLabelStyle() const { return labelStyle; }
    /// The icon tint and row text colour of an entry.
    static const Color& entryColour(const AircraftEntry& entry);

private:
    AircraftEntry* entryFor(const std::string& key);
    void scaleIconToSize();
    void layoutList();
    void measureList();
    void placeListBox();
    void layoutRows();

    TextStyle labelStyle;
    std::map<std::string, AircraftEntry> entries;
    ClickHandler onClick;
    double listWidth = 0.0;
    std::int32_t listHeight = 0;
    Bounds listBox;
    Rect listFrame;
    std::int32_t iconSize = 0;
    std::int32_t stateIconSize = 0;
    std::int32_t spacing = 0;
    bool layoutDirty = true;
};

}  // namespace Zava

#pragma once

#include "Zava/Graphics/Drawer/Color.h"
#include "Zava/Graphics/GUI/Components/Group.h"
#include "screens/uplink/TileSelector.h"

#include <functional>
#include <vector>

namespace Gui {

/// "Area": the coverage tile selector of a weather settings dialog.
class AreaGroup : public Group {
public:
    static constexpr double WIDTH_MM = 100.0;
    static constexpr double HEIGHT_MM = 74.0;

    /// onChange hears every change the user makes to the tiles.
    explicit AreaGroup(std::function<void()> onChange);

    std::string className() const override;
    int width() const override;
    int height() const override;
    int layout() override;

    void addChildren();
    std::vector<bool> getSelectedTiles() const { return mTileSelector.getSelection(); }
    /// Throws LoggedException for a vector that is not 96 bits long, changing nothing.
    void setSelectedTiles(const std::vector<bool>& tiles) { mTileSelector.setSelection(tiles); }
    /// A coverage of another length than 96 bits is logged and left alone.
    void loadFromDownloadSettings();
    /// Also lets the user choose the tiles from now on, even with none selected.
    void saveToDownloadSettings();
    void setRoutes(std::vector<Route> routes) { mTileSelector.setRoutes(std::move(routes)); }
    void setRouteColors(const Color& line, const Color& outline) { mTileSelector.setRouteColors(line, outline); }

    TileSelector& getTileSelector() { return mTileSelector; }

private:
    TileSelector mTileSelector;
};

}  // namespace Gui

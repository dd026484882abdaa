#pragma once

#include "Zava/Graphics/Drawer/BorderedRoundedRect.h"
#include "Zava/Graphics/GUI/Components/Window.h"

#include <string>

class MapManager;

namespace Gui {

/// The map screen's window in which the map is drawn. It owns no map state:
/// it frames the map and hands pointer input, the frame clock and its size to
/// the map manager (none owned), or drags, zooms and clicks to the controller.
/// Without a map manager it only draws its frame and swallows presses.
class MapWindow : public Window {
public:
    MapWindow();

    std::string className() const override;
    ~MapWindow() override;
    void mouseDown(PointerEvent& event) override;
    void mouseUp(PointerEvent& event) override;
    void mouseDrag(PointerEvent& event) override;
    void mouseMove(PointerEvent& event) override;
    /// One zoom step at the last pointer position, whatever the magnitude; always handled.
    bool mouseWheel(double steps) override;
    void onClick(PointerEvent& event) override;
    void drawSelf() override;
    int layout() override;
    /// Forwards the elapsed time to the map manager.
    void update(double seconds);

    /// Set once by the window manager before the first frame.
    void setMapManager(MapManager* manager) { mMapManager = manager; }
    MapManager* getMapManager() const { return mMapManager; }

private:
    /// The screen point relative to the window's lower-left corner, y up.
    double mapX(int screenX) const { return static_cast<double>(screenX - left()); }
    double mapY(int screenY) const { return static_cast<double>(screenY - bottom()); }
    bool isLevelListOpen();

    MapManager* mMapManager = nullptr;
    BorderedRoundedRect mFrame;
};

}  // namespace Gui

/*
 * Turns the toolkit's pointer events into window-relative map coordinates and passes them on:
 * presses, releases and clicks to the map manager, drags and wheel zooms to the application
 * delegate. Either of them may be null, and its calls are then skipped. A click arrives through
 * onClick in the course of mouseUp, where a visible floating window or an open flight level list
 * turns it into a blocked click.
 */
#include "screens/map/MapWindow.h"

#include "Zava/Graphics/Drawer/NamedColors.h"
#include "Zava/Graphics/Drawer/Symbols/GuiColors.h"
#include "Zava/Graphics/GUI/Components/PointerEvent.h"
#include "Zava/Map/MapManager.h"
#include "Zava/Zava_Main/interfaces/ApplicationDelegate.h"
#include "screens/map/FlightLevelSelector.h"
#include "screens/map/ZavaWindowManager.h"
#include "screens/map/ZoomSelector.h"

namespace Gui {

namespace {

/// A press that travels no further than this is a click on the map.
constexpr double MAP_CLICK_TOLERANCE_MM = 5.0;

}  // namespace

MapWindow::MapWindow() {
    setClickMode(CLICK_MODE_PATH);
    setClickTolerance(MAP_CLICK_TOLERANCE_MM);
    mLastX = 0;
    mLastY = 0;
    mFrame.setColors(GuiColors::dlsPanelBackground, NamedColors::transparent);
    mFrame.setRoundedCorners(false);
}

std::string MapWindow::className() const {
    return "MapWindow";
}

MapWindow::~MapWindow() = default;

void MapWindow::update(double seconds) {
    Window::update(seconds);
    if (mMapManager != nullptr) {
        mMapManager->update(seconds);
    }
}

bool MapWindow::isLevelListOpen() {
    ZavaWindowManager* manager = ZavaWindowManager::getManager(*this);
    return manager != nullptr && manager->getFlightLevelSelector().isListOpen();
}

void MapWindow::mouseDown(PointerEvent& event) {
    Window::mouseDown(event);
    if (mMapManager != nullptr) {
        mMapManager->pointerDown(mapX(event.x), mapY(event.y));
    }
    if (isLevelListOpen()) {
        // A press on the map starts closing an open list; one still opening keeps opening.
        ZavaWindowManager::getManager(*this)->getFlightLevelSelector().focusChanged(nullptr);
    }
    event.handled = true;
}

void MapWindow::mouseUp(PointerEvent& event) {
    // The toolkit runs onClick first, so a click reaches the layers before the release does.
    Window::mouseUp(event);
    if (mMapManager != nullptr) {
        mMapManager->pointerUp(mapX(event.x), mapY(event.y));
    }
    event.handled = true;
}

void MapWindow::mouseDrag(PointerEvent& event) {
    Window::mouseDrag(event);
    if (ApplicationDelegate* delegate = ApplicationDelegate::getInstance()) {
        delegate->DragMapTo(static_cast<int>(mapX(event.x)), static_cast<int>(mapY(event.y)));
    }
    event.handled = true;
}

void MapWindow::mouseMove(PointerEvent& event) {
    Window::mouseMove(event);
    event.handled = true;
}

// The wheel call carries no position, hence the remembered pointer coordinates. A negative step
// count zooms in; zero or a positive one zooms out.
bool MapWindow::mouseWheel(double steps) {
    ApplicationDelegate* delegate = ApplicationDelegate::getInstance();
    if (delegate == nullptr) {
        return true;
    }
    const double x = mapX(mLastX);
    const double y = mapY(mLastY);
    if (steps < 0.0) {
        delegate->ZoomInAt(x, y);
    } else {
        delegate->ZoomOutAt(x, y);
    }
    // Read back after the zoom, so the selector shows the level the delegate actually reports.
    if (ZavaWindowManager* manager = ZavaWindowManager::getManager(*this)) {
        manager->getZoomSelector().setValueFromRange(delegate->getZoomLevel(), true);
    }
    return true;
}

void MapWindow::onClick(PointerEvent& event) {
    ZavaWindowManager* manager = ZavaWindowManager::getManager(*this);
    bool swallowed = false;
    if (manager != nullptr) {
        // Taken before the focus is cleared, so that a window or list the focus change closes
        // still counts for this click.
        swallowed = manager->isAnyFloatingWindowVisible() || manager->getFlightLevelSelector().isListOpen();
        manager->setFocus(nullptr);
    }
    // The focus is cleared even without a map manager; only the click itself needs one.
    if (mMapManager == nullptr) {
        return;
    }
    if (swallowed) {
        // The manager still hears of a click that was swallowed, but gets no position to act on.
        mMapManager->clickBlocked();
        return;
    }
    mMapManager->click(mapX(event.x), mapY(event.y));
}

void MapWindow::drawSelf() {
    mFrame.draw();
    if (mMapManager != nullptr) {
        mMapManager->draw();
    }
}

int MapWindow::layout() {
    const int preferred = Window::layout();
    // Content lies at negative y: the frame's corner is the window's upper-left one.
    mFrame.setPosition(0, 0);
    mFrame.setSize(mWidth, mHeight);
    if (mMapManager != nullptr) {
        // Handed on at every layout, so the map follows each change of the window's size.
        mMapManager->resize(mWidth, mHeight);
    }
    return preferred;
}

}  // namespace Gui

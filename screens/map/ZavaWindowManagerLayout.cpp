// The layout pass of the window manager: every member window placed for the screen size.
#include "Zava/Graphics/Drawer/MmToPx.h"
#include "Zava/Map/MapManager.h"
#include "Zava/Zava_Main/interfaces/ApplicationMode.h"
#include "framework/display/DisplayScale.h"
#include "screens/map/ZavaWindowManager.h"
#include "screens/map/ZavaWindowManagerImplementation.h"

#include <algorithm>

namespace Gui {

namespace {

// Rounds to the nearest pixel by adding one half before the cut, which holds for lengths of zero
// or more: 7 reference pixels at a scale of 1.25 give 8.75, and so 9.
int referencePixels(double pixels, double inverseScale) {
    return static_cast<int>(pixels * inverseScale + 0.5);
}

/// A resting panel snaps to the end of its state; a moving one keeps its place. Only the
/// position changes: the panel's open and closed handlers belong to real slides.
void snapToState(FlickWindow& panel, Point open, Point closed) {
    if (panel.getFlickState() == FlickWindow::OPEN) {
        panel.placeAt(open);
    } else if (panel.getFlickState() == FlickWindow::CLOSED) {
        panel.placeAt(closed);
    }
}

/// On a screen smaller than the layout was made for, a window is shrunk to the
/// screen and moved onto it, so nothing is out of reach and no length is negative.
/// Not for the floating-window layer, whose origin is the map's lower-left corner.
void keepOnScreen(Window& window, int screenWidth, int screenHeight) {
    const int width = std::clamp(window.width(), 0, screenWidth);
    const int height = std::clamp(window.height(), 0, screenHeight);
    // Size and position are set only when they change, so a window that already fits is left
    // untouched.
    if (width != window.width() || height != window.height()) {
        window.setSize(width, height);
    }
    const Point position = window.getPosition();
    // A position is the window's upper left corner with y up, so the lowest allowed y is the
    // window's height. The limits use the shrunk size, which keeps each lower limit at or below
    // its upper one, as std::clamp requires. On a screen 600 high, a window of 700 becomes 600
    // high and its y can only be 600.
    const Point kept{std::clamp(position.x, 0, screenWidth - width), std::clamp(position.y, height, screenHeight)};
    if (kept.x != position.x || kept.y != position.y) {
        window.placeAt(kept);
    }
}

}  // namespace

// The order of the steps matters. The sliding panels come first, because the profile's y and the
// airport list's x are the edges the other windows are measured from. The selectors and dispatcher
// windows follow, then the correction for small screens, and the map hears of its controls last.
void ZavaWindowManager::relayout() {
    Implementation& m = *mImpl;
    const int screenWidth = width();
    const int screenHeight = height();
    // Minimised: nothing to place, and the last layout stays for the return.
    if (screenWidth <= 0 || screenHeight <= 0) {
        return;
    }

    LayoutContext context;
    const double scaleRatio = DisplayScale::getInstance().getScaleRatio();
    // A ratio of zero or less falls back to the reference size. A ratio of 0.5 gives 2.0, which
    // turns the margin of 7 into 14.
    context.inverseScale = scaleRatio > 0.0 ? 1.0 / scaleRatio : 1.0;
    context.margin = referencePixels(7.0, context.inverseScale);
    context.width = screenWidth;
    context.height = screenHeight;
    context.dispatcher = isDispatcherMode();
    context.airportListWidth = m.airportList.width();
    // Below the smallest screen the bars would cross; they are clamped so every length stays whole.
    context.belowMenu = std::max(0, screenHeight - m.menuBar.getTopMenu().menuHeight());
    // Never above belowMenu, so the two can serve as the limits of the clamp below. With a screen
    // 40 high and a menu of 60, both become 0.
    context.timeBarHeight = std::min(m.timeBar.getBarHeight(), context.belowMenu);

    if (m.placePanelsOnLayout) {
        placePanelsAndStatus(context);
    } else {
        m.placePanelsOnLayout = true;
    }

    const int margin = context.margin;
    // Read after the panels were placed: a resting profile gives its end position, a sliding one
    // its present place.
    const int profileY = std::clamp(m.verticalProfile.getPositionY(), context.timeBarHeight, context.belowMenu);
    // The first sizing, in placePanelsAndStatus, used the profile's y from before it was snapped.
    // This one uses the final y and also covers the passes that keep the panels where they are.
    m.airportList.setSize(context.airportListWidth, context.belowMenu - profileY);
    context.profileTop = profileY;

    const bool listsShown = context.dispatcher && m.flightLists.isVisible();
    const int listsWidth = listsShown ? m.flightLists.width() : 0;
    const int airportListX = m.airportList.getPosition().x;
    // A side without a neighbour gets no margin. The airport list counts as soon as it leaves the
    // screen's right edge: at x 900 on a screen 1200 wide, with a margin of 7, the right side gets
    // 307.
    m.productMenu.setMargins(listsShown ? listsWidth + margin : 0,
                             airportListX != screenWidth ? screenWidth - airportListX + margin : 0);

    // Outside dispatcher mode the limit follows the airport list while it slides. For a closed
    // list, whose x is the screen width, both formulas give the same value.
    const int rightLimit = context.dispatcher ? screenWidth - margin : airportListX - margin;
    m.dispatchedWindow.setAnchor(rightLimit, context.belowMenu - margin);
    m.connectionWindow.setAnchor(rightLimit, m.layoutMode ? context.belowMenu - margin - m.dispatchedWindow.height()
                                                          : context.belowMenu - margin);

    const int recencyY = context.profileTop + referencePixels(100.0, context.inverseScale);
    int recencyX = rightLimit;
    if (!context.dispatcher) {
        // The middle of the band between profile and menu bar, lowered by 4.09 mm. When the
        // window's top edge reaches that height, the window moves left by the same 4.09 mm; a
        // lower one stays at the right limit.
        const int middle = context.profileTop + (context.belowMenu - context.profileTop) / 2 - mmToPx(4.09);
        if (m.dataRecency.height() + recencyY >= middle) {
            recencyX = rightLimit - mmToPx(4.09);
        }
    }
    m.dataRecency.setBottomRight({recencyX, recencyY});

    m.menuBar.layoutBar(context);

    const int productMenuHeight = m.productMenu.getMenuHeight();
    // The y is the top edge, so the menu's bottom lies one pixel below the profile's top and no
    // gap shows. With a profile top of 200 and a height of 40, y is 239.
    m.productMenu.setPosition(0, productMenuHeight + context.profileTop - 1);
    m.productMenu.setSize(screenWidth, productMenuHeight);

    m.timeBar.setPosition(0, context.timeBarHeight);
    m.timeBar.setSize(screenWidth, context.timeBarHeight);

    const int mapLeft = listsWidth;
    const int mapWidth = std::max(0, screenWidth - mapLeft);
    // Cannot be negative, because profileTop was clamped to at most belowMenu.
    const int mapHeight = context.belowMenu - context.profileTop;
    m.mapWindow.setSize(mapWidth, mapHeight);
    m.mapWindow.setPosition(mapLeft, context.belowMenu);

    const int listState = m.airportList.getFlickState();
    // An opening list already counts with its full width and a closing one not at all, so the area
    // changes once per slide rather than with each step.
    const int listCut =
        listState == FlickWindow::OPEN || listState == FlickWindow::OPENING ? context.airportListWidth : 0;
    const int weatherCut = context.dispatcher ? m.dispatcherWeather.getPreferredSize().width + margin : 0;
    // Both cuts are taken from the right edge and overlap, so the larger one is enough. A map of
    // 1000 with cuts of 307 and 250 leaves 693.
    m.floatingWindows.setSize(std::max(0, mapWidth - std::max(weatherCut, listCut)), mapHeight);
    m.floatingWindows.setPosition(mapLeft, context.profileTop);

    placeSelectors(context, productMenuHeight);
    placeDispatcherWindows(context);
    // The two sliding panels are left out on purpose: their closed positions lie partly or wholly
    // off the screen, and the correction would pull them back into view.
    for (Window* window : std::initializer_list<Window*>{
             &m.mapWindow, &m.mapCenterButton, &m.zoomSelector, &m.flightLevelSelector, &m.connectionWindow,
             &m.dispatchedWindow, &m.statusWindow, &m.dataRecency, &m.flightLists, &m.dispatcherWeather,
             &m.dispatcherProfiles, &m.sendWeatherToMany, &m.timeBar, &m.menuBar, &m.productMenu}) {
        keepOnScreen(*window, screenWidth, screenHeight);
    }
    // Has to follow the correction above, so that the map gets the controls' final places.
    tellMapItsControls(mapLeft, context.profileTop);
    sizeDialogButtons();
    m.laidOut = true;
}

void ZavaWindowManager::tellMapItsControls(int mapLeft, int mapBottom) {
    Implementation& m = *mImpl;
    if (m.mapManager == nullptr) {
        return;
    }
    // Built afresh on each call, so a control that was hidden since the last layout no longer
    // reserves space.
    MapControlAreas areas;
    const auto add = [&areas, mapLeft, mapBottom](const Window& window, int width) {
        if (!window.isVisible() || width <= 0 || window.height() <= 0) {
            return;
        }
        const Point at = window.getPosition();
        // Turns screen positions into the map's own, as left, bottom, right, top. With the map at
        // 200, 100, a control at 220, 500 that is 30 wide and 40 high becomes 20, 360, 50, 400.
        areas.add({at.x - mapLeft, at.y - window.height() - mapBottom, at.x - mapLeft + width, at.y - mapBottom});
    };
    add(m.mapCenterButton, m.mapCenterButton.width());
    // The selector's own width is used here, not the width of its window.
    add(m.zoomSelector, m.zoomSelector.selectorWidth());
    add(m.flightLevelSelector, m.flightLevelSelector.width());
    add(m.dataRecency, m.dataRecency.width());
    m.mapManager->setControlAreas(areas);
}

void ZavaWindowManager::placePanelsAndStatus(const LayoutContext& context) {
    Implementation& m = *mImpl;
    const int screenWidth = context.width;
    AirportListWindow& list = m.airportList;
    list.setSize(context.airportListWidth, std::max(0, context.belowMenu - m.verticalProfile.getPositionY()));
    // The closed list stands just beyond the right edge: on a screen 1200 wide, a list of 300 is
    // open at x 900 and closed at 1200.
    const Point listOpen{screenWidth - context.airportListWidth, context.belowMenu};
    const Point listClosed{screenWidth, context.belowMenu};
    list.setOpenPosition(listOpen.x, listOpen.y);
    list.setClosedPosition(listClosed.x, listClosed.y);
    list.setVisible(true);

    VerticalProfileWindow& profile = m.verticalProfile;
    // The panel may not reach above the menu bar on a screen too small for it.
    const int profileHeight = std::min(profile.getPreferredHeight(), context.belowMenu - context.timeBarHeight + 1);
    profile.setSize(screenWidth, std::max(0, profileHeight));
    // The open panel overlaps the time bar by one pixel, which is why the height limit above has
    // one pixel more. With a time bar of 30 and belowMenu at 730, the greatest height is 701 and
    // the top edge lands exactly on 730.
    const Point profileOpen{0, profile.height() + context.timeBarHeight - 1};
    // When closed, the panel's top edge is level with the time bar's, and the rest hangs below it.
    const Point profileClosed{0, context.timeBarHeight};
    profile.setOpenPosition(profileOpen.x, profileOpen.y);
    profile.setClosedPosition(profileClosed.x, profileClosed.y);
    profile.setTabOffset(0);
    profile.setVisible(true);

    snapToState(list, listOpen, listClosed);
    snapToState(profile, profileOpen, profileClosed);

    StatusWindow& status = m.statusWindow;
    const int statusX = (screenWidth - status.width()) / 2;
    status.setPreferredWidth(referencePixels(200.0, context.inverseScale));
    status.setPosition(statusX, context.belowMenu - 1);

    // Notifications hang one margin below the status window when it shows, else one margin below
    // the menu bar.
    const int anchorY = status.isVisible() ? status.getPositionY() - context.margin - status.getLaidOutSize().height
                                           : context.belowMenu - context.margin;
    m.notifications.setAnchor(screenWidth / 2, anchorY);
}

// Two arrangements. The dispatcher has the level selector at the top left and the zoom at the
// bottom left, without the centre button. Otherwise the centre button, the zoom and the level
// selector stand in one column from top to bottom, above the product menu.
void ZavaWindowManager::placeSelectors(const LayoutContext& context, int productMenuHeight) {
    Implementation& m = *mImpl;
    const int margin = context.margin;
    const bool listsShown = context.dispatcher && m.flightLists.isVisible();
    const int left = margin + (listsShown ? m.flightLists.width() : 0);
    ZoomSelector& zoom = m.zoomSelector;
    FlightLevelSelector& levels = m.flightLevelSelector;
    if (context.dispatcher) {
        levels.setAnchor(left, context.belowMenu - margin);
        m.mapCenterButton.setVisible(false);
        zoom.setAvailableHeight(zoom.maximumHeight());
        // Adding the height to the bottom margin gives the top edge, so the zoom stands one margin
        // above the profile.
        zoom.setPosition(left, context.profileTop + margin + zoom.preferredHeight());
        // The zoom stands in the map's lower left corner here: the scale bar starts right of it. The
        // bar is placed in the map's own pixels, which begin right of the flight lists.
        if (m.mapManager != nullptr) {
            m.mapManager->setScaleLayerPosition(zoom.selectorWidth() + 2 * margin, margin);
        }
        return;
    }
    // The product menu's "Observations" header covers the map's lower left corner: the scale bar
    // starts right of it.
    if (m.mapManager != nullptr) {
        m.mapManager->setScaleLayerPosition(ProductMenu::getGroupWidth() + 2 * margin, margin);
    }
    // Puts the selector's bottom edge one margin above the product menu.
    levels.setAnchor(left, productMenuHeight + levels.getPreferredHeight() + margin + context.profileTop);
    MapCenterButton& centre = m.mapCenterButton;
    const int buttonTop = context.belowMenu - margin;
    // Centres the button over the zoom: a selector 50 wide and a button 30 wide move it right by
    // 10.
    centre.setPosition(left + (zoom.selectorWidth() - centre.width()) / 2, buttonTop);
    centre.setVisible(true);
    const int zoomTop = buttonTop - margin - centre.height();
    // What is left for the zoom between the centre button and the level selector, with a margin
    // below each selector. A zoomTop of 800, margin 7, profile top 100, levels 200 and product
    // menu 40 leave 446.
    const int freeHeight = zoomTop - 2 * margin - context.profileTop - levels.getPreferredHeight() - productMenuHeight;
    zoom.setAvailableHeight(freeHeight);
    // Asked after setAvailableHeight, as the compact form depends on the room. The full form is
    // centred in the free height: 446 free and 346 needed lower it by 50. The zero keeps it from
    // rising into the button when room is short.
    const int shift = zoom.isCompact() ? 0 : std::max(0, (freeHeight - zoom.preferredHeight()) / 2);
    zoom.setPosition(left, zoomTop - shift);
}

// Runs in every mode and leaves visibility alone, so these windows already have their places when
// they are shown.
void ZavaWindowManager::placeDispatcherWindows(const LayoutContext& context) {
    Implementation& m = *mImpl;
    const int margin = context.margin;
    const int bandHeight = context.belowMenu - context.profileTop;
    FlightListsContainer& lists = m.flightLists;
    // Only the height follows the layout; the lists keep their own width.
    lists.setSize(lists.width(), bandHeight);
    lists.setPosition(0, context.belowMenu);

    const Size weather = m.dispatcherWeather.getPreferredSize();
    m.dispatcherWeather.setSize(weather.width, weather.height);
    m.dispatcherWeather.setPosition(context.width - margin - weather.width, context.belowMenu - margin);

    // Reads the lists' place when called, so the lists must be placed first. The dialog overlaps
    // them by one pixel: lists 300 wide at x 0 put it at 299.
    const auto placeBesideLists = [&lists, bandHeight](Window& dialog, int width) {
        dialog.setSize(width, bandHeight);
        dialog.setPosition(lists.getPosition().x + lists.width() - 1, lists.getPositionY());
    };
    placeBesideLists(m.dispatcherProfiles, m.dispatcherProfiles.preferredWidth());
    placeBesideLists(m.sendWeatherToMany, m.sendWeatherToMany.preferredWidth());
}

void ZavaWindowManager::sizeDialogButtons() {
    // Given in millimetres so that the buttons keep their physical size on displays of different
    // density; each layout works the pixels out again.
    const int buttonWidth = mmToPx(28.86);
    const int buttonHeight = mmToPx(8.18);
    for (ButtonDialog* dialog : mImpl->buttonDialogs()) {
        dialog->setButtonSize(buttonWidth, buttonHeight);
    }
}

}  // namespace Gui

#pragma once

#include "screens/standins/StandInPanel.h"

#include <array>
#include <string>
#include <vector>

namespace Gui {

/// Stand-in. The selector of the flight level shown on the map. A labelled panel until the real window is built.
class FlightLevelSelector : public StandInPanel {
public:
    FlightLevelSelector();

    std::string className() const override;

    /// The rows, the level of the first row and the step between rows, and the current level.
    void setRows(std::vector<std::string> rows) { mRows = std::move(rows); }
    const std::vector<std::string>& getRows() const { return mRows; }
    void setLevelRange(int base, int step) {
        mLevelBase = base;
        mLevelStep = step;
    }
    int getLevelBase() const { return mLevelBase; }
    int getLevelStep() const { return mLevelStep; }
    void selectLevel(int level) { mSelectedLevel = level; }
    int getSelectedLevel() const { return mSelectedLevel; }
    /// The on/off states of the products that depend on a level.
    void setProducts(bool satellite, bool icing, bool turbulence, bool winds, bool cbHazards, bool cbNowcast) {
        mProducts = {satellite, icing, turbulence, winds, cbHazards, cbNowcast};
    }
    const std::array<bool, 6>& getProducts() const { return mProducts; }

    /// The notice the selector raises beside itself.
    class UglyNotificationWindow : public StandInPanel {
    public:
        UglyNotificationWindow() : StandInPanel(40.0, 10.0, false) {}
        std::string className() const override { return "UglyNotificationWindow"; }
    };

    /// The upper-left corner.
    void setAnchor(int x, int y) { setPosition(x, y); }
    UglyNotificationWindow& getNotificationWindow() { return mNotification; }
    bool isListOpen() const { return false; }

private:
    UglyNotificationWindow mNotification;
    std::vector<std::string> mRows;
    int mLevelBase = 0;
    int mLevelStep = 0;
    int mSelectedLevel = 0;
    std::array<bool, 6> mProducts{};
};

}  // namespace Gui

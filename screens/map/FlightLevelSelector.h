#pragma once

#include "Zava/Graphics/GUI/Components/ListSelectorWindow.h"

#include <array>
#include <functional>
#include <string>
#include <utility>

namespace Gui {

/// The picker of the flight level that the level-dependent weather products and
/// the vertical profile show: a list selector of levels, highest at the top,
/// shown while one of those products is on, whose description lists them. A text
/// beside it warns when the level lies outside the icing or turbulence data.
class FlightLevelSelector : public ListSelectorWindow {
public:
    /// The range warning beside the selector. It keeps the size 0 x 0, so it never takes a press.
    class UglyNotificationWindow : public Window {
    public:
        explicit UglyNotificationWindow(FlightLevelSelector& selector);
        ~UglyNotificationWindow() override;

        std::string className() const override;
        void drawSelf() override;

        void setText(const std::string& text) { mText = text; }
        const std::string& getText() const { return mText; }

    private:
        std::string mText;
        /// Run before each drawing: the selector's pending layout, which places this window.
        std::function<void()> mBeforeDraw;
        FlightLevelSelector& mSelector;
    };

    FlightLevelSelector();
    ~FlightLevelSelector() override;

    std::string className() const override;
    void update(double seconds) override;
    void show() override;
    void hide() override;

    /// The level of row 0 and the level difference between rows.
    void setLevelRange(int base, int step);
    /// Makes the row of the level current; a level outside the rows is clamped at the next update.
    void selectLevel(int level);
    /// The on/off states of the products 1, 9, 8, 6, 3 and 11; the last has no effect.
    void setProducts(bool satellite, bool icing, bool turbulence, bool winds, bool cbHazards, bool cbNowcast);

    /// The level of the current row.
    int getSelectedLevel() const;
    int getLevelBase() const { return mLevelBase; }
    int getLevelStep() const { return mLevelStep; }
    std::array<bool, 6> getProducts() const;
    bool isListOpen() const { return isExpanded(); }
    UglyNotificationWindow& getNotificationWindow() { return mNotification; }

private:
    std::string warningText(int level) const;

    int mLevelBase = 0;
    int mLevelStep = 1;
    std::pair<int, int> mIcingRange{70, 290};
    std::pair<int, int> mTurbulenceRange{240, 480};
    bool mSatelliteOn = false;
    bool mIcingOn = false;
    bool mTurbulenceOn = false;
    bool mWindsOn = false;
    bool mCbHazardsOn = false;
    bool mCbNowcastOn = false;
    bool mUsagePending = false;
    /// The row seen by the previous update; none before the first.
    int mSeenRow = NO_INDEX;
    UglyNotificationWindow mNotification;
};

}  // namespace Gui

#pragma once

#include "Zava/Graphics/Drawer/BorderedRoundedRect.h"
#include "Zava/Graphics/GUI/Components/DragButton.h"
#include "Zava/Graphics/GUI/Components/FlickWindow.h"

#include <string>

class VerticalProfileManager;

namespace Gui {

/// The panel at the bottom of the map screen that hosts the vertical profile
/// along the active flight plan: always 40 mm high, with a hide tab on its
/// upper edge. Frames, resizes, drawing and pointer input go to the profile,
/// which draws itself into the panel.
class VerticalProfileWindow : public FlickWindow {
public:
    static constexpr double HEIGHT_MM = 40.0;
    static constexpr double CLICK_TOLERANCE_MM = 5.0;

    /// The profile is not owned; none leaves the panel empty.
    explicit VerticalProfileWindow(VerticalProfileManager* profile);

    std::string className() const override;
    ~VerticalProfileWindow() override;
    void setSize(int width, int height) override;
    void setHeight(int height) override;
    void rescale() override;
    void screenResized(int width, int height) override;
    void update(double seconds) override;
    void mouseDown(PointerEvent& event) override;
    void mouseDrag(PointerEvent& event) override;
    void onClick(PointerEvent& event) override;
    void show() override;
    void hide() override;
    void drawSelf() override;
    int layout() override;
    void onClosed() override;
    void onOpened() override;
    std::string usageName() const override { return "Vertical profile window"; }

    void setTabOffset(int pixels);
    int getTabOffset() const { return mTabOffset; }
    void setTabEnabled(bool enabled);
    bool isTabEnabled() const { return mHideButton.isEnabled(); }
    DragButton& getHideButton() { return mHideButton; }
    VerticalProfileManager* getProfileManager() const { return mProfile; }

private:
    /// The tab's action: the profile is switched off as the menu's "VSD" does.
    void requestHide();
    void pointerDown(const PointerEvent& event);

    VerticalProfileManager* mProfile = nullptr;
    BorderedRoundedRect mFrame;
    DragButton mHideButton;
    int mTabOffset = 0;
};

}  // namespace Gui

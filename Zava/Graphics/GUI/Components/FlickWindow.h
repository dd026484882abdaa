#pragma once

#include "Zava/Graphics/GUI/Components/Window.h"

#include <functional>
#include <string>

namespace Gui {

/// A panel that slides between an open and a closed position, animated or
/// dragged with one finger along the axis of the drag's first decisive step.
/// Released after more than a quarter of the way to the closed position it
/// closes, otherwise it springs back open. Every move is told to the
/// application, which relayouts its screens.
class FlickWindow : public Window {
public:
    static constexpr int OPEN = 0;
    static constexpr int OPENING = 1;
    static constexpr int CLOSED = 2;
    static constexpr int CLOSING = 3;
    static constexpr double SLIDE_SECONDS = 0.2;
    /// The application's identifier for "a sliding panel moved".
    static constexpr int PANEL_MOVED_BUTTON = 19;

    FlickWindow();

    std::string className() const override;
    void mouseDown(PointerEvent& event) override;
    void mouseDrag(PointerEvent& event) override;
    void mouseUp(PointerEvent& event) override;
    void update(double seconds) override;

    virtual void onCloseStateChanged() {}
    /// Runs the closed callback.
    virtual void onClosed();
    virtual void onOpenStateChanged() {}
    virtual void onOpened() {}
    /// The panel's name in the usage records.
    virtual std::string usageName() const { return {}; }

    void setOpenPosition(int x, int y);
    void setClosedPosition(int x, int y);
    void slideOpen();
    void slideClose();
    void openImmediately();
    void closeImmediately();
    int getFlickState() const { return mFlickState; }
    /// 0 undecided, 1 horizontal, 2 vertical.
    int getDragAxis() const { return mDragAxis; }
    void setClosedCallback(std::function<void()> callback) { mClosedCallback = std::move(callback); }

private:
    void moveClamped(int x, int y);
    void settle();
    /// Where a slide towards the state's end position starts on the animation clock.
    double startTime(int state) const;
    /// How much of the way from one end to the other lies behind, from the distances to the target.
    double covered(int dx, int dy) const;
    Point animatedPosition() const;
    void startClosing();

    int mOpenX = 0;
    int mOpenY = 0;
    int mClosedX = 0;
    int mClosedY = 0;
    int mFlickState = CLOSED;
    int mDragAxis = 0;
    double mAnimSeconds = 0.0;
    int mPressWindowX = 0;
    int mPressWindowY = 0;
    std::function<void()> mClosedCallback;
};

}  // namespace Gui

#pragma once

struct TouchGesture;

namespace Gui {
struct KeyEvent;
struct PointerEvent;
}  // namespace Gui

namespace kivplatform {

/// The controller's input entry points as the window's event translator calls
/// them. Pointer positions are in the controller's coordinates (origin at the
/// bottom-left corner, y up).
class IInputSink {
public:
    virtual ~IInputSink() = default;

    /// The height of the window tree; pointer y is flipped with it.
    virtual int getScreenHeight() = 0;
    /// A Latin-1 character, a control character or a cursor key code.
    virtual void onCharacter(int code) = 0;
    virtual void onKeyCommand(Gui::KeyEvent& event) = 0;
    virtual void onMouseDown(Gui::PointerEvent& event) = 0;
    virtual void onMouseUp(Gui::PointerEvent& event) = 0;
    virtual void onMouseDrag(Gui::PointerEvent& event) = 0;
    virtual void onMouseMove(Gui::PointerEvent& event) = 0;
    /// Wheel notches, positive away from the user.
    virtual void onMouseWheel(double notches) = 0;
    virtual void onMouseCancel() = 0;
    /// Ctrl with a left-button drag changes the map zoom by delta instead of dragging.
    virtual void zoomBy(double delta) = 0;
    virtual void onTouchGesture(const TouchGesture& gesture) = 0;
    virtual void onScreenResized(int width, int height) = 0;
    virtual bool isFullScreen() = 0;
    virtual void setFullScreen(bool on) = 0;
    virtual bool isWindowMinimized() = 0;
    virtual void onFocusLost() = 0;
    /// The window was minimised: what runs on its own timers pauses.
    virtual void onMinimized() {}
    /// The window is back from being minimised.
    virtual void onRestored() {}
    /// The closing sequence: asked for by a close request or a quit; runs once.
    virtual void onClose() = 0;
};

}  // namespace kivplatform

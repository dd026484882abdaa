#pragma once

#include "Zava/Graphics/GUI/Components/Geometry.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Gui {

struct PointerEvent;
class Window;
class WindowManager;

/// An ordered list of child windows and the walks over it. The first child is
/// the bottom-most and the last the topmost: drawing and updating run first to
/// last, pointer input last to first. The list does not own its windows; they
/// belong to the objects that declare them. A child may leave or be destroyed
/// during a walk: it is then no longer offered anything. GUI thread only.
class WindowCollection {
public:
    WindowCollection() = default;
    WindowCollection(const WindowCollection&) = delete;
    WindowCollection& operator=(const WindowCollection&) = delete;

    virtual std::string className() const;
    /// Releases the list; the children are left without parent.
    virtual ~WindowCollection();
    virtual WindowManager* getWindowManager() = 0;
    virtual void removeAllChildren();
    /// The visible children, first to last.
    virtual void draw();
    virtual void update(double seconds);
    /// Every child recomputes its millimetre lengths.
    virtual void rescale();
    /// Every child, last to first.
    virtual void focusChanged(Window* focused);
    /// The visible children.
    virtual void visibilityChanged(bool visible);
    virtual int width() const = 0;
    virtual int height() const = 0;
    virtual Size size() const;
    virtual void screenResized(int width, int height);
    /// Screens reload their content when they are put on screen.
    virtual void refresh();
    virtual void childChangedSize(Window* child);
    virtual Point absolutePosition() const;
    /// Pointer routing: offered to the visible children from the topmost down.
    virtual void mouseDown(PointerEvent& event);
    virtual void mouseUp(PointerEvent& event);
    /// A move with the button held.
    virtual void mouseDrag(PointerEvent& event);
    /// A move without press: every visible child, each told whether one above holds the pointer.
    virtual void mouseMove(PointerEvent& event);
    /// Steps are the wheel delta / 120, positive forward; true when a window took them.
    virtual bool mouseWheel(double steps);
    /// The current press is void; every child, last to first.
    virtual void mouseCancel();

    /// Appended as the topmost child; taken out first when already in this list.
    void addChild(Window* window);
    /// Just above the anchor; the bottom-most without anchor; on top when the anchor is not a child.
    void insertChildAfter(Window* window, Window* anchor);
    void removeChild(Window* window);
    /// The topmost visible child whose hit test passes, or none.
    Window* childAt(int x, int y) const;
    const std::vector<Window*>& children() const { return mChildren; }
    bool hasChild(const Window* window) const;

private:
    enum class Order { BottomUp, TopDown };
    enum class Which { All, Visible };

    /// Calls visit for each child still in the list when its turn comes; stops when visit returns true.
    template <typename Visit>
    bool walk(Order order, Which which, Visit&& visit);
    void routeUntilHandled(PointerEvent& event, void (Window::*operation)(PointerEvent&));

    std::vector<Window*> mChildren;
    // Changes with every edit of the list, so a walk knows when to check membership.
    std::uint64_t mRevision = 0;
};

}  // namespace Gui

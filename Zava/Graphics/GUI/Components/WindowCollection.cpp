/*
 * Keeps the ordered list of children and passes each operation on to them. Nearly all of them go
 * through walk(), which sets the direction, filters hidden children and copes with edits made by
 * the children it visits. Every edit of the list must raise mRevision, or a running walk could
 * call a window that has been destroyed. Parent links are set and cleared here together with the
 * list.
 */
#include "Zava/Graphics/GUI/Components/WindowCollection.h"

#include "Zava/Graphics/GUI/Components/PointerEvent.h"
#include "Zava/Graphics/GUI/Components/Window.h"

#include <algorithm>

namespace Gui {

std::string WindowCollection::className() const {
    return "WindowCollection";
}

// A child that outlives this list would otherwise call removeChild on a destroyed parent from its
// own destructor.
WindowCollection::~WindowCollection() {
    for (Window* child : mChildren) {
        child->mParent = nullptr;
    }
}

// Returns true when a visit stopped the walk. Children added meanwhile are not in the copy and
// wait for the next walk; one that was moved within the list is still visited once, at its old
// turn.
template <typename Visit>
bool WindowCollection::walk(Order order, Which which, Visit&& visit) {
    // A child may add, remove or destroy windows of this list while it is visited:
    // walk a copy and skip those that are gone by their turn.
    const std::vector<Window*> snapshot = mChildren;
    const std::uint64_t revision = mRevision;
    const auto offer = [&](Window* child) {
        // Must come before anything that dereferences the child: hasChild only compares pointers,
        // so it works for a destroyed window too. The search is skipped while the list is
        // unedited.
        if (mRevision != revision && !hasChild(child)) {
            return false;
        }
        if (which == Which::Visible && !child->isVisible()) {
            return false;
        }
        return visit(child);
    };
    if (order == Order::BottomUp) {
        for (Window* child : snapshot) {
            if (offer(child)) {
                return true;
            }
        }
    } else {
        for (auto it = snapshot.rbegin(); it != snapshot.rend(); ++it) {
            if (offer(*it)) {
                return true;
            }
        }
    }
    return false;
}

void WindowCollection::removeAllChildren() {
    for (Window* child : mChildren) {
        child->mParent = nullptr;
    }
    mChildren.clear();
    // Makes a walk in progress skip the children it has not reached yet.
    ++mRevision;
}

void WindowCollection::draw() {
    walk(Order::BottomUp, Which::Visible, [](Window* child) {
        child->draw();
        return false;
    });
}

void WindowCollection::update(double seconds) {
    walk(Order::BottomUp, Which::Visible, [seconds](Window* child) {
        child->update(seconds);
        return false;
    });
}

// Hidden children are included, so their lengths are right when they are shown later.
void WindowCollection::rescale() {
    walk(Order::BottomUp, Which::All, [](Window* child) {
        child->rescale();
        return false;
    });
}

// Reaches hidden children as well, so a window that lost the focus clears its flag even while
// hidden.
void WindowCollection::focusChanged(Window* focused) {
    walk(Order::TopDown, Which::All, [focused](Window* child) {
        child->focusChanged(focused);
        return false;
    });
}

void WindowCollection::visibilityChanged(bool visible) {
    walk(Order::BottomUp, Which::Visible, [visible](Window* child) {
        child->visibilityChanged(visible);
        return false;
    });
}

Size WindowCollection::size() const {
    return {width(), height()};
}

void WindowCollection::screenResized(int width, int height) {
    walk(Order::BottomUp, Which::All, [width, height](Window* child) {
        child->screenResized(width, height);
        return false;
    });
}

void WindowCollection::refresh() {
    walk(Order::BottomUp, Which::All, [](Window* child) {
        child->refresh();
        return false;
    });
}

void WindowCollection::childChangedSize([[maybe_unused]] Window* child) {}

// Ends the recursion of Window::absolutePosition: a collection that is not a window is the origin.
Point WindowCollection::absolutePosition() const {
    return {0, 0};
}

// The call through the member pointer is still virtual, so a child's own override runs. The walk
// ends at the first child that leaves the event handled.
void WindowCollection::routeUntilHandled(PointerEvent& event, void (Window::*operation)(PointerEvent&)) {
    walk(Order::TopDown, Which::Visible, [&event, operation](Window* child) {
        (child->*operation)(event);
        return event.handled;
    });
}

void WindowCollection::mouseDown(PointerEvent& event) {
    routeUntilHandled(event, &Window::mouseDown);
}

void WindowCollection::mouseUp(PointerEvent& event) {
    routeUntilHandled(event, &Window::mouseUp);
}

void WindowCollection::mouseDrag(PointerEvent& event) {
    routeUntilHandled(event, &Window::mouseDrag);
}

// Each child overwrites the event's flags, so the cover is kept in a local and written back before
// each call. With children A, B, C and the pointer over B alone, C and B see no cover, A does, and
// the event ends up handled.
void WindowCollection::mouseMove(PointerEvent& event) {
    bool covered = event.coveredAbove;
    walk(Order::TopDown, Which::Visible, [&event, &covered](Window* child) {
        event.coveredAbove = covered;
        child->mouseMove(event);
        if (event.handled) {
            covered = true;
        }
        return false;
    });
    event.handled = covered;
}

bool WindowCollection::mouseWheel(double steps) {
    return walk(Order::TopDown, Which::Visible, [steps](Window* child) { return child->mouseWheel(steps); });
}

// Hidden children are included because setVisibleFlag can hide a window without clearing its
// press.
void WindowCollection::mouseCancel() {
    walk(Order::TopDown, Which::All, [](Window* child) {
        child->mouseCancel();
        return false;
    });
}

// Adding a present child raises it: A, B, C becomes B, C, A when A is added again.
void WindowCollection::addChild(Window* window) {
    if (window == nullptr) {
        return;
    }
    const auto found = std::find(mChildren.begin(), mChildren.end(), window);
    if (found != mChildren.end()) {
        mChildren.erase(found);
    }
    window->mParent = this;
    mChildren.push_back(window);
    ++mRevision;
}

void WindowCollection::insertChildAfter(Window* window, Window* anchor) {
    if (window == nullptr) {
        return;
    }
    window->mParent = this;
    if (anchor == nullptr) {
        mChildren.insert(mChildren.begin(), window);
    } else {
        const auto found = std::find(mChildren.begin(), mChildren.end(), anchor);
        if (found == mChildren.end()) {
            mChildren.push_back(window);
        } else {
            mChildren.insert(found + 1, window);
        }
    }
    ++mRevision;
}

void WindowCollection::removeChild(Window* window) {
    const auto found = std::find(mChildren.begin(), mChildren.end(), window);
    if (found == mChildren.end()) {
        return;
    }
    (*found)->mParent = nullptr;
    // Comes after the parent link is cleared, because erasing invalidates the iterator. An unknown
    // window returns earlier and leaves the revision unchanged.
    mChildren.erase(found);
    ++mRevision;
}

// Searches the direct children only and does not descend into them.
Window* WindowCollection::childAt(int x, int y) const {
    for (auto it = mChildren.rbegin(); it != mChildren.rend(); ++it) {
        if ((*it)->isVisible() && (*it)->hitTest(x, y)) {
            return *it;
        }
    }
    return nullptr;
}

bool WindowCollection::hasChild(const Window* window) const {
    return std::find(mChildren.begin(), mChildren.end(), window) != mChildren.end();
}

}  // namespace Gui

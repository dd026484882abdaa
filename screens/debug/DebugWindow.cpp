/*
 * Builds the debug window and switches it between docked, free, maximized and collapsed states.
 * Buttons and drags change flags in the shared Implementation, and layout() turns these into
 * positions, so a state change is followed by a relayout or a direct move. Pages are children of
 * the window that selectPage() shows one at a time. While collapsed, the window keeps its full
 * size but draws and reacts through its collapse button alone. The console registry lives here
 * too, and update() fires a deferred crash stored in it.
 */
#include "screens/debug/DebugWindow.h"

#include "Zava/Graphics/Drawer/MmToPx.h"
#include "Zava/Graphics/GUI/Components/ButtonStylePresets.h"
#include "Zava/Graphics/GUI/Components/PointerEvent.h"
#include "Zava/Graphics/GUI/Components/TabBar.h"
#include "Zava/Graphics/GUI/Components/TextButton.h"
#include "Zava/Graphics/GUI/Components/WindowManager.h"
#include "framework/console/DebugConsole.h"
#include "framework/logger/Logger.h"
#include "screens/debug/CommandsTab.h"
#include "screens/debug/ConsoleTab.h"
#include "screens/debug/HmiTab.h"
#include "screens/debug/LayoutTestWindow.h"
#include "screens/debug/ProfilerTab.h"
#include "screens/debug/WarningWindow.h"
#include "screens/map/ZavaWindowManager.h"

#include <algorithm>
#include <array>
#include <memory>

namespace Gui {

namespace {

constexpr double BUTTON_HEIGHT_MM = 8.18;

// ---- Pages of the "Cmds", "Profiler" and "Hmi" tabs -------------------------------------------
// The pages are built before the window joins the manager's tree, so they look the manager up
// when they act rather than holding it.
std::unique_ptr<Window> makeCommandsPage(DebugWindow& window) {
    auto page = std::make_unique<Private::CommandsTab>(
        window.getConsole(), [&window] { return window.getApplicationWindowManager(); }, [&window] { window.hide(); },
        std::make_unique<LayoutTestWindow>());
    page->attachPopupHost(&window);
    return page;
}
std::unique_ptr<Window> makeProfilerPage(DebugWindow& window) {
    auto page = std::make_unique<Private::ProfilerTab>();
    page->attachPopupHost(&window);
    return page;
}
// The size request is dropped when the window is not in the tree of a ZavaWindowManager at the
// moment of the call.
std::unique_ptr<Window> makeHmiPage(DebugWindow& window) {
    return std::make_unique<Private::HmiTab>([&window](int width, int height) {
        if (ZavaWindowManager* windows = window.getApplicationWindowManager()) {
            windows->setClientSize(width, height);
        }
    });
}
// ------------------------------------------------------------------------------------------------

/// The lower bound wins: below it gives it, anything else is cut to the upper bound.
int limit(int value, int lower, int upper) {
    // The bounds can be reversed when the window is larger than the screen, a case std::clamp does
    // not allow. With a window 20 pixels too wide, limit(-5, 0, -20) gives 0 and limit(50, 0, -20)
    // gives -20.
    return value < lower ? lower : std::min(value, upper);
}

}  // namespace

struct DebugWindow::Implementation {
    explicit Implementation(DebugWindow& owner)
        : window(&owner),
          maximizeButton("M", makeButtonStyle(), [this] { toggleMaximized(); }),
          dockButton(">", makeButtonStyle(), [this] { dock(); }),
          collapseButton("^", makeButtonStyle(), [this] { toggleCollapsed(); }),
          warning([this] { window->hide(); }),
          consolePage(console) {}

    // Outside a manager's tree the size is 0 x 0, which layout() takes as the sign to leave the
    // position alone.
    Size screen() {
        WindowManager* manager = window->getWindowManager();
        return manager != nullptr ? Size{manager->width(), manager->height()} : Size{0, 0};
    }

    void relayout() {
        const Size s = screen();
        window->screenResized(s.width, s.height);
    }

    void toggleMaximized() {
        maximized = !maximized;
        // Maximized counts as docked, so layout() pins the window. Restoring clears both flags: a
        // window that was docked before maximizing comes back free, at its old place.
        docked = maximized;
        dockButton.setEnabled(true);
        if (maximized) {
            // Size and position must be saved before setSize() below replaces the size. On a 1000
            // x 800 screen with margin 5 the window becomes 990 x 760; docked at x = 5 with its
            // top at 770, it ends 10 pixels above the lower screen edge.
            savedSize = window->size();
            savedPosition = window->getPosition();
            const Size s = screen();
            const int m = window->getMargin();
            window->setSize(s.width - 2 * m, s.height - 8 * m);
        } else {
            window->resizeTo(savedSize);
            window->placeAt(savedPosition);
        }
        relayout();
    }

    // Returns to the default size as well as to the docked place, so a size set by dragging or
    // maximizing is given up.
    void dock() {
        maximized = false;
        docked = true;
        dockButton.setEnabled(false);
        const auto [width, height] = mmToPxPair(WIDTH_MM, HEIGHT_MM);
        window->setSize(width, height);
        relayout();
    }

    // Collapsing and expanding both dock the window but keep its size, so one that was dragged
    // free returns at the docked place. The dock button stays usable only if the window is
    // maximized.
    void toggleCollapsed() {
        dockButton.setEnabled(maximized);
        docked = true;
        collapsed = !collapsed;
        collapseButton.setText(collapsed ? "dbg" : "^");
        relayout();
    }

    void selectPage(int index) {
        // Hiding every page first means an index outside the array leaves none showing.
        for (Window* page : pages) {
            page->hide();
        }
        if (index >= 0 && index < static_cast<int>(pages.size())) {
            pages[static_cast<std::size_t>(index)]->show();
        }
    }

    /// Leaves the docked and maximized states for a free window.
    void freeWindow() {
        maximized = false;
        docked = false;
        dockButton.setEnabled(true);
    }

    DebugWindow* window;
    bool moveDrag = false;
    bool resizeLeftDrag = false;
    bool resizeRightDrag = false;
    bool collapsed = false;
    // The maximized flag is never set without docked; freeWindow() clears both, and dock() clears
    // just this one.
    bool maximized = false;
    bool docked = true;
    Size savedSize{0, 0};
    Point savedPosition{0, 0};
    TextButton maximizeButton;
    TextButton dockButton;
    TextButton collapseButton;
    Private::WarningWindow warning;
    TabBar tabBar;
    // Must stay declared before consolePage, whose constructor registers commands in it. Members
    // are destroyed in reverse order, so the registry also outlives that page and its reference.
    DebugConsole console;
    Private::ConsoleTab consolePage;
    std::unique_ptr<Window> commandsPage;
    std::unique_ptr<Window> profilerPage;
    std::unique_ptr<Window> hmiPage;
    std::array<Window*, 4> pages{};
};

DebugWindow::DebugWindow() : mImpl(std::make_shared<Implementation>(*this)) {
    Implementation& m = *mImpl;
    // Built once the implementation is in place, so that a page may ask the window for the registry.
    m.commandsPage = makeCommandsPage(*this);
    m.profilerPage = makeProfilerPage(*this);
    m.hmiPage = makeHmiPage(*this);
    // The order must match the Tab enumeration and the titles below, since a tab's index is used
    // directly as the index into this array.
    m.pages = {&m.consolePage, m.commandsPage.get(), m.profilerPage.get(), m.hmiPage.get()};
    for (TextButton* button : {&m.maximizeButton, &m.dockButton, &m.collapseButton}) {
        button->setRoundCorners(false);
    }
    m.dockButton.setEnabled(false);
    // Captures a plain pointer because the tab bar is itself part of the Implementation. A
    // captured shared_ptr would form a cycle and keep the Implementation alive forever.
    m.tabBar.setOnSelect([impl = mImpl.get()](int index) { impl->selectPage(index); });
    setTitle("Debug");
    const auto [width, height] = mmToPxPair(WIDTH_MM, HEIGHT_MM);
    setSize(width, height);
    const std::array<const char*, 4> titles{"Console", "Cmds", "Profiler", "Hmi"};
    for (std::size_t i = 0; i < titles.size(); ++i) {
        m.tabBar.addTab(titles[i], nullptr);
        addChild(m.pages[i]);
    }
    for (Window* child : std::initializer_list<Window*>{&m.maximizeButton, &m.dockButton, &m.collapseButton,
                                                        &m.tabBar, &m.warning}) {
        addChild(child);
    }
    // Comes last because selectPage() needs the page array filled, should this call report the
    // selection.
    m.tabBar.setSelectedTab(CONSOLE, true);
}

// The Implementation is a member of the derived class and goes before the ToolWindow base, so its
// widgets have to leave the child list here. The console page is held by value and is destroyed
// with the Implementation, after the other three pages.
DebugWindow::~DebugWindow() {
    Implementation& m = *mImpl;
    for (Window* child : std::initializer_list<Window*>{&m.warning, &m.tabBar, &m.collapseButton, &m.dockButton,
                                                        &m.maximizeButton}) {
        removeChild(child);
    }
    for (Window* page : m.pages) {
        removeChild(page);
    }
    // The pages' pop-up lists are children of this window: they leave it while it is whole.
    m.commandsPage.reset();
    m.profilerPage.reset();
    m.hmiPage.reset();
}

std::string DebugWindow::className() const {
    return "DebugWindow";
}

bool DebugWindow::addCommand(const std::string& name, Handler handler, const std::string& help) {
    return mImpl->console.addCommand(name, std::move(handler), help);
}

DebugConsole& DebugWindow::getConsole() {
    return mImpl->console;
}

ZavaWindowManager* DebugWindow::getApplicationWindowManager() {
    // The cast gives null both when there is no manager and when the manager is of another type,
    // so callers have one case to test.
    return dynamic_cast<ZavaWindowManager*>(getWindowManager());
}

void DebugWindow::setLoggerGraphicsWriter(LoggerGraphicsWriter* writer) {
    mImpl->consolePage.setLogSource(writer);
}

LoggerGraphicsWriter* DebugWindow::getLoggerGraphicsWriter() const {
    return mImpl->consolePage.getLogSource();
}

TabBar& DebugWindow::getTabBar() {
    return mImpl->tabBar;
}

Private::WarningWindow& DebugWindow::getWarningWindow() {
    return mImpl->warning;
}

Private::ConsoleTab& DebugWindow::getConsoleTab() {
    return mImpl->consolePage;
}

Window* DebugWindow::getPage(int index) const {
    return index >= 0 && index < static_cast<int>(mImpl->pages.size()) ? mImpl->pages[static_cast<std::size_t>(index)]
                                                                      : nullptr;
}

TextButton& DebugWindow::getMaximizeButton() {
    return mImpl->maximizeButton;
}

TextButton& DebugWindow::getDockButton() {
    return mImpl->dockButton;
}

TextButton& DebugWindow::getCollapseButton() {
    return mImpl->collapseButton;
}

bool DebugWindow::isDocked() const {
    return mImpl->docked;
}

bool DebugWindow::isMaximized() const {
    return mImpl->maximized;
}

bool DebugWindow::isCollapsed() const {
    return mImpl->collapsed;
}

void DebugWindow::show() {
    ToolWindow::show();
    mImpl->warning.show();
    ZUZ_LOG(zuz::LOG_INFO, zuz::MODULE_MAIN, "DebugWindow shown.");
}

void DebugWindow::hide() {
    ToolWindow::hide();
    ZUZ_LOG(zuz::LOG_INFO, zuz::MODULE_MAIN, "DebugWindow hidden.");
}

void DebugWindow::update(double seconds) {
    ToolWindow::update(seconds);
    // Runs after the base update, outside any console command, so an exception thrown here leaves
    // through the frame update instead of being logged by the console page.
    mImpl->console.runDeferredCrash();
}

void DebugWindow::draw() {
    if (!mImpl->collapsed) {
        ToolWindow::draw();
        return;
    }
    // The collapsed path bypasses ToolWindow::draw(), so visibility has to be checked here.
    if (!mVisible) {
        return;
    }
    // Collapsed, only the button shows: no frame, no title.
    Window::pushTransform();
    mImpl->collapseButton.draw();
    popTransform();
}

bool DebugWindow::hitTest(int x, int y) const {
    // The window keeps its full size while collapsed; without this test its invisible area would
    // still catch the pointer.
    if (mImpl->collapsed) {
        return mVisible && mImpl->collapseButton.hitTest(x, y);
    }
    return ToolWindow::hitTest(x, y);
}

void DebugWindow::mouseDown(PointerEvent& event) {
    Implementation& m = *mImpl;
    if (m.collapsed) {
        // Releasing the button does not reset these flags, so every press sets all three anew and
        // no earlier drag carries over.
        m.moveDrag = m.resizeLeftDrag = m.resizeRightDrag = false;
        // Only the button is there: the rest of the window must not catch presses it does not show.
        if (mVisible && m.collapseButton.hitTest(event.x, event.y)) {
            mLastX = event.x;
            mLastY = event.y;
            m.collapseButton.mouseDown(event);
        }
        return;
    }
    const int x = event.x;
    const int y = event.y;
    const int grip = 3 * mMargin;
    const bool inWidth = left() <= x && x <= right();
    const bool inGripHeight = bottom() <= y && y <= bottom() + grip;
    // The y axis points up and getContentTop() is a negative offset from the top edge. With top()
    // at 700 and an offset of -40, presses from y = 660 to 700 move the window.
    m.moveDrag = inWidth && top() + getContentTop() <= y && y <= top();
    // The grips are squares in the lower corners: with margin 5 they reach 15 pixels inward and 15
    // upward.
    m.resizeLeftDrag = left() <= x && x <= left() + grip && inGripHeight;
    m.resizeRightDrag = right() - grip <= x && x <= right() && inGripHeight;
    ToolWindow::mouseDown(event);
}

void DebugWindow::mouseUp(PointerEvent& event) {
    if (mImpl->collapsed) {
        mImpl->collapseButton.mouseUp(event);
        return;
    }
    ToolWindow::mouseUp(event);
}

void DebugWindow::mouseDrag(PointerEvent& event) {
    Implementation& m = *mImpl;
    if (m.collapsed) {
        m.collapseButton.mouseDrag(event);
        return;
    }
    const int minimumWidth = mmToPx(MINIMUM_WIDTH_MM);
    const int minimumHeight = mmToPx(MINIMUM_HEIGHT_MM);
    const int dx = event.x - mLastX;
    const int dy = event.y - mLastY;
    addPathSegment(event.x, event.y);

    // Children get the drag first, and one that handles it stops the window from moving or
    // resizing.
    WindowCollection::mouseDrag(event);
    if (event.handled) {
        return;
    }
    const Size s = m.screen();
    if (m.moveDrag) {
        m.freeWindow();
        // The position is the top left corner with y pointing up. A 300 x 500 window on a 1000 x
        // 800 screen may have x from 0 to 700 and y from 500 to 800.
        setPosition(limit(mX + dx, 0, s.width - mWidth), limit(mY + dy, mHeight, s.height));
    }
    if (m.resizeLeftDrag) {
        m.freeWindow();
        const int oldWidth = mWidth;
        const int height = limit(mHeight - dy, minimumHeight, s.height);
        const int width = limit(mWidth - dx, minimumWidth, s.width);
        setSize(width, height);
        // Keeps the right edge fixed by moving x by the width actually gained or lost. At width
        // 300 with a minimum of 280, dragging right by 50 shrinks the window by 20 and so moves x
        // by 20, not 50.
        setPosition(mX + oldWidth - width, mY);
    }
    if (m.resizeRightDrag) {
        m.freeWindow();
        // Dragging down gives a negative dy and so a taller window; the top edge stays where it
        // is.
        const int height = limit(mHeight - dy, minimumHeight, s.height);
        const int width = limit(mWidth + dx, minimumWidth, s.width);
        setSize(width, height);
    }
    event.handled = mPressedInside;
}

int DebugWindow::layout() {
    Implementation& m = *mImpl;
    layoutTitle();
    setSize(mWidth, mHeight);
    const int margin = mMargin;
    const Size s = m.screen();
    if (s.width > 0 && s.height > 0) {
        if (m.docked) {
            // With a 1000 x 800 screen, width 300 and margin 5, this gives x = 695 and y = 770.
            setPosition(s.width - mWidth - margin, s.height - 6 * margin);
        } else {
            int x = std::min(mX, s.width - mWidth);
            // The left edge wins over the right: a 1200 wide window on a 1000 wide screen would
            // get x = -200 and is put at 0. Vertically the top edge wins, so a window that is too
            // tall sticks out below and keeps its title on the screen.
            if (x < 0) {
                x = 0;
            }
            setPosition(x, std::min(std::max(mY, mHeight), s.height));
        }
    }
    // The edges that presses are tested against follow the placement at once, not a frame later.
    updateAbsolutePosition();
    const int preferred = ToolWindow::layout();

    const int b = mmToPx(BUTTON_HEIGHT_MM);
    const int half = mHalfMargin;
    const int contentTop = getContentTop();
    // With height 400, margin 5, b = 30 and content top -40, the page starts at -75, is 290 high
    // and ends at -365. That leaves the band from -365 to -395 for "Close" and the console's
    // "Clear".
    const int pageTop = contentTop - margin - b;
    for (Window* page : m.pages) {
        page->setPosition(margin, pageTop);
        page->setSize(mWidth - 2 * margin, mHeight + pageTop - b - margin);
    }
    m.warning.setPosition(margin, -margin);
    m.warning.setSize(mWidth - 2 * margin, mHeight - 2 * margin);

    // Buttons are placed from right to left. With width 300, margin 5, b = 30 and half margin 2, x
    // is 265 for collapse, 233 for dock and 201 for maximize.
    int buttonX = mWidth - margin - b;
    for (TextButton* button : {&m.collapseButton, &m.dockButton, &m.maximizeButton}) {
        button->setSize(b, b);
        button->setPosition(buttonX, -half);
        buttonX -= half + b;
    }
    m.tabBar.setPosition(margin, contentTop);
    m.tabBar.setSize(mWidth - 2 * margin, b);
    // Placed after ToolWindow::layout() so that this size and position are the ones that remain.
    TextButton& close = getCloseButton();
    close.setSize(2 * b, b);
    close.setPosition(mWidth - margin - 2 * b, margin + b - mHeight);
    return preferred;
}

}  // namespace Gui

#pragma once

#include "Zava/Graphics/GUI/Components/Geometry.h"
#include "screens/map/IssueTimeBase.h"
#include "screens/map/IssueTimeLine.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace Gui {

/// The "Issue Time" panel of the pilot's map screen: one line per shown weather
/// product with its issue time, amber once it is too old. The controller adds and
/// removes the lines as products are switched on and off; notifications from the
/// products only refresh lines that exist.
///
/// Notifications change only the line data, under the window mutex; whether the
/// window shows and its layout follow on the GUI thread, at the next update or
/// at once after a GUI-thread operation.
class DataRecencyWindow : public IssueTimeBase {
public:
    DataRecencyWindow();
    ~DataRecencyWindow() override;

    std::string className() const override;
    void update(double seconds) override;
    /// Takes the focus when hit, but leaves the press to the windows below (the map).
    void mouseDown(PointerEvent& event) override;
    void mouseDrag(PointerEvent& event) override;
    void drawSelf() override;
    int layout() override;
    void issueTimeChanged(int productId) override;

    /// Shows or updates the product's line(s) from its current issue time.
    void refreshProduct(int productId);
    /// For the radar (0) also every regional radar line.
    void removeProduct(int productId);
    bool hasProductLine(int productId);
    /// Removes every line and hides the window.
    void clearLines();
    /// Where the lower right corner goes.
    void setBottomRight(Point corner);

    /// The lines in display order.
    std::vector<IssueTimeLine> getLines();
    /// The display rank of a line name, -1 when it has none yet.
    int getRank(const std::string& name);

private:
    struct LineChange {
        std::string name;
        std::string time;
        bool outdated = false;
        bool remove = false;
    };

    /// Reads the product's current issue times into its lines; with onlyShown, only when it has a line.
    void refreshLines(int productId, bool onlyShown);
    /// The line changes of the product from the current issue times, read without the window mutex.
    std::vector<LineChange> collectChanges(int productId);
    void setLineLocked(const std::string& name, const std::string& time, bool outdated);
    void removeLineLocked(const std::string& name);
    bool hasProductLineLocked(int productId) const;
    /// Shows or hides the window for its lines and marks the layout; GUI thread.
    void applyLineState();

    std::map<std::string, int> mLineOrder;
    int mNextOrder = 15;
    Point mBottomRight;
    std::map<int, IssueTimeLine> mLines;
    Point mNameColumn;
    Point mTimeColumn;
    std::vector<IssueTimeLine> mDrawLines;
    /// Set when a line came or went or changed, cleared when the GUI thread has applied it.
    std::atomic<bool> mLinesChanged{false};
    /// Serialises reading the times with applying them, so that an older reading
    /// never overwrites a newer one. Taken before the window mutex.
    std::mutex mRefreshMutex;
};

}  // namespace Gui

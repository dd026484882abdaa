#pragma once

#include "Zava/Graphics/GUI/Components/PathElementRecord.h"
#include "Zava/Graphics/GUI/Components/Window.h"

#include <functional>
#include <string>
#include <vector>

namespace Gui {

/// The browser's current folder as a row of chevrons: home for the root, one
/// element per folder below it, and "..." for the leading folders that do not
/// fit. A click asks for that folder. Per folder shown it remembers the list's
/// scroll position; folders kept across a path change keep theirs.
class PathBar : public Window {
public:
    static constexpr int HOME_ELEMENT = 0;
    static constexpr int OVERFLOW_ELEMENT = 1;

    PathBar();
    std::string className() const override;
    ~PathBar() override;
    void drawChildren() override;
    int layout() override;

    void setPath(const std::string& root, const std::string& relative);
    void setOnPathChosen(std::function<void(const std::string&)> onPathChosen);
    void rememberScroll(double position);
    double getRememberedScroll() const;
    /// Home 0, overflow 1, segment j at j + 2.
    void choose(int element);
    /// The first segment shown after the overflow; 0 shows all without it.
    int firstVisibleSegment() const;

    const PathElementRecord& getHome() const { return mHome; }
    const PathElementRecord& getOverflow() const { return mOverflow; }
    const std::vector<PathElementRecord>& getSegments() const { return mSegments; }
    const std::string& getRelativePath() const { return mRelativePath; }

private:
    void removeSegmentsFrom(std::size_t first);

    std::string mRelativePath;
    PathElementRecord mHome;
    PathElementRecord mOverflow;
    std::vector<PathElementRecord> mSegments;
    std::function<void(const std::string&)> mOnPathChosen;
    bool mHoverRefresh = false;
};

}  // namespace Gui

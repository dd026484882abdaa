#pragma once

#include "Zava/Graphics/GUI/Components/ButtonStyle.h"
#include "Zava/Graphics/GUI/Components/TextButton.h"
#include "Zava/Graphics/GUI/Components/Window.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Gui {

/// A row of equally wide text tabs, each tied to a page window whose visibility
/// the bar switches. Out-of-range indexes are ignored everywhere.
class TabBar : public Window {
public:
    TabBar();
    ~TabBar() override;

    static ButtonStyle getTabStyle();

    std::string className() const override;
    void draw() override;
    int layout() override;
    void mouseDown(PointerEvent& event) override;
    void mouseUp(PointerEvent& event) override;
    void mouseDrag(PointerEvent& event) override;
    void mouseMove(PointerEvent& event) override;
    /// Also deletes the tabs; the pages stay their owners'.
    void removeAllChildren() override;

    /// The page may be none. Returns the new tab's index.
    int addTab(const std::string& title, Window* page);
    void setSelectedTab(int index, bool notify);
    int getSelectedTab() const { return mCurrent; }
    bool isTabEnabled(int index) const;
    void setTabEnabled(int index, bool enabled);
    void setOnSelect(std::function<void(int)> onSelect) { mOnSelect = std::move(onSelect); }
    int tabCount() const { return static_cast<int>(mTabs.size()); }
    TextButton* tab(int index) const;

private:
    bool inRange(int index) const { return index >= 0 && index < tabCount(); }
    void tabClicked(int index);
    void updatePages();
    void routeUntilHandled(PointerEvent& event, void (Window::*operation)(PointerEvent&));

    std::vector<std::unique_ptr<TextButton>> mTabs;
    std::vector<Window*> mPages;
    int mCurrent = 0;
    std::function<void(int)> mOnSelect;
};

}  // namespace Gui

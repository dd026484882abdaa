#pragma once

#include "Zava/Graphics/Drawer/RoundedRect.h"
#include "Zava/Graphics/GUI/Components/Icon.h"
#include "Zava/Graphics/GUI/Components/MenuBaseElement.h"

#include <functional>
#include <memory>
#include <string>

namespace Gui {

/// An entry of a menu group: runs an action (closing the menu first and
/// recording its usage event) or, when checkable, toggles its check mark and
/// keeps the menu open. Hidden until its group opens.
class Menu::Item : public Menu::BaseElement {
public:
    static constexpr double CHECK_SIZE_MM = 6.83;
    static constexpr double ICON_SIZE_MM = 5.5;
    static constexpr double TEXT_INSET_MM = 4.7;
    /// The usage event that records nothing.
    static constexpr int NO_USAGE_EVENT = 39;

    explicit Item(const std::string& text);

    std::string className() const override;
    ~Item() override;
    void onClick(PointerEvent& event) override;
    void drawSelf() override;
    int layout() override;

    void setCheckable(bool checkable) { mCheckable = checkable; }
    bool isCheckable() const { return mCheckable; }
    /// onCheck hears of it only when notify is set.
    void setChecked(bool checked, bool notify);
    bool isChecked() const { return mChecked; }
    void setUsageEvent(int eventId) { mUsageEvent = eventId; }
    void setOnSelect(std::function<void()> onSelect) { mOnSelect = std::move(onSelect); }
    void setOnCheck(std::function<void(bool)> onCheck) { mOnCheck = std::move(onCheck); }
    /// Room for an icon before the text.
    void setIconColumn(bool iconColumn);
    bool hasIconColumn() const { return mIconColumn; }
    /// An empty key removes the icon.
    void setIcon(const std::string& imageKey);
    const Icon* getIcon() const { return mIcon.get(); }

private:
    RoundedRect mCheckBox;
    unsigned int mCheckTexture = 0;
    std::unique_ptr<Icon> mIcon;
    int mCheckSize = 0;
    int mIconSize = 0;
    bool mCheckable = false;
    bool mChecked = false;
    bool mIconColumn = false;
    int mUsageEvent = 0;
    std::function<void()> mOnSelect;
    std::function<void(bool)> mOnCheck;
};

}  // namespace Gui

#pragma once

#include "Zava/Graphics/GUI/Components/ComboBox.h"
#include "Zava/Graphics/GUI/Components/Window.h"
#include "services/dispatcher/WeatherProfile.h"

#include <functional>
#include <map>
#include <string>

namespace Gui {

/// The dispatcher's profiles in a drop-down list sorted by name, the modified
/// copy right after the profile it was made from. Positions map to profile
/// keys both ways, so a renamed profile is still found by its key.
class ProfileComboBox : public Window {
public:
    ProfileComboBox();
    ~ProfileComboBox() override;

    std::string className() const override;
    bool isFocused() const override { return mCombo.isOpen(); }
    int layout() override;

    void setProfiles(const std::map<std::string, WeatherProfile>& profiles);
    /// A key that is not listed selects the first profile; an empty list selects nothing.
    void selectProfile(const std::string& key, bool notify);
    /// The selected profile's key; empty when none is selected.
    std::string getSelectedProfileName() const;
    /// The key after the selected one, or before it when that is the last; empty when there is no other.
    std::string getNeighbourProfileName() const;
    /// Told the key the user picked.
    void setOnSelectionChanged(std::function<void(const std::string&)> callable) {
        mOnSelectionChanged = std::move(callable);
    }
    void attachPopup(Window* host);
    /// False closes an open list.
    void setFocused(bool focused) { mCombo.setFocused(focused); }

    ComboBox& getCombo() { return mCombo; }
    const ComboBox& getCombo() const { return mCombo; }

private:
    std::string keyAt(int index) const;

    std::function<void(const std::string&)> mOnSelectionChanged;
    ComboBox mCombo;
    std::map<std::string, int> mKeyToIndex;
    std::map<int, std::string> mIndexToKey;
};

}  // namespace Gui

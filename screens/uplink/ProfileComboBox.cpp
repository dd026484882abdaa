/*
 * Shows profiles by name while its callers deal in keys. setProfiles sorts the profiles and
 * rebuilds two maps, key to position and position to key, which must match the order of the names
 * given to the combo. Selecting goes from key to position, and the user's pick goes back from
 * position to key.
 */
#include "screens/uplink/ProfileComboBox.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace Gui {

namespace {

constexpr const char* WORKING_PROFILE = "WORKING_PROFILE";

struct ListedProfile {
    std::string key;
    std::string name;

    bool isWorkingCopy() const { return key == WORKING_PROFILE; }
    /// The working copy sorts under the name of the profile it was made from.
    std::string sortName() const {
        // A working copy named "*Alpha" sorts as "Alpha"; a star on other profiles counts as part
        // of the name.
        return isWorkingCopy() && name.starts_with('*') ? name.substr(1) : name;
    }
};

}  // namespace

ProfileComboBox::ProfileComboBox() : mCombo(true) {
    mCombo.setOnSelectionChanged([this](int index) {
        if (mOnSelectionChanged) {
            mOnSelectionChanged(mIndexToKey.at(index));
        }
    });
    addChild(&mCombo);
}

ProfileComboBox::~ProfileComboBox() = default;

std::string ProfileComboBox::className() const {
    return "ProfileComboBox";
}

int ProfileComboBox::layout() {
    const int preferred = Window::layout();
    mCombo.setPosition(0, 0);
    mCombo.setSize(mWidth, mHeight);
    return preferred;
}

void ProfileComboBox::setProfiles(const std::map<std::string, WeatherProfile>& profiles) {
    std::vector<ListedProfile> listed;
    listed.reserve(profiles.size());
    for (const auto& [key, profile] : profiles) {
        listed.push_back({key, profile.name});
    }
    // Names compare by character code, so "Zulu" comes before "alpha". On equal names the working
    // copy goes last, giving "Alpha", "*Alpha", "Beta"; other ties keep the map's key order.
    std::stable_sort(listed.begin(), listed.end(), [](const ListedProfile& a, const ListedProfile& b) {
        const std::string left = a.sortName();
        const std::string right = b.sortName();
        if (left != right) {
            return left < right;
        }
        return !a.isWorkingCopy() && b.isWorkingCopy();
    });
    // Old positions are dropped first, or a shorter list would leave keys of removed profiles
    // behind.
    mKeyToIndex.clear();
    mIndexToKey.clear();
    std::vector<std::string> names;
    names.reserve(listed.size());
    for (const ListedProfile& profile : listed) {
        const int index = static_cast<int>(names.size());
        mKeyToIndex[profile.key] = index;
        mIndexToKey[index] = profile.key;
        names.push_back(profile.name);
    }
    // The open list is as tall as the profiles, up to the combo's usual rows: an empty row under them
    // would read as a profile without a name.
    mCombo.setMaxVisibleRows(std::clamp(static_cast<int>(names.size()), 1, ComboBox::DEFAULT_VISIBLE_ROWS));
    mCombo.setItems(names);
}

void ProfileComboBox::selectProfile(const std::string& key, bool notify) {
    // Without this check an empty list would be asked to select position 0.
    if (mIndexToKey.empty()) {
        return;
    }
    const auto found = mKeyToIndex.find(key);
    mCombo.setSelectedIndex(found == mKeyToIndex.end() ? 0 : found->second, notify);
}

std::string ProfileComboBox::getSelectedProfileName() const {
    return keyAt(mCombo.getSelectedIndex());
}

std::string ProfileComboBox::getNeighbourProfileName() const {
    const int selected = mCombo.getSelectedIndex();
    if (mIndexToKey.count(selected) == 0 || mIndexToKey.size() < 2) {
        return {};
    }
    // Positions run from 0 without gaps: of three profiles, 2 is the last and gives 1, while 0
    // gives 1 and 1 gives 2.
    const bool last = selected == static_cast<int>(mIndexToKey.size()) - 1;
    return keyAt(last ? selected - 1 : selected + 1);
}

void ProfileComboBox::attachPopup(Window* host) {
    mCombo.attachPopup(host);
}

std::string ProfileComboBox::keyAt(int index) const {
    const auto found = mIndexToKey.find(index);
    return found == mIndexToKey.end() ? std::string() : found->second;
}

}  // namespace Gui

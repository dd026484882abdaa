#pragma once

#include "Zava/Graphics/GUI/Components/Geometry.h"
#include "Zava/Graphics/GUI/Components/LabelText.h"
#include "Zava/Graphics/GUI/Components/TextButton.h"
#include "Zava/Zava_Main/DispatcherControllerObserver.h"
#include "screens/map/IssueTimeBase.h"
#include "screens/uplink/DispatcherProductGroup.h"
#include "screens/uplink/DispatcherProductLine.h"
#include "screens/uplink/DispatcherRadarMainLine.h"
#include "screens/uplink/DispatcherRadarSubLine.h"
#include "screens/uplink/DispatcherTimerGroup.h"
#include "screens/uplink/ProfileComboBox.h"
#include "screens/uplink/ProfileServices.h"

#include <atomic>
#include <functional>
#include <string>

class DispatcherController;

namespace Gui {

/// "Wx Overlays / Issue Time": the dispatcher's panel on the map screen. Its
/// switches act at once on the controller's profile and mark the active
/// profile modified; it follows the profiles manager, the controller and the
/// products' issue times. Notifications and observer calls only set flags,
/// which the GUI thread's update consumes; issue times arrive on the weather
/// threads and change the lines under the window mutex, as drawing does.
class DispatcherWeatherWindow : public IssueTimeBase, public DispatcherControllerObserver {
public:
    using ProductGroup = DispatcherProductGroup;
    using ProductLine = DispatcherProductLine;
    using RadarMainLine = DispatcherRadarMainLine;
    using RadarSubLine = DispatcherRadarSubLine;
    using TimerGroup = DispatcherTimerGroup;

    static constexpr double WIDTH_MM = 60.0;
    static constexpr double HEIGHT_MM = 100.0;
    static constexpr double ROW_HEIGHT_MM = 8.18;
    static constexpr double BUTTON_WIDTH_MM = 28.86;

    explicit DispatcherWeatherWindow(DispatcherController* controller,
                                     ProfileServices services = ProfileServices::global());
    ~DispatcherWeatherWindow() override;

    std::string className() const override;
    void draw() override;
    void update(double seconds) override;
    int layout() override;

    void setTimeSource(IWxDataManager* source) override;
    void issueTimeChanged(int productId) override;
    void onChanged() override;

    /// A product switched elsewhere: the panel's switch follows, nothing is marked.
    void setProductChecked(int productId, bool on);
    /// The switch of the product's first line; false for a product without a line.
    bool isProductChecked(int productId);
    Size getPreferredSize() const;

    /// Where "Send Wx" and "Send Settings" go; by default the window manager's send-to-many dialog.
    void setSendOpener(std::function<void(int)> opener) { mSendOpener = std::move(opener); }

    DispatcherController* getController() const { return mController; }
    ProfileComboBox& getProfileCombo() { return mProfileCombo; }
    ProductGroup& getObservations() { return mObservations; }
    ProductGroup& getForecasts() { return mForecasts; }
    TimerGroup& getTimer() { return mTimer; }
    TextButton& getSendWxButton() { return mSendWx; }
    TextButton& getSendSettingsButton() { return mSendSettings; }

private:
    void onProductSwitched(int productId, bool on);
    void markModified();
    void reloadProfileList();
    void showActiveProfile();
    void onProfilePicked(const std::string& key);
    void openSendDialog(int mode);
    /// Every line of both groups with that product id; under the window mutex.
    template <typename Action>
    void forEachLine(int productId, Action action);

    const ProfileServices mServices;
    LabelText mProfileLabel;
    ProfileComboBox mProfileCombo;
    ProductGroup mObservations;
    ProductGroup mForecasts;
    TimerGroup mTimer;
    TextButton mSendWx;
    TextButton mSendSettings;
    DispatcherController* mController;
    int mActiveProfileHandle = 0;
    int mProfileListHandle = 0;
    std::atomic<bool> mActiveProfileChanged{true};
    std::atomic<bool> mProfileListChanged{true};
    std::atomic<bool> mTimerChanged{true};
    std::function<void(int)> mSendOpener;
};

}  // namespace Gui

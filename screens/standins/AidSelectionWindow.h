#pragma once

#include "screens/standins/StandInDialog.h"

#include <functional>
#include <string>
#include <vector>

namespace Gui {

/// Stand-in. The selection of the aircraft interface device. A labelled panel until the real window is built.
class AidSelectionWindow : public StandInDialog {
public:
    AidSelectionWindow();

    std::string className() const override;

    /// Run with the device the crew picked.
    void setDeviceSelectedCallback(std::function<void(const std::string&)> callback) {
        mDeviceSelected = std::move(callback);
    }
    const std::function<void(const std::string&)>& getDeviceSelectedCallback() const { return mDeviceSelected; }

    /// The devices offered, as the link announced them.
    void setDevices(std::vector<std::string> devices) { mDevices = std::move(devices); }
    const std::vector<std::string>& getDevices() const { return mDevices; }

private:
    std::vector<std::string> mDevices;
    std::function<void(const std::string&)> mDeviceSelected;
};

}  // namespace Gui

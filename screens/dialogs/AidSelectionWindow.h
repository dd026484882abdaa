#pragma once

#include "Zava/Graphics/GUI/Components/ModalWindow.h"
#include "Zava/Graphics/GUI/Components/TextButton.h"
#include "screens/dialogs/AidSelectionButton.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Gui {

/// "Select TIM device": one row per aircraft interface device the link reaches, and "Cancel". It only
/// reports the choice; an empty name means none was chosen.
class AidSelectionWindow : public ModalWindow {
public:
    static constexpr double MIN_WIDTH_MM = 25.0;

    AidSelectionWindow();
    ~AidSelectionWindow() override;

    std::string className() const override;
    void draw() override;
    void rescale() override;
    int layout() override;

    void setOnSelected(std::function<void(const std::string&)> callback) { mOnSelected = std::move(callback); }
    bool hasOnSelected() const { return static_cast<bool>(mOnSelected); }
    /// Replaces every device row, in the order given.
    void setDevices(const std::vector<std::string>& devices);
    std::vector<std::string> getDevices() const;

    /// As a device row or "Cancel" (the empty name) does: reports the name, then hides.
    void select(const std::string& device);

    const std::vector<std::unique_ptr<AidSelectionButton>>& getDeviceButtons() const { return mDeviceButtons; }
    TextButton& getCancelButton() { return mCancelButton; }

private:
    std::function<void(const std::string&)> mOnSelected;
    TextButton mCancelButton;
    std::vector<std::unique_ptr<AidSelectionButton>> mDeviceButtons;
};

}  // namespace Gui

#pragma once

#include "Zava/Graphics/GUI/Components/Group.h"
#include "Zava/Graphics/GUI/Components/LabeledCheckableCombo.h"

#include <string>

class DispatcherController;
struct WeatherProfile;

namespace Gui {

/// "Auto Update Settings": whether and how often the weather is fetched. With
/// a dispatcher controller every change the user makes goes to the controller
/// at once; without one the dialog saves the group when it is confirmed.
class AutoUpdateGroup : public Group {
public:
    static constexpr double ROW_HEIGHT_MM = 8.18;
    static constexpr double WIDTH_MM = 64.0;
    static constexpr int VISIBLE_ROWS = 3;

    explicit AutoUpdateGroup(DispatcherController* controller);

    std::string className() const override;
    int layout() override;

    void addChildren();
    void setController(DispatcherController* controller) { mController = controller; }
    void setLabel(const std::string& text) { setTitle(text); }
    void attachPopup(Window* host);
    int getPreferredHeight() const;
    int getPreferredWidth() const;

    // Loading never calls the change callback.
    void loadFromDownloadSettings();
    void saveToDownloadSettings();
    void loadFromController();
    void loadFromProfile(const WeatherProfile& profile);
    void applyToController();

    LabeledCheckableCombo& getInterval() { return mInterval; }

private:
    void userChanged();

    LabeledCheckableCombo mInterval;
    DispatcherController* mController;
};

}  // namespace Gui

#pragma once

#include "Zava/Graphics/GUI/Components/ModalWindow.h"
#include "Zava/Graphics/GUI/Components/TextButton.h"

#include <functional>
#include <string>

namespace Gui {

/// The "Warning" shown at every start: the program is no tactical weather radar. Its "OK" lets the
/// controller go on with the start-up, unless the device selection came first.
class StartupWarningDialog : public ModalWindow {
public:
    static constexpr const char* MESSAGE =
        "This application is not intended to be used as a tactical onboard weather radar display, and is intended "
        "only to provide supplementary information with respect to situational and strategic awareness of weather "
        "issues.\n";
    static constexpr double WIDTH_MM = 80.0;

    StartupWarningDialog();
    ~StartupWarningDialog() override;

    std::string className() const override;
    void drawSelf() override;
    int layout() override;

    /// The controller's claim of the start-up: true when the device selection already showed, so
    /// the settings wait for it.
    void setClaimSettings(std::function<bool()> claim) { mClaim = std::move(claim); }
    /// As "OK": hides, then offers the settings unless the claim says they wait.
    void acknowledge();
    /// A paragraph shown below the warning at this start (empty: none).
    void setNotice(std::string notice);
    /// The paragraph telling that the settings file could not be read, naming where it was kept.
    static std::string settingsResetNotice(const std::string& keptAs);
    std::string text() const;

    TextButton& getOkButton() { return mOk; }
    Point getTextPosition() const { return {mTextX, mTextY}; }

private:
    std::function<bool()> mClaim;
    std::string mNotice;
    TextButton mOk;
    int mTextX = 0;
    int mTextY = 0;
};

}  // namespace Gui

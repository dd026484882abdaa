#pragma once

#include "Zava/Graphics/GUI/Components/LabeledTextField.h"
#include "Zava/Graphics/GUI/Components/TextButton.h"
#include "Zava/Graphics/GUI/Components/TextField.h"
#include "Zava/Graphics/GUI/Components/Window.h"

#include <functional>
#include <string>

namespace Gui::Private {

/// The debug window's "Hmi" page: the HMI factor of the screen scale, and the
/// main window as a 1024 x 768 tablet screen by resolution or by size.
class HmiTab : public Window {
public:
    /// Sizes the main window's client area in pixels.
    using ClientSizer = std::function<void(int width, int height)>;

    static constexpr double MIN_FACTOR = 0.3;
    static constexpr double MAX_FACTOR = 10.0;
    static constexpr int TABLET_WIDTH = 1024;
    static constexpr int TABLET_HEIGHT = 768;
    static constexpr double TABLET_PPI = 132.0;
    static constexpr double REFERENCE_PPI = 128.0;

    explicit HmiTab(ClientSizer sizeClient);
    std::string className() const override;
    ~HmiTab() override;
    int layout() override;

    /// Sets the factor, relayouts every window and keeps the host's size in millimetres.
    void applyFactor(double factor);
    LabeledTextField<TextField>& getFactorField() { return mFactorField; }

private:
    void applyTypedFactor();
    void simulateTabletResolution();
    void simulateTabletSize();
    static double pixelsPerInch();

    ClientSizer mSizeClient;
    TextButton mPlus;
    TextButton mMinus;
    LabeledTextField<TextField> mFactorField;
    TextButton mSimResolution;
    TextButton mSimSize;
};

}  // namespace Gui::Private

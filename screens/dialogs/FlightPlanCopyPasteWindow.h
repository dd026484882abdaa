#pragma once

#include "Zava/Graphics/GUI/Components/MultilineTextField.h"
#include "Zava/Graphics/GUI/Components/Window.h"
#include "screens/dialogs/ClearPasteButton.h"
#include "screens/dialogs/FplnErrorWindow.h"

#include <string>

namespace Gui {

/// The index after the element of the text that starts at position: the first
/// white space at or after it, or the text's length.
int endOfElement(const std::string& text, int position);

/// The "Clipboard" page of the route-loading dialog: a complete ICAO flight-plan
/// message, pasted or typed, handed to the controller's parser on Load; a
/// rejected element is struck through and the error window shown.
class FlightPlanCopyPasteWindow : public Window {
public:
    /// Longer pasted text is cut; a flight-plan message is far shorter.
    static constexpr int MAX_MESSAGE_LENGTH = 10000;

    FlightPlanCopyPasteWindow();
    ~FlightPlanCopyPasteWindow() override;

    std::string className() const override;
    /// Empties the page for a new message.
    void show() override;
    int layout() override;

    /// True when the controller took the message as the active plan.
    bool loadFlightPlan();
    void clearAndPaste();

    MultilineTextField& getMessageField() { return mMessage; }
    ClearPasteButton& getClearPasteButton() { return mClearPaste; }
    FplnErrorWindow& getErrorWindow() { return mError; }

private:
    int errorBannerTop(int bannerHeight);

    MultilineTextField mMessage;
    ClearPasteButton mClearPaste;
    FplnErrorWindow mError;
};

}  // namespace Gui

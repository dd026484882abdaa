#pragma once

#include "Zava/Graphics/GUI/Components/Group.h"
#include "Zava/Graphics/GUI/Components/LabelText.h"
#include "Zava/Graphics/GUI/Components/ModalWindow.h"
#include "Zava/Graphics/GUI/Components/MultilineTextField.h"
#include "Zava/Graphics/GUI/Components/TextButton.h"
#include "Zava/Graphics/GUI/Components/TextField.h"
#include "Zava/Zava_Main/TabManager.h"
#include "screens/dialogs/ClearPasteButton.h"
#include "screens/dialogs/FplnErrorWindow.h"

#include <functional>
#include <string>
#include <vector>

namespace nav {
struct SearchResultEntry;
}

namespace Gui {

/// Creates a flight plan, or edits the active one, from a departure, a
/// destination and an ICAO route text. The controller parses them on OK; a
/// rejected airport is marked, a rejected route element struck through, and
/// the error window shown while the dialog stays open.
class ManualFplDialog : public ModalWindow {
public:
    static constexpr int MODE_CREATE = 0;
    static constexpr int MODE_EDIT = 1;
    /// The usage event of a plan entered here.
    static constexpr int EDITED_EVENT = 10;

    using SearchFunction = std::function<void(const std::string& text, std::vector<nav::SearchResultEntry>& results)>;

    ManualFplDialog();
    ~ManualFplDialog() override;

    std::string className() const override;
    /// Refills the fields from the active plan, then queues the dialog.
    void show() override;
    void hide() override;
    int layout() override;

    /// MODE_CREATE clears the active plan before the new one is parsed; MODE_EDIT keeps it.
    void setMode(int mode);
    int getMode() const { return mMode; }
    void setAirportSearch(SearchFunction search) { mSearch = std::move(search); }
    const SearchFunction& getAirportSearch() const { return mSearch; }

    /// Marks the airport boxes; false when either is empty or both name the same airport.
    bool validateAirports(const std::string& departure, const std::string& destination);
    void confirm();
    void cancel();
    void clearAndPaste();

    TextField& getDepartureBox() { return mDeparture; }
    TextField& getDestinationBox() { return mDestination; }
    MultilineTextField& getRouteField() { return mRoute; }
    TextButton& getOkButton() { return mOk; }
    TextButton& getCancelButton() { return mCancel; }
    ClearPasteButton& getClearPasteButton() { return mClearPaste; }
    FplnErrorWindow& getErrorWindow() { return mError; }

private:
    Group mRouteGroup;
    LabelText mDepartureLabel;
    LabelText mDestinationLabel;
    LabelText mMandatoryNote;
    MultilineTextField mRoute;
    TextField mDeparture;
    TextField mDestination;
    TextButton mOk;
    TextButton mCancel;
    ClearPasteButton mClearPaste;
    FplnErrorWindow mError;
    TabManager mTabs;
    int mMode = MODE_CREATE;
    SearchFunction mSearch;
};

}  // namespace Gui

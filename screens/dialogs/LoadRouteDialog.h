#pragma once

#include "Zava/Graphics/GUI/Components/FileBrowser.h"
#include "Zava/Graphics/GUI/Components/ModalWindow.h"
#include "Zava/Graphics/GUI/Components/TabBar.h"
#include "Zava/Graphics/GUI/Components/TextButton.h"
#include "screens/dialogs/FlightIdWindow.h"
#include "screens/dialogs/FlightPlanCopyPasteWindow.h"

#include <memory>
#include <string>

namespace Gui {

/// "Load Flight Plan": a plan from the ground service by flight identification,
/// from a pasted ICAO message, or from an ARINC 633 file.
class LoadRouteDialog : public ModalWindow {
public:
    /// ButtonPressed identifier that starts the remote flight-plan request.
    static constexpr int REQUEST_BUTTON_ID = 13;
    /// The usage event of a loaded plan.
    static constexpr int LOADED_EVENT = 9;

    LoadRouteDialog();
    ~LoadRouteDialog() override;

    std::string className() const override;
    /// Enables Load on "From File" exactly while a file is selected.
    void update(double seconds) override;
    /// Queues the dialog on its "Remote" page.
    void show() override;
    int layout() override;

    void setAirportSearch(FlightIdWindow::SearchFunction search) { mFlightId->setAirportSearch(std::move(search)); }
    void load();
    void cancel();

    TabBar& getTabBar() { return mTabs; }
    TextButton& getLoadButton() { return mLoad; }
    TextButton& getCancelButton() { return mCancel; }
    FlightIdWindow& getFlightIdPage() { return *mFlightId; }
    FlightPlanCopyPasteWindow& getPastePage() { return *mPaste; }
    FileBrowser& getFileBrowser() { return *mFiles; }
    int getRemoteTab() const { return mRemoteTab; }
    int getClipboardTab() const { return mClipboardTab; }
    int getFileTab() const { return mFileTab; }

private:
    void tabSelected(int index);

    TabBar mTabs;
    TextButton mLoad;
    TextButton mCancel;
    std::shared_ptr<FlightIdWindow> mFlightId;
    std::shared_ptr<FlightPlanCopyPasteWindow> mPaste;
    std::shared_ptr<FileBrowser> mFiles;
    int mRemoteTab = 0;
    int mClipboardTab = 1;
    int mFileTab = 2;
};

}  // namespace Gui

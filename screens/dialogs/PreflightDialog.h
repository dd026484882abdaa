#pragma once

#include "Zava/Graphics/GUI/Components/FileBrowser.h"
#include "Zava/Graphics/GUI/Components/FileBrowserWithDeleteAllButton.h"
#include "Zava/Graphics/GUI/Components/ModalWindow.h"
#include "Zava/Graphics/GUI/Components/TabBar.h"
#include "Zava/Graphics/GUI/Components/TextButton.h"
#include "screens/dialogs/FlightIdWindow.h"

#include <string>

namespace Gui {

/// "Briefing": a preflight briefing document requested from the ground
/// service by flight identification, picked from the briefings received, or
/// from any PDF file, and opened in the document viewer.
class PreflightDialog : public ModalWindow {
public:
    /// ButtonPressed identifier that requests the briefing of the stored flight.
    static constexpr int REQUEST_BUTTON_ID = 15;

    PreflightDialog();
    ~PreflightDialog() override;

    std::string className() const override;
    /// Enables OK on a file page exactly while that page has a selected file.
    void update(double seconds) override;
    /// Queues the dialog on its "Remote" page.
    void show() override;
    int layout() override;

    void setAirportSearch(FlightIdWindow::SearchFunction search) { mFlightId.setAirportSearch(std::move(search)); }
    /// The folder of the received briefings, root and current folder of "Recent".
    void setRecentFolder(const std::string& path);
    /// Selects "Recent", which lists the folder again.
    void refreshCurrentTab();
    /// The OK action.
    void confirm();
    void cancel();

    TabBar& getTabBar() { return mTabs; }
    TextButton& getOkButton() { return mOk; }
    TextButton& getCancelButton() { return mCancel; }
    FlightIdWindow& getFlightIdPage() { return mFlightId; }
    FileBrowserWithDeleteAllButton& getRecentList() { return mRecent; }
    FileBrowser& getFileBrowser() { return mFiles; }
    int getRemoteTab() const { return mRemoteTab; }
    int getRecentTab() const { return mRecentTab; }
    int getFileTab() const { return mFileTab; }

private:
    void tabSelected(int index);
    void openChosen(const FileBrowser& page);

    TabBar mTabs;
    FlightIdWindow mFlightId;
    FileBrowserWithDeleteAllButton mRecent;
    FileBrowser mFiles;
    TextButton mOk;
    TextButton mCancel;
    int mRemoteTab = 0;
    int mRecentTab = 1;
    int mFileTab = 2;
};

}  // namespace Gui

#pragma once

#include "Zava/Graphics/GUI/Components/FileBrowser.h"
#include "Zava/Graphics/GUI/Components/IconTextButton.h"

#include <functional>
#include <string>

namespace Gui {

/// A file browser with a "Delete All" button under it, enabled while the list
/// shows an entry. Without an owner's handler the button deletes the listed
/// files of the current folder (never folders, the parent entry or a link's
/// target), reports the files it could not delete in one log line, and reloads.
class FileBrowserWithDeleteAllButton : public FileBrowser {
public:
    FileBrowserWithDeleteAllButton(int viewMode, std::string path, std::string pattern,
                                   DirectoryLoader::Lister lister = {});
    std::string className() const override;
    ~FileBrowserWithDeleteAllButton() override;
    void update(double seconds) override;
    int layout() override;
    void applyResults() override;

    void deleteAll();
    /// The owner decides instead, given the current folder.
    void setOnDeleteAll(std::function<void(const std::string&)> onDeleteAll);

    IconTextButton& getDeleteButton() { return mDeleteButton; }
    /// Files the last deleteAll could not remove.
    int getLastDeleteFailures() const { return mLastDeleteFailures; }

private:
    IconTextButton mDeleteButton;
    std::function<void(const std::string&)> mOnDeleteAll;
    int mLastDeleteFailures = 0;
};

}  // namespace Gui

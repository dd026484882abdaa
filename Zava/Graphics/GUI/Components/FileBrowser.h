#pragma once

#include "Zava/Graphics/GUI/Components/DirectoryEntry.h"
#include "Zava/Graphics/GUI/Components/DirectoryLoader.h"
#include "Zava/Graphics/GUI/Components/PathBar.h"
#include "Zava/Graphics/GUI/Components/Separator.h"
#include "Zava/Graphics/GUI/Components/Window.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Gui {

class DirectoryList;

/// A file chooser: the drives, the folders of the current folder and the files
/// matching a wildcard, in a grid (view mode 1, with a parent entry) or in
/// rows (view mode 0). The user walks into folders and back up but never above
/// the root; a chosen file is reported with its full path. Folders are listed
/// on the browser's own worker thread and shown at the next update; a newer
/// load makes older ones stale. An empty path stands for the drive list.
class FileBrowser : public Window {
public:
    static constexpr int VIEW_LINES = 0;
    static constexpr int VIEW_GRID = 1;

    /// An empty lister lists the real drives and folders.
    FileBrowser(int viewMode, std::string path, std::string pattern, DirectoryLoader::Lister lister = {});
    std::string className() const override;
    ~FileBrowser() override;
    void update(double seconds) override;
    void setVisible(bool visible) override;
    int layout() override;

    /// Shows the newest delivered listing, under the browser's mutex.
    virtual void applyResults();

    void setViewMode(int mode);
    void setPath(const std::string& folder);
    void setRoot(const std::string& folder);
    void setPathBarVisible(bool visible);
    void setOnFileChosen(std::function<void(const std::string&)> onFileChosen);
    /// The folder and the selected entry's name, or empty without a selection.
    std::string getSelectedPath() const;
    /// Trims the path and root, confines the path to the root, empties the list and starts a load.
    void reload();
    /// As the list reports a picked entry.
    void onItemChosen(int index);

    const std::string& getPath() const { return mPath; }
    const std::string& getRoot() const { return mRoot; }
    int getViewMode() const { return mViewMode; }
    DirectoryList& getList() { return *mList; }
    const DirectoryList& getList() const { return *mList; }
    PathBar& getPathBar() { return mPathBar; }
    /// The entries shown, index for index with the list.
    const std::vector<DirectoryEntry>& getShownEntries() const { return mShown; }
    int getGeneration() const { return mLoader.generation(); }

    /// Trailing separators off, but "/" stays the file system's top.
    static std::string trimPath(const std::string& path);
    /// The folder above; "/" goes to the drive list (empty).
    static std::string parentOf(const std::string& path);
    /// Whether a path lies in the root, folder by folder (an empty root holds everything).
    static bool isWithinRoot(const std::string& path, const std::string& root);

private:
    void startLoad();

    std::string mPath;
    std::string mPattern;
    std::string mRoot;
    PathBar mPathBar;
    bool mShowPathBar = true;
    bool mShowParent = true;
    std::unique_ptr<DirectoryList> mList;
    Separator mSeparator{false};
    std::vector<DirectoryEntry> mShown;
    std::function<void(const std::string&)> mOnFileChosen;
    int mViewMode = VIEW_GRID;
    // Last: the worker is stopped and joined before anything it could reach goes.
    DirectoryLoader mLoader;
};

}  // namespace Gui

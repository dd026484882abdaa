/*
 * Connects a path bar, a list of entries and a background loader into a browser for choosing
 * files. Changes of path, root or view go through reload, which normalises the paths, empties the
 * list and starts a load; update later polls the loader and fills the list. A choice in the list
 * comes back through onItemChosen, which either enters a folder and reloads or reports a file.
 * mShown mirrors the list, so an index from the list finds its entry there.
 */
#include "Zava/Graphics/GUI/Components/FileBrowser.h"

#include "Zava/Graphics/Drawer/MmToPx.h"
#include "Zava/Graphics/GUI/Components/DirectoryLineList.h"
#include "Zava/Graphics/GUI/Components/DirectoryList.h"
#include "Zava/Graphics/GUI/Components/FolderListing.h"

namespace Gui {

namespace {

constexpr double BAR_HEIGHT_MM = 8.18;

}  // namespace

FileBrowser::FileBrowser(int viewMode, std::string path, std::string pattern, DirectoryLoader::Lister lister)
    : mPath(std::move(path)), mPattern(std::move(pattern)), mLoader(std::move(lister)) {
    // Comes first because it creates mList, which reload and layout use without a null test.
    setViewMode(viewMode);
    mPathBar.setOnPathChosen([this](const std::string& chosen) {
        // With "/home/user" open and no root, a chosen "home" becomes "/home". An empty choice
        // stays empty and leads to the drives.
        std::string next = chosen;
        // Without a root the bar's elements are relative to the file system's top.
        if (mRoot.empty() && !next.empty() && next.front() != '/' && mPath.starts_with("/")) {
            next = "/" + next;
        }
        mPath = next;
        reload();
    });
    addChild(&mSeparator);
    addChild(&mPathBar);
}

std::string FileBrowser::className() const {
    return "FileBrowser";
}

FileBrowser::~FileBrowser() {
    mOnFileChosen = nullptr;
}

std::string FileBrowser::trimPath(const std::string& path) {
    std::string trimmed = path;
    while (!trimmed.empty() && (trimmed.back() == '/' || trimmed.back() == '\\')) {
        trimmed.pop_back();
    }
    // The loop also strips a bare "/" to nothing, which would mean the drive list, so the root is
    // put back.
    if (trimmed.empty() && !path.empty() && path.front() == '/') {
        return "/";
    }
    return trimmed;
}

// "/home/user" gives "/home" and "/home" gives "/". The parent of "/" is the empty path, at which
// the loader's default lister shows the drives.
std::string FileBrowser::parentOf(const std::string& path) {
    if (path == "/") {
        return {};
    }
    const std::size_t slash = path.find_last_of("/\\");
    if (slash == std::string::npos) {
        return {};
    }
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

bool FileBrowser::isWithinRoot(const std::string& path, const std::string& root) {
    if (root.empty() || path == root) {
        return true;
    }
    if (root == "/") {
        return path.starts_with("/");
    }
    // The separator test keeps "/database" out of the root "/data" while "/data/a" passes. The
    // root "/" is handled above because its own slash is already the separator.
    return path.size() > root.size() && path.starts_with(root) &&
           (path[root.size()] == '/' || path[root.size()] == '\\');
}

void FileBrowser::setViewMode(int mode) {
    mViewMode = mode;
    if (mList) {
        // The old list has to leave the children before the assignment below destroys it.
        removeChild(mList.get());
    }
    mShowParent = mode != VIEW_LINES;
    if (mShowParent) {
        mList = std::make_unique<DirectoryList>();
    } else {
        mList = std::make_unique<DirectoryLineList>();
    }
    // The new list is empty, and the request depends on mShowParent, so the folder is listed
    // again.
    reload();
    mList->setOnSelectionChanged([this](int index) { onItemChosen(index); });
    addChild(mList.get());
    markLayoutDirty();
}

void FileBrowser::setPath(const std::string& folder) {
    mPath = folder;
    reload();
}

void FileBrowser::setRoot(const std::string& folder) {
    mRoot = folder;
    reload();
}

void FileBrowser::setPathBarVisible(bool visible) {
    mShowPathBar = visible;
    markLayoutDirty();
}

void FileBrowser::setOnFileChosen(std::function<void(const std::string&)> onFileChosen) {
    mOnFileChosen = std::move(onFileChosen);
}

std::string FileBrowser::getSelectedPath() const {
    const std::string name = mList->getSelectedText();
    if (name.empty()) {
        return {};
    }
    return mPath.empty() ? name : FolderListing::join(mPath, name);
}

void FileBrowser::reload() {
    mPath = trimPath(mPath);
    mRoot = trimPath(mRoot);
    // Going above the root ends at the root. The check also guarantees that mPath is at least as
    // long as mRoot, which the substr below needs: "/data/a/b" under "/data" gives "/a/b".
    if (!isWithinRoot(mPath, mRoot)) {
        mPath = mRoot;
    }
    mList->clear();
    // Emptied along with the list, so onItemChosen rejects any index until the new entries arrive.
    mShown.clear();
    startLoad();
    std::string relative = mPath.substr(mRoot.size());
    mPathBar.setPath(mRoot, relative);
}

void FileBrowser::startLoad() {
    mList->setLoading(true);
    mLoader.load({mPath, mPattern, mRoot, mShowParent});
}

void FileBrowser::update(double seconds) {
    Window::update(seconds);
    if (mLoader.resultsReady()) {
        applyResults();
    }
}

void FileBrowser::applyResults() {
    std::vector<DirectoryEntry> entries;
    // The ready flag can belong to an older load; then nothing is taken and the list goes on
    // showing that it is loading.
    if (!mLoader.takeResults(entries)) {
        return;
    }
    mList->clear();
    mShown = std::move(entries);
    for (const DirectoryEntry& entry : mShown) {
        mList->addEntry(entry);
    }
    mList->setScrollPosition(mPathBar.getRememberedScroll());
    mList->setLoading(false);
}

void FileBrowser::onItemChosen(int index) {
    // Saved before reload clears the list, for applyResults to restore later.
    mPathBar.rememberScroll(mList->getScrollPosition());
    if (index < 0 || index >= static_cast<int>(mShown.size())) {
        return;
    }
    // Copied: reload replaces the listing.
    const DirectoryEntry entry = mShown[static_cast<std::size_t>(index)];
    if (entry.name == ".." && !mPath.empty()) {
        // At "/" this gives the empty path and so the drives, unless a root is set, in which case
        // reload returns to it.
        mPath = parentOf(mPath);
        reload();
        return;
    }
    if (entry.type != DirectoryEntry::TYPE_DRIVE && entry.type != DirectoryEntry::TYPE_FOLDER) {
        if (mOnFileChosen) {
            // The copy keeps the function alive while it runs, even if it calls setOnFileChosen
            // and replaces the member.
            const std::function<void(const std::string&)> onFileChosen = mOnFileChosen;
            onFileChosen(FolderListing::join(mPath, entry.name));
        }
        return;
    }
    // At the drive level the path is empty and the entry's name is already a full path.
    mPath = mPath.empty() ? entry.name : FolderListing::join(mPath, entry.name);
    reload();
}

void FileBrowser::setVisible(bool visible) {
    Window::setVisible(visible);
    if (visible) {
        // Showing the browser lists the folder afresh, which picks up changes made while it was
        // hidden.
        reload();
    }
}

int FileBrowser::layout() {
    const int preferred = Window::layout();
    const int barHeight = mmToPx(BAR_HEIGHT_MM);
    int shownHeight = 0;
    if (mShowPathBar) {
        mPathBar.setPosition(0, 0);
        mPathBar.setSize(mWidth, barHeight);
        mPathBar.setVisibleFlag(true);
        mSeparator.setVisibleFlag(false);
        shownHeight = barHeight;
    } else {
        mSeparator.setPosition(0, 0);
        mSeparator.setSize(mWidth, 1);
        mSeparator.setVisibleFlag(true);
        mPathBar.setVisibleFlag(false);
        shownHeight = 1;
    }
    mList->setPosition(0, -shownHeight);
    // One pixel stays free at the bottom: with a height of 600 and a bar of 50, the list starts at
    // y = -50 and is 549 high.
    mList->setSize(mWidth, mHeight - shownHeight - 1);
    return preferred;
}

}  // namespace Gui

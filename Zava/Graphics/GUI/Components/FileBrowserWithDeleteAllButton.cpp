/*
 * Adds a button to the file browser that deletes the files listed for the current folder, or hands
 * that folder to the owner's handler if one is set. Each way through deleteAll ends in a reload,
 * so the list is read afresh instead of being edited here. The button's enabled state follows the
 * list: applyResults sets it when a listing is shown, and update corrects it after changes made in
 * between.
 */
#include "Zava/Graphics/GUI/Components/FileBrowserWithDeleteAllButton.h"

#include "Zava/Graphics/Drawer/MmToPx.h"
#include "Zava/Graphics/GUI/Components/ButtonStylePresets.h"
#include "Zava/Graphics/GUI/Components/DirectoryList.h"
#include "Zava/Graphics/GUI/Components/FolderListing.h"
#include "Zava/Graphics/Utils/SymbolManager.h"
#include "framework/logger/LogModules.h"
#include "framework/logger/Logger.h"

#include <filesystem>
#include <system_error>

namespace Gui {

namespace {

using zuz::modules::DRAW;
constexpr double BUTTON_WIDTH_MM = 20.0;
constexpr double BUTTON_HEIGHT_MM = 11.54;

IconTextButtonStyle deleteButtonStyle() {
    IconTextButtonStyle style = makeFlatIconTextButtonStyle();
    return style;
}

// A negative texture number cast to unsigned would turn into a huge id, so whatever is not
// positive becomes 0.
unsigned int clearAllIcon() {
    const int texture = SymbolManager::instance().getSymbol("Misc/ClearAll.png").texture;
    return texture > 0 ? static_cast<unsigned int>(texture) : 0U;
}

}  // namespace

FileBrowserWithDeleteAllButton::FileBrowserWithDeleteAllButton(int viewMode, std::string path, std::string pattern,
                                                               DirectoryLoader::Lister lister)
    : FileBrowser(viewMode, std::move(path), std::move(pattern), std::move(lister)),
      mDeleteButton("Delete All", deleteButtonStyle(), clearAllIcon(), [this] { deleteAll(); }) {
    // Stays off until update or applyResults finds an entry in the list.
    mDeleteButton.setEnabled(false);
    addChild(&mDeleteButton);
}

std::string FileBrowserWithDeleteAllButton::className() const {
    return "FileBrowserWithDeleteAllButton";
}

FileBrowserWithDeleteAllButton::~FileBrowserWithDeleteAllButton() {
    mOnDeleteAll = nullptr;
}

void FileBrowserWithDeleteAllButton::setOnDeleteAll(std::function<void(const std::string&)> onDeleteAll) {
    mOnDeleteAll = std::move(onDeleteAll);
}

void FileBrowserWithDeleteAllButton::update(double seconds) {
    FileBrowser::update(seconds);
    // Also covers a reload, which empties the list before the next listing arrives.
    const bool any = !getList().isEmpty();
    if (mDeleteButton.isEnabled() != any) {
        mDeleteButton.setEnabled(any);
    }
}

void FileBrowserWithDeleteAllButton::applyResults() {
    FileBrowser::applyResults();
    mDeleteButton.setEnabled(!getList().isEmpty());
}

void FileBrowserWithDeleteAllButton::deleteAll() {
    // A copy, because getPath returns a reference to the browser's own string, which a handler
    // could change through setPath.
    const std::string folder = getPath();
    if (mOnDeleteAll) {
        // The handler runs from a local copy, so it may call setOnDeleteAll without destroying the
        // function that is still running.
        const std::function<void(const std::string&)> onDeleteAll = mOnDeleteAll;
        onDeleteAll(folder);
        reload();
        return;
    }
    mLastDeleteFailures = 0;
    // An empty path is the drive list, where no file can be deleted; join would turn "" and "a"
    // into "/a", a file at the file system's top.
    if (folder.empty()) {
        reload();
        return;
    }
    namespace fs = std::filesystem;
    int attempted = 0;
    for (const DirectoryEntry& entry : getShownEntries()) {
        // A name with a slash would reach outside the folder once joined, so such entries are
        // passed over and not counted as attempted.
        if (entry.type != DirectoryEntry::TYPE_FILE || entry.name.empty() || entry.name == "." || entry.name == ".." ||
            entry.name.find('/') != std::string::npos) {
            continue;
        }
        const fs::path full = FolderListing::join(folder, entry.name);
        std::error_code error;
        // A link goes, its target stays; a folder that took the file's name stays.
        const fs::file_status status = fs::symlink_status(full, error);
        if (error || fs::is_directory(status)) {
            ++attempted;
            ++mLastDeleteFailures;
            continue;
        }
        ++attempted;
        // remove returns false without an error when the file is already gone, which counts as a
        // failure too.
        if (!fs::remove(full, error) || error) {
            ++mLastDeleteFailures;
        }
    }
    if (mLastDeleteFailures > 0) {
        ZUZ_LOG(zuz::LOG_WARN, DRAW,
                "Delete All: " << mLastDeleteFailures << " of " << attempted << " files could not be deleted.");
    }
    reload();
}

int FileBrowserWithDeleteAllButton::layout() {
    const int preferred = FileBrowser::layout();
    // Overrides the base's placement of the list, which now fills the window from its top left
    // corner.
    getList().setPosition(0, 0);
    getList().setSize(mWidth, mHeight);
    const int margin = getMargin();
    mDeleteButton.setSize(mmToPx(BUTTON_WIDTH_MM), mmToPx(BUTTON_HEIGHT_MM));
    // y falls towards the bottom, so this is one margin below the window's lower edge: margin 10
    // and height 300 give -310.
    mDeleteButton.setPosition(margin, -margin - mHeight);
    mDeleteButton.setVisibleFlag(true);
    return preferred;
}

}  // namespace Gui

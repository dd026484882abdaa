/*
 * Checks a FileBrowser and its variant with a Delete All button: which entries they show, how a
 * chosen entry or path bar element changes the folder, and what gets deleted. Most tests work on
 * real folders in a temporary directory; others pass in a lister to control timing or contents.
 * Each change of path starts a listing on another thread, and its entries appear only once update
 * has run on the test's thread, so tests call loaded before they look at names or choose by index.
 */
#include "Zava/Graphics/GUI/Components/DirectoryList.h"
#include "Zava/Graphics/GUI/Components/FileBrowser.h"
#include "Zava/Graphics/GUI/Components/FileBrowserWithDeleteAllButton.h"
#include "Zava/Graphics/GUI/Components/PathElementButton.h"
#include "Zava/Graphics/GUI/Components/WindowManager.h"
#include "tests/support/Eventually.h"
#include "tests/support/TempDir.h"
#include "tests/support/gui/GuiDriver.h"
#include "tests/support/gui/GuiTest.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Creates the file or overwrites it; the parent folder has to exist.
void touch(const fs::path& path) {
    std::ofstream(path) << "x";
}

std::vector<std::string> shownNames(const Gui::FileBrowser& browser) {
    std::vector<std::string> names;
    for (const DirectoryEntry& entry : browser.getShownEntries()) {
        names.push_back(entry.name);
    }
    return names;
}

// Gives the position in the shown order, which is what onItemChosen and setSelectedIndex expect,
// or -1 when the name is not shown. An index is good only until the next listing.
int indexOf(const Gui::FileBrowser& browser, const std::string& name) {
    const auto& entries = browser.getShownEntries();
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (entries[i].name == name) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

/// Runs updates, as the GUI thread does, until the browser shows a finished listing.
bool loaded(Gui::FileBrowser& browser) {
    // Without the update in the loop a finished listing would not be taken over and the wait would
    // run to its limit. The result is false on a timeout, so callers assert it.
    return kivtest::eventually([&] {
        browser.update(0.0);
        return !browser.getList().isLoading();
    });
}

// Sets up a folder root with the subfolders alpha and beta, two .xml files and one .txt file;
// alpha itself holds a folder and a file. The names are chosen so that the filter *.xml leaves
// notes.txt out.
class FileBrowserTest : public kivtest::GuiTest {
protected:
    FileBrowserTest() : GuiTest(320, 240) {}

    void SetUp() override {
        GuiTest::SetUp();
        fs::create_directories(dir / "root" / "alpha" / "inner");
        fs::create_directories(dir / "root" / "beta");
        touch(dir / "root" / "plan1.xml");
        touch(dir / "root" / "plan2.xml");
        touch(dir / "root" / "notes.txt");
        touch(dir / "root" / "alpha" / "deep.xml");
        // Kept without a trailing slash, so tests can build expected paths by appending "/alpha"
        // and the like.
        root = (dir / "root").string();
    }

    kivtest::TempDir dir;
    std::string root;
};

TEST_F(FileBrowserTest, FoldersComeFirstThenMatchingFilesOnly) {
    Gui::FileBrowser browser(Gui::FileBrowser::VIEW_GRID, root, "*.xml");
    EXPECT_EQ(browser.className(), "FileBrowser");
    // The constructor has already asked for the first listing, before any update.
    EXPECT_TRUE(browser.getList().isLoading());
    ASSERT_TRUE(loaded(browser));
    // Without a root the parent entry leads up.
    EXPECT_EQ(shownNames(browser), (std::vector<std::string>{"..", "alpha", "beta", "plan1.xml", "plan2.xml"}));
    EXPECT_EQ(browser.getList().getCount(), 5);
}

TEST_F(FileBrowserTest, TheRootConfinesThePath) {
    // The start folder lies outside the root set next and was not created, so setRoot has to move
    // the path.
    Gui::FileBrowser browser(Gui::FileBrowser::VIEW_GRID, (dir / "elsewhere").string(), "*.xml");
    browser.setRoot(root + "/");
    EXPECT_EQ(browser.getRoot(), root);
    EXPECT_EQ(browser.getPath(), root);
    ASSERT_TRUE(loaded(browser));
    // At the root there is no way up.
    EXPECT_EQ(shownNames(browser), (std::vector<std::string>{"alpha", "beta", "plan1.xml", "plan2.xml"}));

    browser.onItemChosen(indexOf(browser, "alpha"));
    EXPECT_EQ(browser.getPath(), root + "/alpha");
    ASSERT_TRUE(loaded(browser));
    EXPECT_EQ(shownNames(browser), (std::vector<std::string>{"..", "inner", "deep.xml"}));
    // Index 0 is the parent entry, which is shown again now that the path is below the root.
    browser.onItemChosen(0);
    EXPECT_EQ(browser.getPath(), root);

    // A shorter path, or a sibling that merely starts with the root's name, becomes the root.
    browser.setPath(dir.path().string());
    EXPECT_EQ(browser.getPath(), root);
    // The folder is real, so the path is turned down for its place and not because it is missing.
    fs::create_directories(dir / "root2");
    browser.setPath((dir / "root2").string());
    EXPECT_EQ(browser.getPath(), root);
    ASSERT_TRUE(loaded(browser));
}

TEST_F(FileBrowserTest, PathRules) {
    struct Case {
        std::string path;
        std::string trimmed;
        std::string parent;
    };
    // The parent of "/" is the empty path, which stands for the drive list. A backslash at the end
    // is trimmed like a slash, and a name without a separator has no parent.
    const Case cases[] = {
        {"/", "/", ""},          {"//", "/", ""}, {"/media/usb/", "/media/usb", "/media"},
        {"/home", "/home", "/"}, {"", "", ""},    {"data\\", "data", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Gui::FileBrowser::trimPath(c.path), c.trimmed) << c.path;
        EXPECT_EQ(Gui::FileBrowser::parentOf(c.trimmed), c.parent) << c.path;
    }
    // An empty root confines nothing.
    EXPECT_TRUE(Gui::FileBrowser::isWithinRoot("/a/b", ""));
    EXPECT_TRUE(Gui::FileBrowser::isWithinRoot("/a/b", "/a"));
    EXPECT_TRUE(Gui::FileBrowser::isWithinRoot("/a", "/a"));
    EXPECT_TRUE(Gui::FileBrowser::isWithinRoot("/a", "/"));
    // Comparing the leading characters alone would accept this one; the match has to end at a
    // separator or at the end of the path.
    EXPECT_FALSE(Gui::FileBrowser::isWithinRoot("/ab", "/a"));
    EXPECT_FALSE(Gui::FileBrowser::isWithinRoot("/", "/a"));
    // The drive list lies above the root, so a browser with a root cannot reach it.
    EXPECT_FALSE(Gui::FileBrowser::isWithinRoot("", "/a"));
}

TEST_F(FileBrowserTest, TheLineViewHasNoParentEntry) {
    Gui::FileBrowser browser(Gui::FileBrowser::VIEW_LINES, root + "/alpha", "*.xml");
    ASSERT_TRUE(loaded(browser));
    EXPECT_EQ(browser.getList().className(), "DirectoryLineList");
    EXPECT_EQ(shownNames(browser), (std::vector<std::string>{"inner", "deep.xml"}));
    // Switching the view keeps the folder.
    browser.setViewMode(Gui::FileBrowser::VIEW_GRID);
    ASSERT_TRUE(loaded(browser));
    EXPECT_EQ(browser.getList().className(), "DirectoryList");
    EXPECT_EQ(shownNames(browser), (std::vector<std::string>{"..", "inner", "deep.xml"}));
}

TEST_F(FileBrowserTest, AChosenFileIsReportedWithItsFullPath) {
    Gui::FileBrowser browser(Gui::FileBrowser::VIEW_GRID, root, "*.xml");
    std::vector<std::string> chosen;
    browser.setOnFileChosen([&chosen](const std::string& path) { chosen.push_back(path); });
    ASSERT_TRUE(loaded(browser));
    EXPECT_EQ(browser.getSelectedPath(), "");
    const int plan = indexOf(browser, "plan2.xml");
    // Selecting only marks the entry; the handler is called by onItemChosen below, which for a
    // file leaves the path as it was.
    browser.getList().setSelectedIndex(plan, false, false);
    EXPECT_EQ(browser.getSelectedPath(), root + "/plan2.xml");
    browser.onItemChosen(plan);
    EXPECT_EQ(chosen, (std::vector<std::string>{root + "/plan2.xml"}));
    EXPECT_EQ(browser.getPath(), root);
}

/// A lister whose loads of one path wait until the test lets them go.
class HeldLister {
public:
    explicit HeldLister(std::string held) : mHeld(std::move(held)) {}
    Gui::DirectoryLoader::Lister lister() {
        // The lambda points back to this object, which therefore has to outlive the browser that
        // uses it.
        return [this](const Gui::FolderRequest& request, const std::atomic<bool>&) {
            std::unique_lock<std::mutex> lock(mMutex);
            if (request.path == mHeld) {
                mStartedHeld = true;
                mChanged.notify_all();
                // The wait lets go of the mutex, so waitHeld and release can run while the listing
                // is held.
                mChanged.wait(lock, [this] { return mReleased; });
            }
            // The entry's name carries the requested path, so a test can tell which load it came
            // from.
            return std::vector<DirectoryEntry>{{"from " + request.path, "x", "", DirectoryEntry::TYPE_FOLDER}};
        };
    }
    bool waitHeld() {
        std::unique_lock<std::mutex> lock(mMutex);
        // The flag stays set, so a listing that started before this call is not missed. False
        // means that none started within the limit.
        return mChanged.wait_for(lock, kivtest::kEventuallyLimit, [this] { return mStartedHeld; });
    }
    void release() {
        {
            const std::lock_guard<std::mutex> lock(mMutex);
            mReleased = true;
        }
        mChanged.notify_all();
    }

private:
    std::string mHeld;
    std::mutex mMutex;
    std::condition_variable mChanged;
    bool mStartedHeld = false;
    bool mReleased = false;
};

TEST_F(FileBrowserTest, OfTwoQuickReloadsOnlyTheSecondListingShows) {
    HeldLister held("/first");
    Gui::FileBrowser browser(Gui::FileBrowser::VIEW_LINES, "/first", "*", held.lister());
    ASSERT_TRUE(held.waitHeld());
    // This has to return while the first listing is still held: if it waited for that listing,
    // release would not be reached.
    browser.setPath("/second");
    // The first load finishes after the second was asked for.
    held.release();
    ASSERT_TRUE(loaded(browser));
    EXPECT_EQ(shownNames(browser), (std::vector<std::string>{"from /second"}));
    // The constructor's load was generation 1 and setPath made it 2.
    EXPECT_EQ(browser.getGeneration(), 2);
}

TEST_F(FileBrowserTest, UpFromTheTopOfTheFileSystemIsTheDriveList) {
    Gui::FileBrowser browser(
        Gui::FileBrowser::VIEW_GRID, "/", "*", [](const Gui::FolderRequest& request, const std::atomic<bool>&) {
            // An empty path asks for the drives instead of a folder's content.
            if (request.path.empty()) {
                return std::vector<DirectoryEntry>{{"/", "/ Local", "", DirectoryEntry::TYPE_DRIVE},
                                                   {"/media/usb", "usb Removable", "", DirectoryEntry::TYPE_DRIVE}};
            }
            return std::vector<DirectoryEntry>{{"..", "..", "", DirectoryEntry::TYPE_FOLDER},
                                               {"etc", "etc", "", DirectoryEntry::TYPE_FOLDER}};
        });
    ASSERT_TRUE(loaded(browser));
    EXPECT_EQ(browser.getPath(), "/");
    // Index 0 is the parent entry, and the parent of "/" is the empty path.
    browser.onItemChosen(0);
    EXPECT_EQ(browser.getPath(), "");
    ASSERT_TRUE(loaded(browser));
    EXPECT_EQ(shownNames(browser), (std::vector<std::string>{"/", "/media/usb"}));
    // Into a mount, into a folder, and up to the mount's parent folder.
    browser.onItemChosen(1);
    EXPECT_EQ(browser.getPath(), "/media/usb");
    ASSERT_TRUE(loaded(browser));
    browser.onItemChosen(1);
    EXPECT_EQ(browser.getPath(), "/media/usb/etc");
    ASSERT_TRUE(loaded(browser));
    browser.onItemChosen(0);
    EXPECT_EQ(browser.getPath(), "/media/usb");
    ASSERT_TRUE(loaded(browser));
    // Going up from a mount follows the path, not the way the user came: /media/usb leads to
    // /media and not back to the drives.
    browser.onItemChosen(0);
    EXPECT_EQ(browser.getPath(), "/media");
    ASSERT_TRUE(loaded(browser));
}

TEST_F(FileBrowserTest, TheDeleteButtonIsDisabledWhileTheListingIsEmpty) {
    fs::create_directories(dir / "empty");
    // The line view has no parent entry, so an empty folder gives a list that is truly empty.
    Gui::FileBrowserWithDeleteAllButton browser(Gui::FileBrowser::VIEW_LINES, (dir / "empty").string(), "*.xml");
    EXPECT_EQ(browser.className(), "FileBrowserWithDeleteAllButton");
    EXPECT_FALSE(browser.getDeleteButton().isEnabled());
    ASSERT_TRUE(loaded(browser));
    EXPECT_FALSE(browser.getDeleteButton().isEnabled());
    EXPECT_EQ(browser.getList().getEmptyText(), "No Files");
    browser.setPath(root);
    browser.update(0.0);
    // After a single update the new listing may or may not have arrived, so only the rule that
    // ties the button to the list is checked here.
    EXPECT_TRUE(browser.getList().isEmpty() == !browser.getDeleteButton().isEnabled());
    ASSERT_TRUE(loaded(browser));
    EXPECT_TRUE(browser.getDeleteButton().isEnabled());
}

TEST_F(FileBrowserTest, DeleteAllRemovesFilesOnlyAndCountsFailures) {
    const fs::path folder = dir / "briefings";
    fs::create_directories(folder / "kept" / "child");
    touch(folder / "kept" / "child" / "x.pdf");
    touch(folder / "a.pdf");
    touch(folder / "b.pdf");
    touch(folder / "readonly.pdf");
    // On POSIX, removing a file needs write permission on its folder, not on the file, so this one
    // is expected to go as well.
    fs::permissions(folder / "readonly.pdf", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    touch(folder / "turns-into-folder.pdf");
    touch(dir / "target.pdf");
    // Deleting has to remove the link itself and leave target.pdf, which lies outside the folder.
    fs::create_symlink(dir / "target.pdf", folder / "link.pdf");
    touch(folder / "other.txt");

    Gui::FileBrowserWithDeleteAllButton browser(Gui::FileBrowser::VIEW_GRID, folder.string(), "*.pdf");
    ASSERT_TRUE(loaded(browser));
    ASSERT_EQ(shownNames(browser), (std::vector<std::string>{"..", "kept", "a.pdf", "b.pdf", "link.pdf", "readonly.pdf",
                                                             "turns-into-folder.pdf"}));
    // Between listing and deleting, a listed file's name becomes a folder with content.
    fs::remove(folder / "turns-into-folder.pdf");
    // A folder with content cannot be removed by a plain delete, so this one name fails. It also
    // shows that deleting is not recursive, or the child folder would be lost.
    fs::create_directories(folder / "turns-into-folder.pdf" / "in");
    // Drops earlier messages, so the one found below comes from deleteAll.
    log.clear();
    browser.deleteAll();
    EXPECT_EQ(browser.getLastDeleteFailures(), 1);
    // The five are a, b, link, readonly and turns-into-folder; the parent entry and the folder
    // kept are not counted.
    EXPECT_TRUE(log.contains("Delete All: 1 of 5 files could not be deleted."));
    EXPECT_FALSE(fs::exists(folder / "a.pdf"));
    EXPECT_FALSE(fs::exists(folder / "b.pdf"));
    EXPECT_FALSE(fs::exists(folder / "readonly.pdf"));
    // symlink_status looks at the link itself, where exists would follow it to the target.
    EXPECT_FALSE(fs::is_symlink(fs::symlink_status(folder / "link.pdf")));
    EXPECT_TRUE(fs::exists(dir / "target.pdf")) << "a link's target stays";
    EXPECT_TRUE(fs::exists(folder / "kept" / "child" / "x.pdf"));
    EXPECT_TRUE(fs::exists(folder / "turns-into-folder.pdf" / "in"));
    EXPECT_TRUE(fs::exists(folder / "other.txt"));
    EXPECT_TRUE(fs::exists(folder)) << "the parent entry is never deleted";
    // The listing reloads.
    ASSERT_TRUE(loaded(browser));
    // The replaced name is now listed as a folder, and folders are shown whatever the filter says.
    EXPECT_EQ(shownNames(browser), (std::vector<std::string>{"..", "kept", "turns-into-folder.pdf"}));
}

TEST_F(FileBrowserTest, AnOwnerHandlerDecidesInsteadOfDeleting) {
    Gui::FileBrowserWithDeleteAllButton browser(Gui::FileBrowser::VIEW_LINES, root, "*.xml");
    std::vector<std::string> asked;
    // With a handler set, deleteAll passes on the folder's path and removes nothing itself.
    browser.setOnDeleteAll([&asked](const std::string& folder) { asked.push_back(folder); });
    ASSERT_TRUE(loaded(browser));
    browser.deleteAll();
    EXPECT_EQ(asked, (std::vector<std::string>{root}));
    EXPECT_TRUE(fs::exists(dir / "root" / "plan1.xml"));
}

TEST_F(FileBrowserTest, ThePathBarLeadsBackUp) {
    Gui::FileBrowser browser(Gui::FileBrowser::VIEW_LINES, root + "/alpha/inner", "*.xml");
    browser.setRoot(root);
    Gui::PathBar& bar = browser.getPathBar();
    // Counted from the root, the path has the two segments alpha and inner.
    ASSERT_EQ(bar.getSegments().size(), 2u);
    EXPECT_EQ(bar.getHome().name, root);
    // Element numbers of the segments begin at 2, so this is the first one, alpha.
    bar.choose(2);
    EXPECT_EQ(browser.getPath(), root + "/alpha");
    bar.choose(Gui::PathBar::HOME_ELEMENT);
    EXPECT_EQ(browser.getPath(), root);
    EXPECT_TRUE(bar.getSegments().empty());

    // Without a root the elements are the folders from the file system's top.
    browser.setRoot("");
    browser.setPath(root + "/alpha");
    std::size_t folders = 0;
    // relative_path drops the leading slash, which is the home element and not a segment. The
    // count depends on where the temporary directory lies.
    for (const auto& part : fs::path(root + "/alpha").relative_path()) {
        folders += part.empty() ? 0 : 1;
    }
    ASSERT_EQ(bar.getSegments().size(), folders);
    // The last of n segments is element n + 1, so element n is the one before it. For
    // /tmp/x/root/alpha, n is 4: alpha is element 5 and root is element 4.
    bar.choose(static_cast<int>(bar.getSegments().size()));
    EXPECT_EQ(browser.getPath(), root);
    // With no root set, home leads to the drive list, whose path is empty.
    bar.choose(Gui::PathBar::HOME_ELEMENT);
    EXPECT_EQ(browser.getPath(), "");
    ASSERT_TRUE(loaded(browser));
}

TEST_F(FileBrowserTest, TheDeleteButtonUnderTheRowsDeletesOnAClick) {
    auto manager = makeManager();
    const fs::path folder = dir / "pdfs";
    fs::create_directories(folder);
    touch(folder / "one.pdf");
    Gui::FileBrowserWithDeleteAllButton browser(Gui::FileBrowser::VIEW_LINES, folder.string(), "*.pdf");
    browser.setPathBarVisible(false);
    browser.setPosition(0, 240);
    // The browser reaches from y 240 down to 80, which leaves room on the screen for the button
    // beneath it.
    browser.setSize(320, 160);
    manager->addChild(&browser);
    ASSERT_TRUE(loaded(browser));
    drawFrame(*manager);
    EXPECT_FALSE(browser.getPathBar().isVisible());
    // With the path bar hidden, the list starts at the browser's own top edge.
    EXPECT_EQ(browser.getList().getPosition().y, 0);
    const Gui::IconTextButton& button = browser.getDeleteButton();
    EXPECT_TRUE(button.isEnabled());
    EXPECT_LT(button.top(), browser.bottom());
    kivtest::GuiDriver driver(*manager);
    // The middle of the button: half the height is subtracted because y points up. No handler is
    // set, so the click deletes at once.
    driver.click(button.left() + button.width() / 2, button.top() - button.height() / 2);
    EXPECT_FALSE(fs::exists(folder / "one.pdf"));
    // Deleting starts a new listing; the button is disabled only once that has come back empty.
    ASSERT_TRUE(loaded(browser));
    drawFrame(*manager);
    EXPECT_FALSE(button.isEnabled());
    manager->removeAllChildren();
}

TEST_F(FileBrowserTest, GoingBackUpRestoresTheFoldersScroll) {
    auto manager = makeManager();
    const fs::path folder = dir / "many";
    fs::create_directories(folder / "sub");
    // Sixty rows are more than the browser's height can show, so there is something to scroll.
    for (int i = 0; i < 60; ++i) {
        touch(folder / ("plan" + std::to_string(i) + ".xml"));
    }
    Gui::FileBrowser browser(Gui::FileBrowser::VIEW_LINES, folder.string(), "*.xml");
    // With the temporary directory as root, the folder many is the first segment of the path bar,
    // element 2.
    browser.setRoot(dir.path().string());
    browser.setPosition(0, 240);
    browser.setSize(320, 240);
    manager->addChild(&browser);
    ASSERT_TRUE(loaded(browser));
    drawFrame(*manager);
    // Set before leaving: the position has to be remembered for this folder while sub starts at 0.
    browser.getList().setScrollPosition(0.5);
    browser.onItemChosen(indexOf(browser, "sub"));
    ASSERT_TRUE(loaded(browser));
    drawFrame(*manager);
    EXPECT_DOUBLE_EQ(browser.getList().getScrollPosition(), 0.0);
    browser.getPathBar().choose(2);
    EXPECT_EQ(browser.getPath(), folder.string());
    ASSERT_TRUE(loaded(browser));
    // The new listing is loaded and drawn before the check, so a reset of the scroll by either
    // step would show.
    drawFrame(*manager);
    EXPECT_NEAR(browser.getList().getScrollPosition(), 0.5, 1e-9);
    manager->removeAllChildren();
}

// Adds a folder of 20000 files in a fixture of its own, so the other tests do not pay for creating
// them.
class LargeFolderTest : public FileBrowserTest {
protected:
    void SetUp() override {
        FileBrowserTest::SetUp();
        big = dir / "big";
        fs::create_directories(big);
        for (int i = 0; i < 20000; ++i) {
            std::ofstream(big / ("plan" + std::to_string(i) + ".xml"));
        }
    }
    fs::path big;
};

TEST_F(LargeFolderTest, ABigFolderListsOffTheGuiThreadAndADestroyedBrowserStopsItsLoad) {
    {
        // The inner scope destroys this browser before the timing below begins.
        Gui::FileBrowser browser(Gui::FileBrowser::VIEW_LINES, big.string(), "*.xml");
        // The GUI thread is not held: the list shows the loading state at once.
        browser.update(0.0);
        ASSERT_TRUE(loaded(browser));
        EXPECT_EQ(browser.getList().getCount(), 20000);
    }
    const auto before = std::chrono::steady_clock::now();
    {
        auto browser = std::make_unique<Gui::FileBrowser>(Gui::FileBrowser::VIEW_GRID, big.string(), "*.xml");
        // The scope ends right after this update without waiting for the listing, so the time
        // measured covers construction, one update and the destructor, which has to stop the load.
        browser->update(0.0);
    }
    EXPECT_LT(std::chrono::steady_clock::now() - before, kivtest::kEventuallyLimit);
}

}  // namespace

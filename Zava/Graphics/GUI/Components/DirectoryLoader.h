#pragma once

#include "Zava/Graphics/GUI/Components/DirectoryEntry.h"
#include "Zava/Graphics/GUI/Components/FolderListing.h"

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace Gui {

/// The file browser's one listing thread. A load request replaces any waiting
/// one and makes every older load stale (a generation number); a stale load
/// stops at its next entry. Results wait in a delivery slot until the GUI
/// thread takes them; a stale delivery is dropped. The destructor stops the
/// thread and joins it.
class DirectoryLoader {
public:
    /// Lists one request; must return soon after stop is set.
    using Lister = std::function<std::vector<DirectoryEntry>(const FolderRequest&, const std::atomic<bool>& stop)>;

    /// An empty lister lists drives for an empty path and folders otherwise.
    explicit DirectoryLoader(Lister lister = {});
    ~DirectoryLoader();
    DirectoryLoader(const DirectoryLoader&) = delete;
    DirectoryLoader& operator=(const DirectoryLoader&) = delete;

    /// Any thread; returns the generation of the new load.
    int load(FolderRequest request);
    /// The latest generation.
    int generation() const { return mGeneration.load(); }
    /// A delivered listing of the latest load is waiting.
    bool resultsReady() const { return mResultsReady.load(); }
    /// Moves the waiting listing of the latest load out; false when there is none.
    bool takeResults(std::vector<DirectoryEntry>& entries);
    /// Accepts a listing only when it carries the latest generation.
    void deliver(std::vector<DirectoryEntry> entries, int generation);

private:
    void run();

    Lister mLister;
    std::atomic<int> mGeneration{0};
    std::atomic<bool> mResultsReady{false};
    std::atomic<bool> mStopLoad{false};

    mutable std::mutex mMutex;
    std::condition_variable mWake;
    bool mStopping = false;                 // guarded by mMutex
    std::optional<FolderRequest> mPending;  // guarded by mMutex
    int mPendingGeneration = 0;             // guarded by mMutex
    std::vector<DirectoryEntry> mResults;   // guarded by mMutex
    int mResultsGeneration = 0;             // guarded by mMutex
    std::thread mThread;
};

}  // namespace Gui

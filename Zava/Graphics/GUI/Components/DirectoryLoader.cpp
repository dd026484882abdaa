/*
 * Lists folders on a worker thread and keeps at most one request and one result waiting. load
 * fills the request slot and raises the generation, run takes the request and calls the lister
 * without holding the mutex, and deliver parks the entries until takeResults moves them out. The
 * stop flag cuts old work short, while the generation comparison decides whether a result still
 * counts.
 */
#include "Zava/Graphics/GUI/Components/DirectoryLoader.h"

#include "Zava/Graphics/GUI/Components/DriveList.h"
#include "framework/logger/LogModules.h"
#include "framework/logger/Logger.h"

#include <exception>

namespace Gui {

namespace {

using zuz::modules::DRAW;

/// The real drives and folders; the home folder is looked up once, by the thread that builds the loader.
DirectoryLoader::Lister makeDefaultLister() {
    DriveList::Sources sources;
    sources.home = DriveList::findHome();
    return [sources](const FolderRequest& request, const std::atomic<bool>& stop) {
        if (request.path.empty()) {
            return DriveList(sources).list();
        }
        return FolderListing::list(request, stop);
    };
}

}  // namespace

DirectoryLoader::DirectoryLoader(Lister lister) : mLister(lister ? std::move(lister) : makeDefaultLister()) {
    // Started in the body, once the members that run uses have been initialised.
    mThread = std::thread([this] { run(); });
}

DirectoryLoader::~DirectoryLoader() {
    {
        const std::lock_guard<std::mutex> lock(mMutex);
        // Set under the mutex, so run cannot test its wait condition, miss the flag and then sleep
        // through the wake-up.
        mStopping = true;
        mStopLoad = true;
    }
    mWake.notify_all();
    mThread.join();
}

int DirectoryLoader::load(FolderRequest request) {
    int generation = 0;
    {
        const std::lock_guard<std::mutex> lock(mMutex);
        generation = ++mGeneration;
        mPending = std::move(request);
        mPendingGeneration = generation;
        // The running load is stale now: it stops at its next entry.
        mStopLoad = true;
    }
    mWake.notify_all();
    return generation;
}

bool DirectoryLoader::takeResults(std::vector<DirectoryEntry>& entries) {
    if (!mResultsReady.load()) {
        return false;
    }
    const std::lock_guard<std::mutex> lock(mMutex);
    // Cleared for a stale listing too: if generation 4 is parked and load has moved on to 5, the
    // caller gets false until 5 is delivered.
    mResultsReady = false;
    if (mResultsGeneration != mGeneration.load()) {
        return false;
    }
    entries = std::move(mResults);
    mResults.clear();
    return true;
}

void DirectoryLoader::deliver(std::vector<DirectoryEntry> entries, int generation) {
    const std::lock_guard<std::mutex> lock(mMutex);
    // Catches a load that came in after run tested the stop flag but before this lock was taken.
    if (generation != mGeneration.load()) {
        return;
    }
    mResults = std::move(entries);
    mResultsGeneration = generation;
    mResultsReady = true;
}

void DirectoryLoader::run() {
    for (;;) {
        FolderRequest request;
        int generation = 0;
        {
            std::unique_lock<std::mutex> lock(mMutex);
            mWake.wait(lock, [this] { return mStopping || mPending.has_value(); });
            if (mStopping) {
                return;
            }
            request = std::move(*mPending);
            mPending.reset();
            generation = mPendingGeneration;
            // Cleared in the same locked step that takes the request, so a load arriving later
            // sets it again and its stop is not lost.
            mStopLoad = false;
        }
        try {
            std::vector<DirectoryEntry> entries = mLister(request, mStopLoad);
            if (!mStopLoad.load()) {
                deliver(std::move(entries), generation);
            }
        } catch (const std::exception& error) {
            ZUZ_LOG(zuz::LOG_ERROR, DRAW, "Listing a folder failed: " << error.what());
        } catch (...) {
            ZUZ_LOG(zuz::LOG_ERROR, DRAW, "Listing a folder failed.");
        }
    }
}

}  // namespace Gui

/*
 * Queues the paths of stored text files and decodes them one at a time on a thread that lives as
 * long as the product. onTileFile appends a path and wakes the thread, which takes it from the
 * front and passes it to the derived ProcessDataFile with no lock held. The signal mutex guards
 * the stop and busy flags, the queue mutex the paths; where both are needed, the signal mutex is
 * taken first. Time queries answer for the current time, whatever time the caller passes.
 */
#include "weather/text/TextData.h"

#include "framework/files/FileContents.h"
#include "framework/logger/LogModules.h"
#include "framework/logger/Logger.h"
#include "framework/threads/ThreadUtils.h"
#include "framework/time/CurrentTime.h"
#include "weather/store/IWxDescriptorManager.h"
#include "weather/store/RejectedFile.h"

#include <algorithm>
#include <exception>
#include <stdexcept>
#include <system_error>
#include <vector>

namespace {
using zuz::modules::WXDM;
}

TextData::TextData(Zava::IWxDescriptorManager* descriptorManager, WPDSource::Type sourceType)
    : CBasicData(descriptorManager, sourceType) {
    try {
        mThread = std::thread(&TextData::processNewDataThread, this);
    } catch (const std::system_error&) {
        ZUZ_LOG(zuz::LOG_ERROR, WXDM, "TextData: Error in creating ProcessNewDataThread.");
        // The destructor does not run when a constructor throws, so the disconnect has to happen
        // here.
        disconnect();
        throw std::runtime_error("TextData: Error in creating ProcessNewDataThread.");
    }
}

TextData::~TextData() {
    disconnect();
    stopProcessing();
}

void TextData::stopProcessing() {
    {
        // Setting the flag under the lock keeps it from falling between the thread's test of its
        // wait condition and its going to sleep, where the wake-up would be lost.
        const std::lock_guard signal(mSignalMutex);
        mStop = true;
    }
    mCondition.notify_all();
    mIdleCondition.notify_all();
    // A thread cannot join itself, and after the first join the thread is no longer joinable, so a
    // repeated call passes over this.
    if (mThread.joinable() && mThread.get_id() != std::this_thread::get_id()) {
        mThread.join();
    }
}

bool TextData::stopRequested() const {
    return mStop.load();
}

void TextData::onTileFile(const std::string& path, std::int64_t /*frameTime*/) {
    {
        // The signal lock is held although only the queue changes: the worker tests the queue
        // under it before sleeping, so the new path cannot slip in unnoticed.
        const std::lock_guard signal(mSignalMutex);
        const std::lock_guard queue(mQueueMutex);
        mNewFiles.push_back(path);
    }
    mCondition.notify_one();
}

void TextData::setTime(std::int64_t /*time*/) { mSelectedTime = currentTime(); }

std::int64_t TextData::getIssueTime(std::int64_t /*referenceTime*/, std::int64_t /*frameTime*/) {
    if (mDescriptorManager == nullptr) {
        return 0;
    }
    const std::int64_t now = currentTime();
    return mDescriptorManager->getIssueTime(mDownloadName, now, now);
}

// The frame search sees only issues of the last 42 hours, while the product shows the newest data that
// arrived, also under an issue of 1970 (products asked for from then on): the newest issue not later than
// now is the one drawn.
std::int64_t TextData::getCurrentIssueTime() {
    const std::int64_t now = currentTime();
    std::vector<std::int64_t> issues;
    getIssueTimes(issues);
    // Zero means none found. With issues 100, 200 and 900 and a current time of 500, the result is
    // 200; if only 900 existed, the frame search below would answer.
    std::int64_t newest = 0;
    for (const std::int64_t issue : issues) {
        if (issue <= now) {
            newest = std::max(newest, issue);
        }
    }
    return newest != 0 ? newest : getIssueTime(now, now);
}

bool TextData::readStoredFile(const std::string& path, const std::string& kind, const std::string& cannotOpen,
                              std::string& text, std::size_t maxBytes) {
    std::string content;
    const Zava::BoundedRead read = Zava::ReadRegularFile(path, maxBytes, content);
    switch (read) {
        case Zava::BoundedRead::Ok:
            // Read on as any file without records, so that observers hear of it as before.
            if (content.empty()) {
                Zava::logRejectedFile(kind, "it is empty", path);
            }
            // The caller's text is replaced only on success; the failing paths leave it as it was.
            text = std::move(content);
            return true;
        case Zava::BoundedRead::TooLarge:
        case Zava::BoundedRead::NotRegularFile:
            Zava::logRejectedFile(kind, Zava::describeFailedRead(read, maxBytes), path);
            return false;
        case Zava::BoundedRead::Missing:
        case Zava::BoundedRead::Unreadable:
            break;
    }
    ZUZ_LOG(zuz::LOG_ERROR, WXDM, cannotOpen << path << "!");
    return false;
}

bool TextData::waitUntilIdle(std::chrono::milliseconds timeout) {
    std::unique_lock signal(mSignalMutex);
    return mIdleCondition.wait_for(signal, timeout, [this] {
        const std::lock_guard queue(mQueueMutex);
        // A stop also ends the wait with true, although queued files may then have been dropped
        // undecoded.
        return mStop || (!mBusy && mNewFiles.empty());
    });
}

void TextData::processNewDataThread() {
    ThreadUtils::setCurrentThreadName("WxDataManager::TextData - Process new data thread");
    ZUZ_LOG(zuz::LOG_DEBG, WXDM, "TextData::ProcessNewDataThread started.");
    // The lock is held except while waiting and while a file is being decoded.
    std::unique_lock signal(mSignalMutex);
    mRunning = true;
    const auto queued = [this] {
        const std::lock_guard queue(mQueueMutex);
        return !mNewFiles.empty();
    };
    while (!mStop) {
        std::string path;
        {
            const std::lock_guard queue(mQueueMutex);
            if (!mNewFiles.empty()) {
                path = std::move(mNewFiles.front());
                mNewFiles.pop_front();
                // Set in the same locked step as the removal, so a waiter cannot see an empty
                // queue and an idle thread while this file is still to be decoded.
                mBusy = true;
            }
        }
        // Still false only when the queue was empty, which is the moment to tell those waiting for
        // idleness.
        if (!mBusy) {
            mIdleCondition.notify_all();
            mCondition.wait(signal, [&] { return mStop || queued(); });
            continue;
        }
        // The products take the signal lock themselves while they decode.
        signal.unlock();
        // An exception leaving the thread function would end the program, so a failing file is
        // logged and the next one follows.
        try {
            ProcessDataFile(path);
        } catch (const std::exception& e) {
            ZUZ_LOG(zuz::LOG_ERROR, WXDM, "TextData: processing " << path << " failed: " << e.what());
        } catch (...) {
            ZUZ_LOG(zuz::LOG_ERROR, WXDM, "TextData: processing " << path << " failed.");
        }
        signal.lock();
        mBusy = false;
    }
    mRunning = false;
    {
        const std::lock_guard queue(mQueueMutex);
        // Paths still queued at a stop are dropped; the file being decoded was finished first.
        mNewFiles.clear();
    }
    signal.unlock();
    mIdleCondition.notify_all();
    ZUZ_LOG(zuz::LOG_DEBG, WXDM, "TextData::ProcessNewDataThread ended.");
}

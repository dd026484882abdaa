#include "weather/text/Pirep.h"

#include "framework/logger/LogModules.h"
#include "framework/logger/Logger.h"
#include "framework/logger/PrintableExcerpt.h"
#include "framework/time/CurrentTime.h"
#include "weather/store/IWxDescriptorManager.h"
#include "weather/text/TextProductData.h"

#include <exception>
#include <iterator>
#include <sstream>

namespace {
using zuz::modules::WXDM;
constexpr WPDSource::Type kPirepSource = 13;
constexpr double kSamePositionDeg = 0.0001;
}  // namespace

Pirep::Pirep(Zava::IWxDescriptorManager* descriptorManager) : TextData(descriptorManager, kPirepSource) {
    if (mDescriptorManager != nullptr) {
        mDescriptorManager->registerCallback(mDownloadName, Zava::CallbackBinding{this, &Pirep::onNewData});
    }
}

Pirep::~Pirep() {
    disconnect();
    stopProcessing();
}

void Pirep::onNewData(void* product) {
    auto* self = static_cast<Pirep*>(product);
    onTextProductData(self, self->mLoaded, self->mStoredFiles);
}

void Pirep::ProcessDataFile(const std::string& path) {
    std::string text;
    if (!readStoredFile(path, "PIREP", "CPirep: std::ifstream::good() is false for filename: ", text)) {
        return;
    }
    std::istringstream file(std::move(text));
    Store batch;
    std::string piece;
    // A file may hold any number of bad records: they are counted and the first one is shown.
    std::size_t records = 0;
    std::size_t refused = 0;
    std::string whyFirstRefused;
    while (!stopRequested() && std::getline(file, piece, '#')) {
        if (piece.empty()) {
            continue;
        }
        ++records;
        TextProductInfo info;
        try {
            mDecoder.processPirepString(piece, info);
            batch.emplace(info.time, std::move(info));
        } catch (const std::exception& e) {
            if (refused++ == 0) {
                // The decoder's errors hold the record, already fit for the log.
                whyFirstRefused = e.what();
            }
        } catch (...) {
            if (refused++ == 0) {
                whyFirstRefused = "unknown exception: " + printableExcerpt(piece);
            }
        }
    }
    if (refused > 0) {
        ZUZ_LOG(zuz::LOG_WARN, WXDM,
                "CPirep::ProcessDataFile: Can't parse " << refused << " of " << records << " records of " << path
                                                        << ", the first: " << whyFirstRefused);
    }
    {
        const std::lock_guard signal(mSignalMutex);
        try {
            MergePireps(batch);
        } catch (...) {
            ZUZ_LOG(zuz::LOG_ERROR, WXDM, "CPirep::ProcessDataFile: Unidentified exception. Re-throwing.");
            throw;
        }
    }
    notifyObservers();
}

// The descriptor keys PIREPs by the window they were asked for, two hours back: the newest
// report drawn tells how recent they are.
std::int64_t Pirep::getCurrentIssueTime() {
    const std::int64_t now = currentTime();
    {
        const std::lock_guard signal(mSignalMutex);
        const auto after = mPireps.upper_bound(now);
        if (after != mPireps.begin()) {
            return std::prev(after)->first;
        }
    }
    return TextData::getCurrentIssueTime();
}

bool Pirep::samePirep(const TextProductInfo& a, const TextProductInfo& b) {
    if (a.points.empty() != b.points.empty()) {
        return false;
    }
    if (!a.points.empty() && !a.points.front().isNear(b.points.front(), kSamePositionDeg)) {
        return false;
    }
    return a.caption == b.caption && a.value == b.value && a.symbolIds == b.symbolIds && a.body == b.body;
}

void Pirep::MergePireps(const Store& batch) {
    if (mPireps.empty()) {
        mPireps.insert(batch.begin(), batch.end());
        return;
    }
    const std::int64_t newest = mPireps.rbegin()->first;
    for (const auto& [time, info] : batch) {
        if (time > newest) {
            mPireps.emplace(time, info);
            continue;
        }
        const auto [first, last] = mPireps.equal_range(time);
        bool stored = false;
        for (auto it = first; it != last && !stored; ++it) {
            stored = samePirep(it->second, info);
        }
        if (!stored) {
            mPireps.emplace(time, info);
        }
    }
}

void Pirep::GetPirepVector(std::vector<TextProductInfo>& pireps) {
    const std::lock_guard signal(mSignalMutex);
    try {
        for (const auto& [time, info] : mPireps) {
            pireps.push_back(info);
        }
    } catch (...) {
        ZUZ_LOG(zuz::LOG_ERROR, WXDM, "CPirep::GetPirepVector: Unidentified exception. Re-throwing.");
        throw;
    }
}

void Pirep::PurgeOld() {
    const std::int64_t now = currentTime();
    bool removed = false;
    {
        const std::lock_guard signal(mSignalMutex);
        // Ordered by time: everything older than the limit sits at the front.
        const auto keep = mPireps.lower_bound(now - kMaxAge);
        removed = keep != mPireps.begin();
        mPireps.erase(mPireps.begin(), keep);
    }
    if (removed) {
        notifyObservers();
    }
}

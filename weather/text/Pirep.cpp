#include "weather/text/Pirep.h"

#include "framework/logger/LogModules.h"
#include "framework/logger/Logger.h"
#include "framework/time/CurrentTime.h"
#include "weather/store/IWxDescriptorManager.h"
#include "weather/text/SamePirepIndex.h"
#include "weather/text/TextProductData.h"

#include <algorithm>
#include <iterator>
#include <vector>

namespace {
using zuz::modules::WXDM;
constexpr WPDSource::Type kPirepSource = 13;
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
    Store batch;
    std::string piece;
    // A file may hold any number of bad records: they are counted and the first one is shown.
    std::size_t records = 0;
    std::size_t refused = 0;
    std::string whyFirstRefused;
    for (std::size_t start = 0; !stopRequested() && start < text.size();) {
        const std::size_t end = std::min(text.find('#', start), text.size());
        piece.assign(text, start, end - start);
        start = end + 1;
        if (piece.empty()) {
            continue;
        }
        ++records;
        TextProductInfo info;
        if (const auto refusal = mDecoder.decode(piece, info)) {
            if (refused++ == 0) {
                whyFirstRefused = refusal->describe(piece);
            }
            continue;
        }
        batch.emplace(info.time, std::move(info));
    }
    if (refused > 0) {
        ZUZ_LOG(zuz::LOG_WARN, WXDM,
                "CPirep::ProcessDataFile: Can't parse " << refused << " of " << records << " records of " << path
                                                        << ", the first: " << whyFirstRefused);
    }
    try {
        MergePireps(std::move(batch));
    } catch (...) {
        ZUZ_LOG(zuz::LOG_ERROR, WXDM, "CPirep::ProcessDataFile: Unidentified exception. Re-throwing.");
        throw;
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

bool Pirep::samePirep(const TextProductInfo& a, const TextProductInfo& b) { return SamePirepIndex::samePirep(a, b); }

void Pirep::MergePireps(Store&& batch) {
    // Only a merge or the purge changes the store, each under the merge lock: holding it, the
    // merge reads the store without the signal lock, and the map draws from it meanwhile.
    const std::lock_guard merging(mMergeMutex);
    std::vector<Store::iterator> kept;
    kept.reserve(batch.size());
    const bool compare = !mPireps.empty();
    const std::int64_t newest = compare ? mPireps.rbegin()->first : 0;
    for (auto first = batch.begin(); first != batch.end();) {
        const std::int64_t time = first->first;
        const auto last = batch.upper_bound(time);
        if (!compare || time > newest) {
            for (auto it = first; it != last; ++it) {
                kept.push_back(it);
            }
        } else {
            std::vector<const TextProductInfo*> stored;
            const auto [from, to] = mPireps.equal_range(time);
            for (auto it = from; it != to; ++it) {
                stored.push_back(&it->second);
            }
            SamePirepIndex index(stored);
            for (auto it = first; it != last; ++it) {
                if (!index.containsSame(it->second)) {
                    index.add(it->second);
                    kept.push_back(it);
                }
            }
        }
        first = last;
    }
    std::vector<Store::node_type> nodes;
    nodes.reserve(kept.size());
    for (const auto it : kept) {
        nodes.push_back(batch.extract(it));
    }
    fileDecoded();
    const std::lock_guard signal(mSignalMutex);
    // Each goes as near the end as its time lets it, so behind the reports of its time already
    // stored, in the order of the file; the newest cost no search.
    for (Store::node_type& node : nodes) {
        mPireps.insert(mPireps.end(), std::move(node));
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
        const std::lock_guard merging(mMergeMutex);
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

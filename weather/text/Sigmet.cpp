#include "weather/text/Sigmet.h"

#include "framework/logger/LogModules.h"
#include "framework/logger/Logger.h"
#include "framework/logger/PrintableExcerpt.h"
#include "framework/time/CurrentTime.h"
#include "weather/store/IWxDescriptorManager.h"
#include "weather/text/TextProductData.h"

#include <algorithm>
#include <sstream>
#include <tuple>

namespace {
using zuz::modules::WXDM;
constexpr WPDSource::Type kSigmetSource = 6;
/// A SIGMET runs over several lines; the log keeps enough of one to find it again.
constexpr std::size_t kLoggedSigmetBytes = 1000;
}  // namespace

bool Sigmet::ByHeader::operator()(const TextProductInfo& a, const TextProductInfo& b) const {
    if (a.header != b.header) {
        return a.header < b.header;
    }
    if (!a.header.empty()) {
        return false;
    }
    return std::tie(a.time, a.body) < std::tie(b.time, b.body);
}

Sigmet::Sigmet(Zava::IWxDescriptorManager* descriptorManager) : TextData(descriptorManager, kSigmetSource) {
    if (mDescriptorManager != nullptr) {
        mDescriptorManager->registerCallback(mDownloadName, Zava::CallbackBinding{this, &Sigmet::onNewData});
    }
}

Sigmet::~Sigmet() {
    disconnect();
    stopProcessing();
}

void Sigmet::onNewData(void* product) {
    auto* self = static_cast<Sigmet*>(product);
    onTextProductData(self, self->mLoaded, self->mStoredFiles);
}

void Sigmet::SetKeepExpired(bool keep) {
    mKeepExpired = keep;
    mDecoder.setKeepExpired(keep);
}

void Sigmet::ProcessDataFile(const std::string& path) {
    std::string text;
    if (!readStoredFile(path, "SIGMET", "Sigmet: std::ifstream::good() is false for filename: ", text)) {
        return;
    }
    std::istringstream file(std::move(text));
    // A file may hold any number of SIGMETs to skip: they are counted, the first one is shown,
    // and the log is written once the lock is given back.
    std::size_t sigmets = 0;
    std::size_t malformed = 0;
    std::string firstMalformed;
    std::string whyFirstMalformed;
    std::size_t warningOfNothing = 0;
    // Decoded without the lock the map draws through, which is taken only to store: the first
    // SIGMET of a header in the file, and the cancellations.
    Store decoded;
    std::map<SigmetIdentity, std::int64_t> cancelled;
    std::string current;
    bool haveCurrent = false;
    while (std::getline(file, current, '#')) {
        if (!current.empty() && SigmetDecoder::startsWithTimestamp(current)) {
            haveCurrent = true;
            break;
        }
    }
    while (haveCurrent && !stopRequested()) {
        // Pieces up to the next timestamp belong to this SIGMET: its text held a '#'.
        haveCurrent = false;
        std::string next;
        while (std::getline(file, next, '#')) {
            if (SigmetDecoder::startsWithTimestamp(next)) {
                haveCurrent = true;
                break;
            }
            current += '#';
            current += next;
        }
        ++sigmets;
        TextProductInfo info;
        std::string failure;
        if (mDecoder.processSigmetString(current, info, &failure)) {
            if (const auto identity = SigmetIdentity::cancelledBy(info.header, info.body)) {
                std::int64_t& until = cancelled[*identity];
                until = std::max(until, info.time);
            } else if (SigmetDecoder::warnsOfNothing(info)) {
                // A bulletin that only says there is no SIGMET ("CONVECTIVE SIGMET...NONE").
                ++warningOfNothing;
            } else {
                decoded.insert(std::move(info));
            }
        } else if (!failure.empty() && malformed++ == 0) {
            firstMalformed = printableExcerpt(current, kLoggedSigmetBytes);
            whyFirstMalformed = printableExcerpt(failure);
        }
        current = std::move(next);
    }
    fileDecoded();
    Cancellations cancellations;
    {
        const std::lock_guard signal(mSignalMutex);
        for (const auto& [identity, until] : cancelled) {
            std::int64_t& stored = mCancelled[identity];
            stored = std::max(stored, until);
        }
        // A header already stored keeps its SIGMET.
        mSigmets.merge(decoded);
        // After the whole file: a cancellation may come before the SIGMET it ends.
        cancellations = removeCancelled();
    }
    if (malformed > 0) {
        ZUZ_LOG(zuz::LOG_ERROR, WXDM,
                "SigmetDecoder::processSigmetString failed for " << malformed << " of " << sigmets << " SIGMETs of "
                                                                 << path << ", the first (" << whyFirstMalformed
                                                                 << "). Data:\n"
                                                                 << firstMalformed);
    }
    if (warningOfNothing > 0) {
        ZUZ_LOG(zuz::LOG_DEBG, WXDM,
                "Sigmet: " << warningOfNothing << " bulletins without phenomenon and area are not drawn.");
    }
    if (cancellations.count == 1) {
        ZUZ_LOG(zuz::LOG_INFO, WXDM, "Sigmet: " << cancellations.first << " cancelled.");
    } else if (cancellations.count > 1) {
        ZUZ_LOG(zuz::LOG_INFO, WXDM,
                "Sigmet: " << cancellations.first << " and " << cancellations.count - 1 << " more cancelled.");
    }
    notifyObservers();
}

// The descriptor keys text products by the window they were asked for, not by when they were
// issued: the newest SIGMET drawn that is already valid tells how recent the warnings are.
std::int64_t Sigmet::getCurrentIssueTime() {
    const std::int64_t now = currentTime();
    std::int64_t newest = 0;
    {
        const std::lock_guard signal(mSignalMutex);
        for (const TextProductInfo& sigmet : mSigmets) {
            if (const auto start = SigmetDecoder::validityStart(sigmet); start && *start <= now) {
                newest = std::max(newest, *start);
            }
        }
    }
    return newest != 0 ? newest : TextData::getCurrentIssueTime();
}

Sigmet::Cancellations Sigmet::removeCancelled() {
    Cancellations removed;
    if (mCancelled.empty()) {
        return removed;
    }
    std::erase_if(mSigmets, [this, &removed](const TextProductInfo& sigmet) {
        const auto identity = SigmetIdentity::ofHeader(sigmet.header);
        if (!identity || !mCancelled.contains(*identity)) {
            return false;
        }
        if (removed.count++ == 0) {
            removed.first = printableExcerpt(sigmet.header);
        }
        return true;
    });
    return removed;
}

void Sigmet::GetSigmetVector(std::vector<TextProductInfo>& sigmets) {
    const std::lock_guard signal(mSignalMutex);
    sigmets.assign(mSigmets.begin(), mSigmets.end());
}

void Sigmet::PurgeExpired() {
    const std::int64_t now = currentTime();
    bool removed = false;
    {
        const std::lock_guard signal(mSignalMutex);
        removed = std::erase_if(mSigmets, [now](const TextProductInfo& sigmet) { return sigmet.time < now; }) > 0;
        std::erase_if(mCancelled, [now](const auto& cancelled) { return cancelled.second < now; });
    }
    if (removed) {
        notifyObservers();
    }
}

#include "weather/text/Sigmet.h"

#include "framework/logger/LogModules.h"
#include "framework/logger/Logger.h"
#include "framework/time/CurrentTime.h"
#include "weather/store/IWxDescriptorManager.h"
#include "weather/text/TextProductData.h"

#include <algorithm>
#include <sstream>
#include <tuple>

namespace {
using zuz::modules::WXDM;
constexpr WPDSource::Type kSigmetSource = 6;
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
    {
        const std::lock_guard signal(mSignalMutex);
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
            TextProductInfo info;
            if (mDecoder.processSigmetString(current, info)) {
                if (const auto cancelled = SigmetIdentity::cancelledBy(info.header, info.body)) {
                    std::int64_t& until = mCancelled[*cancelled];
                    until = std::max(until, info.time);
                } else if (SigmetDecoder::warnsOfNothing(info)) {
                    // A bulletin that only says there is no SIGMET ("CONVECTIVE SIGMET...NONE").
                    ZUZ_LOG(zuz::LOG_DEBG, WXDM, "Sigmet: a bulletin without phenomenon and area is not drawn.");
                } else {
                    mSigmets.insert(std::move(info));
                }
            }
            current = std::move(next);
        }
        // After the whole file: a cancellation may come before the SIGMET it ends.
        removeCancelled();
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

void Sigmet::removeCancelled() {
    std::erase_if(mSigmets, [this](const TextProductInfo& sigmet) {
        const auto identity = SigmetIdentity::ofHeader(sigmet.header);
        if (!identity || !mCancelled.contains(*identity)) {
            return false;
        }
        ZUZ_LOG(zuz::LOG_INFO, WXDM, "Sigmet: " << sigmet.header << " cancelled.");
        return true;
    });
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

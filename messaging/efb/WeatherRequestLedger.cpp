#include "messaging/efb/WeatherRequestLedger.h"

#include "weather/records/WxProductCatalogue.h"

#include <algorithm>
#include <functional>
#include <iterator>
#include <memory>
#include <utility>

namespace zuz::com {

void WeatherRequestLedger::sent(const PendingRequest& request) {
    const auto [entry, inserted] = mOut.emplace(request.correlationId, request);
    if (!inserted) {
        // Keep the totals the sum of what is out.
        mExpectedTotal -= entry->second.expected;
        mReceivedTotal -= entry->second.received;
        entry->second = request;
    }
    entry->second.state = WeatherRequestState::Out;
    mExpectedTotal += request.expected;
}

PendingRequest* WeatherRequestLedger::out(const std::string& correlationId) {
    const auto entry = mOut.find(correlationId);
    return entry != mOut.end() ? &entry->second : nullptr;
}

namespace {

void addTextFrames(PendingRequest& request, const WeatherRequestLedger::TextFrames& textFrames) {
    for (const auto& [product, frames] : textFrames) {
        request.textFramesCame[product] += frames;
    }
}

}  // namespace

void WeatherRequestLedger::weatherCame() {
    mRefusalSince = 0;
}

void WeatherRequestLedger::replyCame(PendingRequest& request, std::int64_t now, const TextFrames& textFrames) {
    weatherCame();
    ++request.received;
    ++mReceivedTotal;
    request.lastActivity = now;
    addTextFrames(request, textFrames);
}

const PendingRequest* WeatherRequestLedger::lateReplyCame(const std::string& correlationId, std::int64_t now,
                                                          const TextFrames& textFrames) {
    const auto cutOne = std::find_if(mWaiting.begin(), mWaiting.end(), [&correlationId](const PendingRequest& entry) {
        return entry.correlationId == correlationId;
    });
    if (cutOne == mWaiting.end()) {
        return nullptr;
    }
    weatherCame();
    ++cutOne->received;
    cutOne->lastActivity = now;
    addTextFrames(*cutOne, textFrames);
    return &*cutOne;
}

bool WeatherRequestLedger::finished(const std::string& correlationId) {
    const auto entry = mOut.find(correlationId);
    if (entry == mOut.end()) {
        return false;
    }
    erase(entry);
    return true;
}

void WeatherRequestLedger::erase(std::map<std::string, PendingRequest>::iterator entry) {
    mExpectedTotal -= entry->second.expected;
    mReceivedTotal -= entry->second.received;
    mOut.erase(entry);
}

bool WeatherRequestLedger::cut(PendingRequest request, std::int64_t now) {
    // A request of no frame waits for nothing that the cut could keep from it.
    if (request.expected == 0) {
        return false;
    }
    request.state = WeatherRequestState::Cut;
    request.cutAt = request.cutAt != 0 ? request.cutAt : now;
    request.askAgainAt = 0;
    // Bounded by its age from here, as every cut request.
    request.refusedSince = 0;
    mWaiting.push_back(std::move(request));
    return true;
}

std::size_t WeatherRequestLedger::connectionLost(std::int64_t now) {
    std::size_t cutCount = 0;
    for (auto& [correlationId, request] : mOut) {
        cutCount += cut(std::move(request), now) ? 1 : 0;
    }
    mOut.clear();
    mExpectedTotal = 0;
    mReceivedTotal = 0;
    refusalsEndWithTheConnection();
    return cutCount;
}

void WeatherRequestLedger::refusalsEndWithTheConnection() {
    // The ground service gets its time again from the reconnect, however long the outage: a refused request
    // is then a cut one, still tried at its time.
    mRefusalSince = 0;
    for (PendingRequest& waiting : mWaiting) {
        waiting.refusedSince = 0;
        if (waiting.state == WeatherRequestState::Refused) {
            waiting.state = WeatherRequestState::Cut;
        }
    }
}

bool WeatherRequestLedger::lostWithTheConnection(const std::string& correlationId, std::int64_t now) {
    const auto entry = mOut.find(correlationId);
    if (entry == mOut.end()) {
        return false;
    }
    PendingRequest lost = entry->second;
    erase(entry);
    const bool waits = cut(std::move(lost), now);
    refusalsEndWithTheConnection();
    return waits;
}

bool WeatherRequestLedger::askedAgainDidNotGetThrough(const std::string& correlationId, std::int64_t now) {
    const auto entry = mOut.find(correlationId);
    if (entry == mOut.end() || !entry->second.askedAgainAfterCut()) {
        return false;
    }
    PendingRequest again = entry->second;
    erase(entry);
    return cut(std::move(again), now);
}

WeatherRequestLedger::Refusal WeatherRequestLedger::refused(const std::string& correlationId, std::int64_t now,
                                                            const std::string& cause) {
    const auto entry = mOut.find(correlationId);
    if (entry == mOut.end()) {
        return Refusal::NotOut;
    }
    PendingRequest request = entry->second;
    if (request.refusedSince == 0) {
        // Merged with the waiting ones as the newest, it would otherwise start their bound again at every update.
        request.refusedSince = mRefusalSince;
    }
    const Refusal refusal = refusalAt(request.refusedSince, now);
    if (refusal == Refusal::TriedLongEnough) {
        // The next request refused starts a refusal of its own.
        mRefusalSince = 0;
        return refusal;
    }
    const bool first = refusal == Refusal::First;
    if (first) {
        mRefusalSince = now;
    }
    request.state = WeatherRequestState::Refused;
    request.refusedSince = first ? now : request.refusedSince;
    request.refusalCause = cause;
    request.askAgainAt = now + kRefusedRetrySeconds;
    erase(entry);
    // Periodic updates refused through one outage would all go out when the ground service is back, each
    // asking the same reports again.
    wait(std::move(request));
    return first ? Refusal::First : Refusal::Again;
}

std::size_t WeatherRequestLedger::waitForTheConnection(PendingRequest request) {
    request.state = WeatherRequestState::WaitingForTheConnection;
    return wait(std::move(request));
}

std::size_t WeatherRequestLedger::wait(PendingRequest request) {
    const WeatherRequestState state = request.state;
    const auto joins = [state](const PendingRequest& entry) {
        return entry.state == state && entry.request != nullptr;
    };
    if (!joins(request) || std::none_of(mWaiting.begin(), mWaiting.end(), joins)) {
        mWaiting.push_back(std::move(request));
        return 0;
    }
    const auto others = std::stable_partition(mWaiting.begin(), mWaiting.end(), std::not_fn(joins));
    std::vector<PendingRequest> together(std::make_move_iterator(others), std::make_move_iterator(mWaiting.end()));
    mWaiting.erase(others, mWaiting.end());
    together.push_back(std::move(request));
    // The newest first asked takes the others' place; of two asked at once, the one that came to wait last.
    const auto newest = std::max_element(together.rbegin(), together.rend(),
                                         [](const PendingRequest& a, const PendingRequest& b) {
                                             return a.askedAt < b.askedAt;
                                         });
    auto asked = std::make_shared<WxDescriptor>(*newest->request);
    for (const PendingRequest& entry : together) {
        if (&entry != &*newest) {
            // As made with the newest, so that the frames of an earlier update do not ask a window gone by.
            mergeInto(*asked, movedOn(*entry.request, newest->created - entry.created));
        }
    }
    PendingRequest merged = std::move(*newest);
    merged.expected = expectedReplies(*asked, merged.policy);
    merged.request = std::move(asked);
    // Its text windows now span the others' too, which no reply answered whole.
    merged.textFramesCame.clear();
    mWaiting.push_back(std::move(merged));
    return together.size() - 1;
}

void WeatherRequestLedger::mergeInto(WxDescriptor& into, const WxDescriptor& from) {
    // Issue by issue under the keys asked, which a product merge would widen.
    for (const auto& [product, issues] : from) {
        WxProductIssues& intoIssues = into[product];
        for (const auto& [key, issue] : issues) {
            WxIssue& intoIssue = intoIssues[key];
            for (const auto& [validity, frame] : issue) {
                intoIssue.mergeFrame(validity, frame);
            }
        }
        if (isListedTextProductName(product)) {
            joinTextWindows(intoIssues);
        }
    }
}

void WeatherRequestLedger::joinTextWindows(WxProductIssues& windows) {
    // Reports are asked for by the window they fall in: windows asked one after another overlap, and asked
    // side by side their reports would come twice. One window from the earliest start to the latest end asks
    // each of them once.
    if (windows.size() < 2) {
        return;
    }
    WxTimeRange key = windows.begin()->first;
    WxTimeRange window = key;
    WxFrame frame;
    bool framed = false;
    for (const auto& [issueKey, issue] : windows) {
        key = WxTimeRange(std::min(key.start, issueKey.start), std::max(key.end, issueKey.end));
        for (const auto& [validity, asked] : issue) {
            window = framed ? WxTimeRange(std::min(window.start, validity.start), std::max(window.end, validity.end))
                            : validity;
            framed = true;
            for (const auto& [id, entry] : asked.tiles) {
                frame.mergeTile(id, entry);
            }
            for (const auto& [id, entry] : asked.fragments) {
                frame.mergeFragment(id, entry);
            }
        }
    }
    windows.clear();
    if (framed) {
        windows[key][window] = frame;
    }
}

std::vector<std::string> WeatherRequestLedger::leaveOutTextThatCame(const PendingRequest& request,
                                                                   WxDescriptor& missing) {
    std::vector<std::string> leftOut;
    if (!request.request) {
        return leftOut;
    }
    for (const auto& [product, frames] : request.textFramesCame) {
        const auto asked = request.request->find(product);
        if (asked == request.request->end() || missing.find(product) == missing.end()) {
            continue;
        }
        std::int32_t askedFrames = 0;
        for (const auto& [key, issue] : asked->second) {
            askedFrames += static_cast<std::int32_t>(issue.size());
        }
        if (frames >= askedFrames) {
            missing.erase(product);
            leftOut.push_back(product);
        }
    }
    return leftOut;
}

WxDescriptor WeatherRequestLedger::movedOn(const WxDescriptor& request, std::int64_t seconds) {
    if (seconds == 0) {
        return request;
    }
    WxDescriptor later;
    for (const auto& [product, issues] : request) {
        // A gridded product's frames are moments, which move on whole. A text product's window reaches on to the
        // later moment from where it began, which is where the stored reports end or the crew's window begins:
        // the reports between there and a moved start would never be asked for.
        const bool text = isListedTextProductName(product);
        const auto moved = [seconds, text](const WxTimeRange& range) {
            return text ? WxTimeRange(range.start, std::max(range.start, range.end + seconds))
                        : WxTimeRange(range.start + seconds, range.end + seconds);
        };
        WxProductIssues& laterIssues = later[product];
        for (const auto& [key, issue] : issues) {
            WxIssue& laterIssue = laterIssues[moved(key)];
            for (const auto& [validity, frame] : issue) {
                laterIssue.emplace(moved(validity), frame);
            }
        }
    }
    return later;
}

std::int32_t WeatherRequestLedger::expectedReplies(const WxDescriptor& request, const std::string& policy) {
    return policy == "single" ? 1 : static_cast<std::int32_t>(request.countFrames());
}

std::vector<PendingRequest> WeatherRequestLedger::takeDue(std::int64_t now, bool connected) {
    for (PendingRequest& waiting : mWaiting) {
        if (!connected) {
            waiting.backAt = 0;
        } else if (waiting.backAt == 0) {
            waiting.backAt = now;
        }
    }
    if (mWaiting.empty() || !connected) {
        return {};
    }
    // A refused or waiting request is tried at its time; a cut one once its late replies pause.
    const auto notYet = [now](const PendingRequest& waiting) {
        if (waiting.askAgainAt != 0) {
            return waiting.askAgainAt > now;
        }
        return now - std::max(waiting.backAt, waiting.lastActivity) < kLateReplyPauseSeconds;
    };
    const auto due = std::stable_partition(mWaiting.begin(), mWaiting.end(), notYet);
    std::vector<PendingRequest> again(std::make_move_iterator(due), std::make_move_iterator(mWaiting.end()));
    mWaiting.erase(due, mWaiting.end());
    mOnItsWay += static_cast<std::int32_t>(again.size());
    return again;
}

void WeatherRequestLedger::keptForTheNextConnection(PendingRequest request) {
    mWaiting.push_back(std::move(request));
}

void WeatherRequestLedger::onItsWayEnded() {
    --mOnItsWay;
}

std::size_t WeatherRequestLedger::stillAsked(std::int32_t ownOnItsWay) const {
    return mOut.size() + mWaiting.size() + static_cast<std::size_t>(std::max(0, mOnItsWay - ownOnItsWay));
}

std::vector<WeatherRequestState> WeatherRequestLedger::states() const {
    std::vector<WeatherRequestState> all;
    for (const auto& [correlationId, request] : mOut) {
        all.push_back(request.state);
    }
    for (const PendingRequest& request : mWaiting) {
        all.push_back(request.state);
    }
    return all;
}

}  // namespace zuz::com

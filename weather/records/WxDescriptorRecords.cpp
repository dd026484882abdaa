#include "weather/records/WxDescriptorRecords.h"

#include "framework/logger/Logger.h"
#include "framework/time/CurrentTime.h"
#include "weather/records/WxProductCatalogue.h"
#include "weather/records/WxProductTables.h"

#include <algorithm>
#include <atomic>
#include <iterator>
#include <limits>
#include <set>

namespace {

constexpr std::int64_t kIssueWindowSeconds = 151200;  // 42 hours
constexpr std::int64_t kTextFrameSeconds = 86400;
constexpr std::int64_t kDefaultIssueSeconds = 37800;
/// No lower bound on the start of a stored frame.
constexpr std::int64_t kAnyStart = std::numeric_limits<std::int64_t>::min();

void mergeEntry(std::map<std::string, WxTileEntry>& entries, const std::string& id, const WxTileEntry& entry) {
    const auto [it, inserted] = entries.try_emplace(id, entry);
    if (!inserted) {
        it->second.file = entry.file;
        it->second.dir = entry.dir;
        it->second.tileData = entry.tileData;
        it->second.unreadable = entry.unreadable;
    }
}

bool issueEligible(const WxTimeRange& key, std::int64_t referenceTime, int mode) {
    if (key.start > referenceTime) return false;
    if (mode == 0) return key.end > referenceTime;
    return referenceTime - key.start < kIssueWindowSeconds;
}

bool frameMatches(const WxTimeRange& validity, std::int64_t frameTime, int mode) {
    if (validity.start > frameTime) return false;
    if (mode == 2) return frameTime - validity.start < kTextFrameSeconds;
    return validity.end > frameTime;
}

int searchModeFor(const std::string& productName) { return isTextProductName(productName) ? 2 : 1; }

const zuz::ModuleId kWxRecords = zuz::moduleId("WXRC");

/// The end of what a stored text frame holds, as the next window starts from it. A frame stored
/// with an end still to come was asked for with a made-up end: it holds reports up to when it
/// came at most, so its end counts for nothing and the window starts where the request's does.
std::int64_t storedTextEnd(const std::string& productName, const WxTimeRange& stored, std::int64_t requestedStart) {
    const std::int64_t now = currentTime();
    if (stored.end <= now) return std::max(requestedStart, stored.end);
    static std::atomic<bool> logged{false};
    if (!logged.exchange(true)) {
        ZUZ_LOG(zuz::LOG_WARN, kWxRecords,
                "A stored " << productName << " window ends " << stored.end - now
                            << " s from now; its reports are asked for again from the start of the request");
    }
    return requestedStart;
}

/// For each requested observation frame time, the time after which a stored frame must start to be that
/// frame: the requested frame before it. A series of overlapping frames (radar valid 15 min, one every 10)
/// would otherwise count a frame whose predecessor covers its time as held. The oldest frame of the series
/// takes the series' spacing; a frame asked for alone is held by any stored frame valid at its time.
std::map<std::int64_t, std::int64_t> observationFrameStarts(const WxProductIssues& requested) {
    std::set<std::int64_t> times;
    for (const auto& [key, issue] : requested) {
        for (const auto& [validity, frame] : issue) times.insert(validity.start);
    }
    std::map<std::int64_t, std::int64_t> after;
    if (times.size() < 2) return after;
    std::int64_t previous = 2 * *times.begin() - *std::next(times.begin());
    for (const std::int64_t time : times) {
        after[time] = previous;
        previous = time;
    }
    return after;
}

}  // namespace

void WxFrame::mergeTile(const std::string& id, const WxTileEntry& entry) { mergeEntry(tiles, id, entry); }

void WxFrame::mergeFragment(const std::string& id, const WxTileEntry& entry) { mergeEntry(fragments, id, entry); }

void WxIssue::mergeFrame(const WxTimeRange& validity, const WxFrame& frame) {
    const auto [it, inserted] = try_emplace(validity, frame);
    if (inserted) return;
    for (const auto& [id, entry] : frame.tiles) it->second.mergeTile(id, entry);
    for (const auto& [id, entry] : frame.fragments) it->second.mergeFragment(id, entry);
}

void WxProductIssues::mergeIssue(WxTimeRange key, const WxIssue& issue, const std::string& productName) {
    if (key.start == key.end) {
        const std::int64_t duration = productSampleSeconds(productName);
        key.end = key.start + (duration != 0 ? duration : kDefaultIssueSeconds);
    }
    const auto [it, inserted] = try_emplace(key, issue);
    if (inserted) return;
    for (const auto& [validity, frame] : issue) it->second.mergeFrame(validity, frame);
}

void WxDescriptorSet::mergeProduct(const std::string& productName, const WxProductIssues& issues) {
    const auto [it, inserted] = try_emplace(productName, issues);
    if (inserted) return;
    for (const auto& [key, issue] : issues) it->second.mergeIssue(key, issue, productName);
}

bool findIssueAndFrame(const WxProductIssues& issues, std::int64_t referenceTime, std::int64_t frameTime, int mode,
                       WxProductIssues::const_iterator& outIssue, WxIssue::const_iterator& outFrame) {
    referenceTime = std::min(referenceTime, currentTime());
    // Newest first: where frames overlap (radar valid 15 min and sent every 10), the crew sees the latest one.
    for (auto issue = issues.rbegin(); issue != issues.rend(); ++issue) {
        if (!issueEligible(issue->first, referenceTime, mode)) continue;
        for (auto frame = issue->second.rbegin(); frame != issue->second.rend(); ++frame) {
            if (frameMatches(frame->first, frameTime, mode)) {
                outIssue = std::prev(issue.base());
                outFrame = std::prev(frame.base());
                return true;
            }
        }
    }
    return false;
}

bool findIssueAndFrameOfTile(const WxProductIssues& issues, std::int64_t referenceTime, std::int64_t frameTime,
                             int mode, const std::string& tileId, WxProductIssues::const_iterator& outIssue,
                             WxIssue::const_iterator& outFrame) {
    referenceTime = std::min(referenceTime, currentTime());
    bool found = false;
    for (auto issue = issues.rbegin(); issue != issues.rend(); ++issue) {
        if (!issueEligible(issue->first, referenceTime, mode)) continue;
        for (auto frame = issue->second.rbegin(); frame != issue->second.rend(); ++frame) {
            if (!frameMatches(frame->first, frameTime, mode)) continue;
            if (!found) {
                outIssue = std::prev(issue.base());
                outFrame = std::prev(frame.base());
                found = true;
            }
            // Downloads asked at different times store different tiles under different issues:
            // the tile is in the newest of them that holds it.
            const WxFrame& candidate = frame->second;
            const auto tile = candidate.tiles.find(tileId);
            if ((tile != candidate.tiles.end() && !tile->second.unreadable) || candidate.fragments.count(tileId) != 0) {
                outIssue = std::prev(issue.base());
                outFrame = std::prev(frame.base());
                return true;
            }
        }
    }
    return found;
}

void WxDescriptorSet::issueTimes(const std::string& productName, std::vector<std::int64_t>& out) const {
    out.clear();
    const auto product = find(productName);
    if (product == end()) return;
    for (const auto& [key, issue] : product->second) out.push_back(key.start);
}

bool WxDescriptorSet::frameValidity(const std::string& productName, std::int64_t referenceTime,
                                    std::int64_t frameTime, WxTimeRange& out) const {
    const auto product = find(productName);
    if (product == end()) return false;
    WxProductIssues::const_iterator issue;
    WxIssue::const_iterator frame;
    if (!findIssueAndFrame(product->second, referenceTime, frameTime, searchModeFor(productName), issue, frame)) {
        return false;
    }
    out = frame->first;
    return true;
}

std::int64_t WxDescriptorSet::issueTimeOf(const std::string& productName, std::int64_t referenceTime,
                                          std::int64_t frameTime) const {
    const auto product = find(productName);
    if (product == end()) return 0;
    WxProductIssues::const_iterator issue;
    WxIssue::const_iterator frame;
    if (!findIssueAndFrame(product->second, referenceTime, frameTime, searchModeFor(productName), issue, frame)) {
        return 0;
    }
    return issue->first.start;
}

bool WxDescriptorSet::findTileEntry(const std::string& productName, std::int64_t referenceTime,
                                    std::int64_t frameTime, const std::string& tileId, WxTileEntry& outEntry,
                                    WxFrame& outFrame, int mode) {
    if (mode == 1 && isTextProductName(productName)) mode = 2;
    const auto product = find(productName);
    if (product == end()) return false;
    WxProductIssues::const_iterator issue;
    WxIssue::const_iterator frame;
    if (!findIssueAndFrameOfTile(product->second, referenceTime, frameTime, mode, tileId, issue, frame)) return false;
    outFrame = frame->second;
    // The search hands out read-only positions; the stamp goes to the stored entry.
    WxFrame& stored = product->second.at(issue->first).at(frame->first);
    const auto tile = stored.tiles.find(tileId);
    if (tile == stored.tiles.end()) return false;
    outEntry = tile->second;
    tile->second.lastAccess = currentTime();
    return true;
}

std::size_t WxDescriptorSet::countFrames() const {
    std::size_t count = 0;
    for (const auto& [name, issues] : *this) {
        for (const auto& [key, issue] : issues) count += issue.size();
    }
    return count;
}

void WxDescriptorSet::computeMissing(const WxDescriptorSet& requested, WxDescriptorSet& out, int mode) {
    for (const auto& [name, requestedIssues] : requested) {
        const auto storedProduct = find(name);
        WxProductIssues* stored = storedProduct == end() ? nullptr : &storedProduct->second;
        const bool textProduct = isListedTextProductName(name);

        // Finds the stored frame for the search and, when it holds the tile, stamps it.
        // Only a frame that starts after `after` counts.
        auto storedTile = [&](std::int64_t reference, std::int64_t frameTime, int searchMode, const std::string& id,
                              WxTimeRange* foundValidity, std::int64_t after) {
            if (stored == nullptr) return false;
            WxProductIssues::const_iterator issue;
            WxIssue::const_iterator frame;
            if (!findIssueAndFrameOfTile(*stored, reference, frameTime, searchMode, id, issue, frame)) return false;
            if (frame->first.start <= after) return false;
            WxFrame& storedFrame = stored->at(issue->first).at(frame->first);
            const auto tile = storedFrame.tiles.find(id);
            // A copy that did not decode is shown as missing: it is asked for again.
            if (tile == storedFrame.tiles.end() || tile->second.unreadable) return false;
            tile->second.lastAccess = currentTime();
            if (foundValidity != nullptr) *foundValidity = frame->first;
            return true;
        };

        const std::map<std::int64_t, std::int64_t> frameStarts =
            textProduct || !isObservationProductName(name) ? std::map<std::int64_t, std::int64_t>()
                                                           : observationFrameStarts(requestedIssues);

        WxProductIssues result;
        for (const auto& [issueKey, requestedIssue] : requestedIssues) {
            WxIssue missing;
            for (const auto& [validity, requestedFrame] : requestedIssue) {
                for (const auto& [id, entry] : requestedFrame.tiles) {
                    if (!textProduct) {
                        const auto own = frameStarts.find(validity.start);
                        const std::int64_t after =
                            own != frameStarts.end() ? own->second : kAnyStart;
                        if (!storedTile(issueKey.start, validity.start, mode, id, nullptr, after)) {
                            missing[validity].tiles[id] = WxTileEntry();
                        }
                    } else {
                        // Text products are asked for again from the end of what is stored.
                        WxTimeRange found;
                        std::int64_t windowStart = validity.start;
                        if (storedTile(validity.end, validity.end, 2, id, &found, kAnyStart)) {
                            windowStart = storedTextEnd(name, found, validity.start);
                        }
                        // Reports up to the window's end are all in: a window of no length would be
                        // answered as a moment, with reports once more.
                        if (windowStart >= issueKey.end && windowStart > validity.start) continue;
                        missing[WxTimeRange(std::min(windowStart, issueKey.end), issueKey.end)].tiles[id] =
                            WxTileEntry();
                    }
                }
                // Fragments are always requested.
                for (const auto& [id, entry] : requestedFrame.fragments) {
                    missing[validity].fragments[id] = WxTileEntry();
                }
            }
            if (!missing.empty()) result.mergeIssue(issueKey, missing, std::string());
        }
        if (!result.empty()) out.mergeProduct(name, result);
    }
}

#include "weather/records/WxDescriptorRecords.h"

#include "framework/logger/Logger.h"
#include "framework/time/CurrentTime.h"
#include "weather/records/WxProductCatalogue.h"
#include "weather/records/WxProductTables.h"

#include <algorithm>
#include <atomic>
#include <iterator>
#include <limits>
#include <optional>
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

/// The stored frame that holds the tile readable for the search, if any.
bool findReadableTile(const WxProductIssues& stored, std::int64_t reference, std::int64_t frameTime, int mode,
                      const std::string& id, WxProductIssues::const_iterator& issue, WxIssue::const_iterator& frame) {
    if (!findIssueAndFrameOfTile(stored, reference, frameTime, mode, id, issue, frame)) return false;
    const auto tile = frame->second.tiles.find(id);
    // A copy that did not decode is shown as missing: it is asked for again.
    return tile != frame->second.tiles.end() && !tile->second.unreadable;
}

/// For each requested frame time, the requested frame time before it. The oldest takes the series' spacing.
std::map<std::int64_t, std::int64_t> previousRequestedTimes(const std::set<std::int64_t>& times) {
    std::map<std::int64_t, std::int64_t> previous;
    if (times.size() < 2) return previous;
    std::int64_t before = 2 * *times.begin() - *std::next(times.begin());
    for (const std::int64_t time : times) {
        previous[time] = before;
        before = time;
    }
    return previous;
}

/// Tells which requested observation frames a stored frame valid at their time holds, that is, which ones the
/// ground service would answer with a frame already stored.
///
/// The ground sends the frames of a tile at a spacing of its own, which need not be the spacing asked: a
/// frame asked between two it sends is answered with the one before. A stored frame therefore holds the times
/// up to the start of the ground's next frame. The store shows that spacing as the smallest distance between
/// the starts of the frames it holds of the tile: frames sent less often than asked (satellite valid 15 min,
/// sent every 15, asked every 10) then hold every time they are valid at, while in a series of overlapping
/// frames (radar valid 15 min, sent every 10) a frame holds only the times before its successor starts, so
/// that a series cut short is asked again for every frame it lacks.
///
/// A frame missing between two stored ones (a tile that did not unpack, a reply cut) widens the distance
/// between them; a distance the stored frames show more than once is the ground's own. A shortest distance
/// shown once and longer than the frames are valid leaves time uncovered between them, as frames shorter than
/// their spacing do (lightning valid 5 min, sent every 10) and as frames missing between them do. The ground is
/// then taken to send at that distance split evenly into the fewest parts a frame's validity spans: a frame
/// still holds all it is valid for where the ground's frames tile time or leave gaps of whole frames, and a
/// missing overlapping one (radar valid 15 min, frames 0 and 20 stored, 10 lacking) is asked for.
///
/// With one frame of the tile stored the spacing is unknown. When that frame covers every time asked, the
/// ground sends less often than asked. Otherwise the series was cut short, and the frame holds only the times
/// after the requested frame time before it: at worst the one stored frame comes again with the request asked
/// again, and no frame is lost.
class ObservationFrameHolding {
public:
    ObservationFrameHolding(const WxProductIssues* stored, const WxProductIssues& requested, int mode) {
        std::map<std::string, std::vector<std::pair<std::int64_t, std::int64_t>>> asked;  // tile: (reference, time)
        std::set<std::int64_t> times;
        for (const auto& [key, issue] : requested) {
            for (const auto& [validity, frame] : issue) {
                times.insert(validity.start);
                for (const auto& [id, entry] : frame.tiles) asked[id].emplace_back(key.start, validity.start);
            }
        }
        mPrevious = previousRequestedTimes(times);
        if (stored == nullptr) return;

        std::map<std::string, std::set<std::int64_t>> starts;
        std::map<std::string, std::int64_t> shortestValidity;
        for (const auto& [key, issue] : *stored) {
            for (const auto& [validity, frame] : issue) {
                for (const auto& [id, entry] : frame.tiles) {
                    if (asked.count(id) == 0) continue;
                    starts[id].insert(validity.start);
                    const std::int64_t length = validity.end - validity.start;
                    if (length > 0) {
                        const auto [shortest, added] = shortestValidity.try_emplace(id, length);
                        if (!added) shortest->second = std::min(shortest->second, length);
                    }
                }
            }
        }
        for (const auto& [id, tileStarts] : starts) {
            if (tileStarts.size() >= 2) {
                std::int64_t spacing = std::numeric_limits<std::int64_t>::max();
                int seen = 0;
                for (auto it = std::next(tileStarts.begin()); it != tileStarts.end(); ++it) {
                    const std::int64_t distance = *it - *std::prev(it);
                    seen = distance < spacing ? 1 : seen + (distance == spacing ? 1 : 0);
                    spacing = std::min(spacing, distance);
                }
                const auto validity = shortestValidity.find(id);
                const bool ownSpacing = seen > 1 || validity == shortestValidity.end();
                mSpacing[id] = ownSpacing ? spacing : groundSpacing(spacing, validity->second);
                continue;
            }
            // A structured binding is not captured by a lambda under every compiler the fuzz build uses.
            const std::string& tile = id;
            const bool covered = std::all_of(asked.at(tile).begin(), asked.at(tile).end(), [&](const auto& time) {
                WxProductIssues::const_iterator issue;
                WxIssue::const_iterator frame;
                return findReadableTile(*stored, time.first, time.second, mode, tile, issue, frame);
            });
            if (!covered) mCut.insert(tile);
        }
    }

    /// The time after which the stored frame found for the tile at the requested time must start to hold it.
    std::int64_t startsAfter(const std::string& id, std::int64_t time) const {
        const auto spacing = mSpacing.find(id);
        if (spacing != mSpacing.end()) return time - spacing->second;
        if (mCut.count(id) != 0) {
            const auto previous = mPrevious.find(time);
            if (previous != mPrevious.end()) return previous->second;
        }
        return kAnyStart;
    }

private:
    /// The ground's spacing, from the shortest distance between stored frames and how long they are valid.
    static std::int64_t groundSpacing(std::int64_t shortestDistance, std::int64_t validity) {
        const std::int64_t parts = (shortestDistance + validity - 1) / validity;
        return shortestDistance / parts;
    }

    std::map<std::string, std::int64_t> mSpacing;
    std::set<std::string> mCut;
    std::map<std::int64_t, std::int64_t> mPrevious;
};

}  // namespace

void WxFrame::mergeTile(const std::string& id, const WxTileEntry& entry) { mergeEntry(tiles, id, entry); }

void WxFrame::mergeFragment(const std::string& id, const WxTileEntry& entry) { mergeEntry(fragments, id, entry); }

namespace {

// Each merge inserts what is new as it comes (copied or moved) and merges what is present entry by entry.

template <typename Frame>
void mergeFrameInto(WxIssue& issue, const WxTimeRange& validity, Frame&& frame) {
    // try_emplace leaves the frame as it was when its validity is present.
    const auto [it, inserted] = issue.try_emplace(validity, std::forward<Frame>(frame));
    if (inserted) return;
    for (const auto& [id, entry] : frame.tiles) it->second.mergeTile(id, entry);
    for (const auto& [id, entry] : frame.fragments) it->second.mergeFragment(id, entry);
}

template <typename Issue>
void mergeIssueInto(WxProductIssues& issues, WxTimeRange key, Issue&& issue, const std::string& productName) {
    if (key.start == key.end) {
        const std::int64_t duration = productSampleSeconds(productName);
        key.end = key.start + (duration != 0 ? duration : kDefaultIssueSeconds);
    }
    const auto [it, inserted] = issues.try_emplace(key, std::forward<Issue>(issue));
    if (inserted) return;
    for (const auto& [validity, frame] : issue) it->second.mergeFrame(validity, frame);
}

template <typename Issues>
void mergeProductInto(WxDescriptorSet& set, const std::string& productName, Issues&& issues) {
    const auto [it, inserted] = set.try_emplace(productName, std::forward<Issues>(issues));
    if (inserted) return;
    for (const auto& [key, issue] : issues) it->second.mergeIssue(key, issue, productName);
}

}  // namespace

void WxIssue::mergeFrame(const WxTimeRange& validity, const WxFrame& frame) { mergeFrameInto(*this, validity, frame); }

void WxIssue::mergeFrame(const WxTimeRange& validity, WxFrame&& frame) {
    mergeFrameInto(*this, validity, std::move(frame));
}

void WxProductIssues::mergeIssue(WxTimeRange key, const WxIssue& issue, const std::string& productName) {
    mergeIssueInto(*this, key, issue, productName);
}

void WxProductIssues::mergeIssue(WxTimeRange key, WxIssue&& issue, const std::string& productName) {
    mergeIssueInto(*this, key, std::move(issue), productName);
}

void WxDescriptorSet::mergeProduct(const std::string& productName, const WxProductIssues& issues) {
    mergeProductInto(*this, productName, issues);
}

void WxDescriptorSet::mergeProduct(const std::string& productName, WxProductIssues&& issues) {
    mergeProductInto(*this, productName, std::move(issues));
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
            if (!findReadableTile(*stored, reference, frameTime, searchMode, id, issue, frame)) return false;
            if (frame->first.start <= after) return false;
            stored->at(issue->first).at(frame->first).tiles.at(id).lastAccess = currentTime();
            if (foundValidity != nullptr) *foundValidity = frame->first;
            return true;
        };

        std::optional<ObservationFrameHolding> holding;
        // An observation's issue lasts one listed sample of the product, an end made up here, which frames sent
        // less often outlast: as on the map, the frame's own validity tells whether it stands for a time.
        int frameMode = mode;
        if (!textProduct && isObservationProductName(name)) {
            frameMode = mode == 0 ? 1 : mode;
            holding.emplace(stored, requestedIssues, frameMode);
        }

        WxProductIssues result;
        for (const auto& [issueKey, requestedIssue] : requestedIssues) {
            WxIssue missing;
            for (const auto& [validity, requestedFrame] : requestedIssue) {
                for (const auto& [id, entry] : requestedFrame.tiles) {
                    if (!textProduct) {
                        const std::int64_t after = holding ? holding->startsAfter(id, validity.start) : kAnyStart;
                        if (!storedTile(issueKey.start, validity.start, frameMode, id, nullptr, after)) {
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

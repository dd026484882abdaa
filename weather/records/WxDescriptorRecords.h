#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Zava {
class BaseTileData;
}

/// A time range in seconds since 1970 (UTC): the key of issues (issue time, end of
/// validity) and of frames (validity). Ordered by start, then by end.
struct WxTimeRange {
    WxTimeRange() = default;
    WxTimeRange(std::int64_t s, std::int64_t e) : start(s), end(e) {}
    explicit WxTimeRange(std::int64_t t) : start(t), end(t) {}

    auto operator<=>(const WxTimeRange&) const = default;

    std::int64_t start = 0;
    std::int64_t end = 0;
};

/// Files of one tile or fragment, and its decoded data once loaded.
struct WxTileEntry {
    WxTileEntry() = default;
    WxTileEntry(std::string filePath, std::string descPath) : file(std::move(filePath)), descFile(std::move(descPath)) {}
    /// (file, dir) and (descFile, descDir).
    WxTileEntry(const std::pair<std::string, std::string>& data, const std::pair<std::string, std::string>& desc)
        : WxTileEntry(data.first, data.second, desc.first, desc.second) {}
    WxTileEntry(std::string filePath, std::string dirPath, std::string descPath, std::string descDirPath)
        : file(std::move(filePath)), dir(std::move(dirPath)), descFile(std::move(descPath)), descDir(std::move(descDirPath)) {}

    std::string file;
    std::string dir;
    std::string descFile;
    std::string descDir;
    /// Shared by copies; owned by the descriptor manager.
    std::shared_ptr<Zava::BaseTileData> tileData;
    std::int64_t lastAccess = 0;
    /// The file did not decode when loaded: no data here until a new file replaces it.
    bool unreadable = false;
};

/// One frame: tile entries and fragment entries by id.
class WxFrame {
public:
    /// A present id keeps its descFile, descDir and lastAccess; file, dir and tileData are replaced.
    void mergeTile(const std::string& id, const WxTileEntry& entry);
    void mergeFragment(const std::string& id, const WxTileEntry& entry);

    std::map<std::string, WxTileEntry> tiles;
    std::map<std::string, WxTileEntry> fragments;
};

/// Frames of one issue by validity.
class WxIssue : public std::map<WxTimeRange, WxFrame> {
public:
    void mergeFrame(const WxTimeRange& validity, const WxFrame& frame);
    /// As above; a new frame is moved in, not copied.
    void mergeFrame(const WxTimeRange& validity, WxFrame&& frame);
};

/// Issues of one product by issue key.
class WxProductIssues : public std::map<WxTimeRange, WxIssue> {
public:
    /// An issue key whose start equals its end is first widened by the product's sample duration.
    void mergeIssue(WxTimeRange key, const WxIssue& issue, const std::string& productName);
    /// As above; a new issue is moved in, not copied.
    void mergeIssue(WxTimeRange key, WxIssue&& issue, const std::string& productName);
};

/// Products by download name: the descriptor store, a weather request or a received descriptor.
class WxDescriptorSet : public std::map<std::string, WxProductIssues> {
public:
    void mergeProduct(const std::string& productName, const WxProductIssues& issues);
    /// As above; a new product is moved in, not copied.
    void mergeProduct(const std::string& productName, WxProductIssues&& issues);

    /// Issue starts of the product in ascending order.
    void issueTimes(const std::string& productName, std::vector<std::int64_t>& out) const;
    bool frameValidity(const std::string& productName, std::int64_t referenceTime, std::int64_t frameTime,
                       WxTimeRange& out) const;
    /// Start of the issue that holds the frame valid at frameTime; 0 when none.
    std::int64_t issueTimeOf(const std::string& productName, std::int64_t referenceTime, std::int64_t frameTime) const;
    /// Copies the tile's entry out and stamps its last access; the frame is found by findIssueAndFrameOfTile.
    /// Mode 1 becomes 2 for text products.
    bool findTileEntry(const std::string& productName, std::int64_t referenceTime, std::int64_t frameTime,
                       const std::string& tileId, WxTileEntry& outEntry, WxFrame& outFrame, int mode);
    std::size_t countFrames() const;
    /// Adds to out what the request asks for and this set lacks. A requested observation frame is held by a
    /// stored frame valid at its time only until the ground's next frame of the tile could have started, at the
    /// spacing the stored frames show, whatever the end of its issue (mode 0 searches observations as mode 1); a
    /// text window is asked for from the end of the newest stored window that holds the tile.
    void computeMissing(const WxDescriptorSet& requested, WxDescriptorSet& out, int mode);
};

/// The name the ground messaging uses for the same record.
using WxDescriptor = WxDescriptorSet;

/// Finds the newest frame valid at frameTime in the newest eligible issue that has one (mode 0: the issue
/// is still valid at the reference time; 1: issued less than 42 h before it; 2 as 1, with frames matched
/// for a day from their start). The reference time is capped at now.
bool findIssueAndFrame(const WxProductIssues& issues, std::int64_t referenceTime, std::int64_t frameTime, int mode,
                       WxProductIssues::const_iterator& outIssue, WxIssue::const_iterator& outFrame);

/// As findIssueAndFrame, but the newest matching frame that holds the tile (a readable entry, or a fragment
/// of that id) wins over newer matching frames without it; with no such frame, the newest matching one.
bool findIssueAndFrameOfTile(const WxProductIssues& issues, std::int64_t referenceTime, std::int64_t frameTime,
                             int mode, const std::string& tileId, WxProductIssues::const_iterator& outIssue,
                             WxIssue::const_iterator& outFrame);

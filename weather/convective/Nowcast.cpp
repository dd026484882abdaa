/*
 * Stores the nowcast analyses of each coverage tile and picks the polygon frames to draw for the
 * selected time. New data first ages out old analyses and then requests tiles; ProcessDataFile
 * parses a tile's file, merges its analyses into the cell and notifies the observers. Queries
 * combine a limit computed over all cells with the analysis that fits the time in each cell.
 * mCellMutex guards the cells and the cached limit together, and the helpers ending in Locked
 * expect the caller to hold it.
 */
#include "weather/convective/Nowcast.h"

#include "framework/files/FileContents.h"
#include "framework/logger/LogModules.h"
#include "framework/logger/Logger.h"
#include "framework/time/CurrentTime.h"
#include "weather/store/IWxDescriptorManager.h"

#include <algorithm>
#include <cctype>
#include <iterator>

namespace {

using zuz::modules::WXDM;
/// A nowcast tile's polygons for an hour; real ones are well under a megabyte.
constexpr std::size_t kMaxNowcastFileBytes = 32 * 1024 * 1024;
constexpr std::int64_t kStep = 300;
constexpr std::int64_t kHalfStep = 150;
// Frames run from 0 to 12, so the last lies 12 x 300 = 3600 seconds after the analysis, the same
// as kForecastSpan.
constexpr std::int64_t kLastFrame = 12;
constexpr std::int64_t kForecastSpan = 3600;
constexpr std::int64_t kObservedSpan = 900;

// Reads at most three digits from the position on and leaves it behind them, so the value stays
// below 1000 and cannot overflow. False means there was no digit.
bool readNumber(const std::string& text, std::size_t& at, int& value) {
    const std::size_t start = at;
    value = 0;
    while (at < text.size() && at - start < 3 && std::isdigit(static_cast<unsigned char>(text[at])) != 0) {
        value = value * 10 + (text[at] - '0');
        ++at;
    }
    return at > start;
}

}  // namespace

Nowcast::Nowcast(Zava::IWxDescriptorManager* descriptorManager) : TextData(descriptorManager, kSourceType) {
    for (int row = 0; row < kRows; ++row) {
        for (int column = 0; column < kColumns; ++column) {
            // Cells lie row by row; the lookups below use the same index formula.
            Cell& cell = mCells[static_cast<std::size_t>(row * kColumns + column)];
            cell.column = column;
            cell.row = row;
        }
    }
    if (mDescriptorManager != nullptr) {
        // Registered after the cells are set up, because the callback works on them.
        mDescriptorManager->registerCallback(mDownloadName, Zava::CallbackBinding{this, &Nowcast::onNewData});
    }
}

Nowcast::~Nowcast() {
    // Both calls run while the cells and their mutex still exist, which a ProcessDataFile call in
    // progress would need.
    disconnect();
    stopProcessing();
}

bool Nowcast::cellOfPath(const std::string& path, int& column, int& row) {
    // The last marker counts, so a folder of similar name earlier in the path is passed over.
    const std::size_t marker = path.rfind("/cbn_");
    if (marker == std::string::npos) {
        return false;
    }
    std::size_t at = marker + 5;
    int first = 0;
    int second = 0;
    if (!readNumber(path, at, first) || at >= path.size()) {
        return false;
    }
    ++at;  // the separator
    if (!readNumber(path, at, second)) {
        return false;
    }
    // The leading 2 of the tile id is taken off as 20: "/cbn_23-5" gives 23 and 5, so row 3 and
    // column 5. Both outputs are written even when the tile turns out invalid.
    row = first - 20;
    column = second;
    return isValidTile(column, row);
}

void Nowcast::onNewData(void* context) {
    auto* self = static_cast<Nowcast*>(context);
    self->cleanCells();
    self->requestTiles();
}

void Nowcast::cleanCells() {
    const std::int64_t threshold = currentTime() - kKeepSeconds;
    for (Cell& cell : mCells) {
        // Locked per cell, so queries can get in between two cells.
        const std::lock_guard guard(mCellMutex);
        if (cell.analyses.empty()) {
            continue;
        }
        // Analyses exactly at the threshold go too: at time 20000 the threshold is 5600, so one of
        // 5600 is dropped and one of 5900 stays.
        const auto firstKept = cell.analyses.upper_bound(threshold);
        // A cell with nothing newer keeps what it has; the cell test hides it by its age.
        if (firstKept == cell.analyses.end() || firstKept == cell.analyses.begin()) {
            continue;
        }
        cell.analyses.erase(cell.analyses.begin(), firstKept);
        mLimitDirty = true;
        ZUZ_LOG(zuz::LOG_DEBG, WXDM,
                "Nowcast - cleaning data older than time_t: " << cell.analyses.begin()->first << "\n\n");
    }
}

void Nowcast::requestTiles() {
    if (mDescriptorManager == nullptr) {
        return;
    }
    std::vector<std::int64_t> issues;
    mDescriptorManager->getIssueTimes(mDownloadName, issues);
    if (issues.empty()) {
        return;
    }
    for (int row = 0; row < kRows; ++row) {
        for (int column = 0; column < kColumns; ++column) {
            const std::string tileId = "2" + std::to_string(row) + "-" + std::to_string(column);
            for (const std::int64_t issue : issues) {
                mDescriptorManager->getTileData(mDownloadName, issue, issue, tileId, this);
            }
        }
    }
}

void Nowcast::ProcessDataFile(const std::string& path) {
    std::string text;
    if (const Zava::BoundedRead read = Zava::ReadRegularFile(path, kMaxNowcastFileBytes, text);
        read != Zava::BoundedRead::Ok) {
        // A missing file is passed over silently; other failures, such as one above the size
        // limit, are logged.
        if (read != Zava::BoundedRead::Missing) {
            ZUZ_LOG(zuz::LOG_ERROR, WXDM,
                    "Nowcast: " << path << " not read: " << Zava::describeFailedRead(read, kMaxNowcastFileBytes));
        }
        return;
    }
    if (text.empty()) {
        return;
    }
    int column = 0;
    int row = 0;
    // The tile comes from the file name alone and is settled before parsing, so a file without a
    // valid tile is never parsed.
    if (!cellOfPath(path, column, row)) {
        ZUZ_LOG(zuz::LOG_ERROR, WXDM, "Nowcast: no tile in the file name " << path);
        return;
    }
    std::vector<NowcastAnalysis> analyses;
    std::string error;
    NowcastSkipped skipped;
    if (!readNowcastAnalyses(std::move(text), analyses, error, skipped)) {
        ZUZ_LOG(zuz::LOG_ERROR, WXDM, "Nowcast invalid JSON file: " << path << " (" << error << ")");
        return;
    }
    // A file may hold any number of bad analyses and cells: one line tells how many.
    if (skipped.analyses > 0 || skipped.cbObjects > 0) {
        ZUZ_LOG(zuz::LOG_WARN, WXDM,
                "Nowcast: " << path << ": skipped " << skipped.analyses << " of " << skipped.analysesRead
                            << " analyses and " << skipped.cbObjects << " of " << skipped.cbObjectsRead
                            << " CB objects, the first: " << skipped.first);
    }
    {
        const std::lock_guard guard(mCellMutex);
        // The newest or earliest analysis time may change below, so the cached limit must be
        // computed again.
        mLimitDirty = true;
        const std::int64_t oldest = currentTime() - kKeepSeconds;
        Cell& cell = mCells[static_cast<std::size_t>(row * kColumns + column)];
        for (NowcastAnalysis& analysis : analyses) {
            if (analysis.analysisTime < oldest) {
                continue;
            }
            analysis.path = path;
            // The first file of an analysis time wins.
            cell.analyses.try_emplace(analysis.analysisTime, std::move(analysis));
        }
        // The newest are the ones drawn.
        while (cell.analyses.size() > kMaxAnalysesPerCell) {
            cell.analyses.erase(cell.analyses.begin());
        }
    }
    // Sent after the lock is released, since an observer that queries this product from its
    // callback would lock mCellMutex a second time.
    notifyObservers();
}

std::int64_t Nowcast::currentLimitLocked() {
    if (!mLimitDirty) {
        return mCurrentLimit;
    }
    std::vector<std::int64_t> newest;
    for (const Cell& cell : mCells) {
        if (!cell.analyses.empty()) {
            newest.push_back(cell.analyses.rbegin()->first);
        }
    }
    mCurrentLimit = 0;
    if (!newest.empty()) {
        const std::int64_t n = *std::max_element(newest.begin(), newest.end());
        std::int64_t earliest = n;
        for (const std::int64_t time : newest) {
            // Cells whose newest analysis is more than 900 seconds behind the overall newest do
            // not hold the limit back. With newest times 10000, 9400 and 9000, the last is ignored
            // and the limit becomes 9400 + 900 = 10300.
            if (time > n - (kObservedSpan + 1)) {
                earliest = std::min(earliest, time);
            }
        }
        mCurrentLimit = earliest + kObservedSpan;
    }
    mLimitDirty = false;
    return mCurrentLimit;
}

std::int64_t Nowcast::getCurrentLimit() {
    const std::lock_guard guard(mCellMutex);
    return currentLimitLocked();
}

const NowcastAnalysis* Nowcast::analysisFor(const Cell& cell, std::int64_t time) {
    // Takes the newest analysis less than half a step after the time: for time 1000, one of 1149
    // still fits but one of 1150 does not. Null means that the cell has none early enough.
    auto it = cell.analyses.lower_bound(time + kHalfStep);
    if (it == cell.analyses.begin()) {
        return nullptr;
    }
    return &std::prev(it)->second;
}

std::optional<std::int64_t> Nowcast::frameIndex(const NowcastAnalysis& analysis, std::int64_t time) {
    // Adding half a step rounds to the nearest frame: 449 seconds after the analysis give 599 /
    // 300 = 1, and 450 give 600 / 300 = 2.
    const std::int64_t index = (time - analysis.analysisTime + kHalfStep) / kStep;
    if (index < 0 || index > kLastFrame) {
        ZUZ_LOG(zuz::LOG_ERROR, WXDM, "Nowcast error, frame = " << index << "\n\n");
        return std::nullopt;
    }
    return index;
}

const std::vector<NowcastPolygon>* Nowcast::frameOf(const NowcastAnalysis& analysis, std::int64_t time) {
    const auto index = frameIndex(analysis, time);
    // An analysis may carry fewer forecasts than the range allows, so the index is checked against
    // the list as well.
    if (!index || analysis.forecasts.size() < static_cast<std::size_t>(*index) + 1) {
        return nullptr;
    }
    return &analysis.forecasts[static_cast<std::size_t>(*index)].cbObjects;
}

bool Nowcast::cellShowsLocked(const Cell& cell, std::int64_t time, std::int64_t limit) const {
    const NowcastAnalysis* analysis = analysisFor(cell, time);
    if (analysis == nullptr || time - analysis->analysisTime > kForecastSpan) {
        return false;
    }
    // From the limit on, a cell shows if its analysis reaches the limit's frame or, failing that,
    // the frame of the time itself. Before the limit, the analysis must be at most 900 seconds
    // old.
    if (time >= limit) {
        if ((limit - analysis->analysisTime + kHalfStep) / kStep < kLastFrame + 1) {
            return true;
        }
    } else if (time - analysis->analysisTime > kObservedSpan) {
        return false;
    }
    return (time - analysis->analysisTime + kHalfStep) / kStep <= kLastFrame;
}

bool Nowcast::hasTileData(int column, int row, std::int64_t /*referenceTime*/, std::int64_t frameTime) {
    // The tile must be valid before it is turned into an index into mCells.
    if (!isValidTile(column, row)) {
        return false;
    }
    const std::lock_guard guard(mCellMutex);
    const std::int64_t limit = currentLimitLocked();
    return cellShowsLocked(mCells[static_cast<std::size_t>(row * kColumns + column)], frameTime, limit);
}

bool Nowcast::hasCurrentTileData(int column, int row) {
    const std::int64_t selected = getSelectedTime();
    return hasTileData(column, row, selected, selected);
}

void Nowcast::setTime(std::int64_t time) {
    mSelectedTime = time;
    notifyObservers();
}

bool Nowcast::hasIssueAt(std::int64_t time) {
    const std::lock_guard guard(mCellMutex);
    const std::int64_t limit = currentLimitLocked();
    // A limit of 0 means that no cell holds an analysis.
    if (limit == 0) {
        return false;
    }
    return std::any_of(mCells.begin(), mCells.end(),
                       [&](const Cell& cell) { return cellShowsLocked(cell, time, limit); });
}

std::int64_t Nowcast::getCurrentIssueTime() {
    const std::lock_guard guard(mCellMutex);
    const std::int64_t limit = currentLimitLocked();
    // Times past the limit report the limit; without data that is 0, so a positive selected time
    // gives 0.
    return std::min(limit, getSelectedTime());
}

void Nowcast::getNowcastPolygons(std::vector<NowcastPolygon>& observed, std::vector<NowcastPolygon>& forecast) {
    // Both lists are emptied first, so a caller gets no leftovers when there is no data.
    observed.clear();
    forecast.clear();
    const std::lock_guard guard(mCellMutex);
    const std::int64_t limit = currentLimitLocked();
    if (limit == 0) {
        return;
    }
    const std::int64_t time = getSelectedTime();
    const auto append = [](std::vector<NowcastPolygon>& list, const std::vector<NowcastPolygon>* frame) {
        if (frame != nullptr) {
            list.insert(list.end(), frame->begin(), frame->end());
        }
    };
    for (const Cell& cell : mCells) {
        if (cell.analyses.empty()) {
            continue;
        }
        const NowcastAnalysis* analysis = analysisFor(cell, time);
        if (analysis == nullptr || time - analysis->analysisTime > kForecastSpan) {
            continue;
        }
        if (time >= limit) {
            // Past the limit the observed cells stay at the limit's frame while the forecast
            // follows the time. With analysis 10000, limit 10900 and time 12100, the frames are
            // 1050 / 300 = 3 and 2250 / 300 = 7. At the limit itself both lists get the same
            // frame.
            append(observed, frameOf(*analysis, limit));
            append(forecast, frameOf(*analysis, time));
        } else if (time - analysis->analysisTime <= kObservedSpan) {
            append(observed, frameOf(*analysis, time));
        }
    }
}

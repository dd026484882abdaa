#pragma once

#include "weather/convective/NowcastReader.h"
#include "weather/text/TextData.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

/// The convective nowcast: per coverage tile, the thunderstorm cells of the analyses of the
/// last four hours with their forecasts in 5-minute steps up to one hour. The map gets the
/// cells observed at the newest valid analysis and, past it, the cells forecast for the
/// selected time.
class Nowcast final : public TextData {
public:
    static constexpr WPDSource::Type kSourceType = 16;
    /// Analyses older than this are dropped.
    static constexpr std::int64_t kKeepSeconds = 14400;
    /// Analyses a tile keeps, the oldest dropped first.
    static constexpr std::size_t kMaxAnalysesPerCell = kNowcastMaxAnalyses;

    explicit Nowcast(Zava::IWxDescriptorManager* descriptorManager);
    ~Nowcast() override;

    bool hasTileData(int column, int row, std::int64_t referenceTime, std::int64_t frameTime) override;
    bool hasCurrentTileData(int column, int row) override;
    void setTime(std::int64_t time) override;
    bool hasIssueAt(std::int64_t time) override;
    std::int64_t getCurrentIssueTime() override;
    void ProcessDataFile(const std::string& path) override;

    /// The cells to draw at the selected time: as observed and as forecast.
    void getNowcastPolygons(std::vector<NowcastPolygon>& observed, std::vector<NowcastPolygon>& forecast);

    /// End of the span in which the newest analyses count as current; 0 without data.
    std::int64_t getCurrentLimit();
    /// The tile named by a stored file "<folder>/cbn_2<row>-<column>..."; false when none.
    static bool cellOfPath(const std::string& path, int& column, int& row);

private:
    struct Cell {
        int column = 0;
        int row = 0;
        std::map<std::int64_t, NowcastAnalysis> analyses;
    };

    static void onNewData(void* context);
    void cleanCells();
    void requestTiles();
    std::int64_t currentLimitLocked();
    bool cellShowsLocked(const Cell& cell, std::int64_t time, std::int64_t limit) const;
    static const NowcastAnalysis* analysisFor(const Cell& cell, std::int64_t time);
    static const std::vector<NowcastPolygon>* frameOf(const NowcastAnalysis& analysis, std::int64_t time);
    static std::optional<std::int64_t> frameIndex(const NowcastAnalysis& analysis, std::int64_t time);

    std::mutex mCellMutex;
    std::array<Cell, kColumns * kRows> mCells;
    bool mLimitDirty = true;
    std::int64_t mCurrentLimit = 0;
};

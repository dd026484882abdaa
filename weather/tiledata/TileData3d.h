#pragma once

#include "weather/tiledata/TileDataCommon.h"

namespace Zava {

/// Layout of one level record as the 3-D tiles keep it in memory (plane 0 holds the
/// records back to back, sorted by lower bound).
struct LevelRecord {
    static constexpr std::size_t kLowerOffset = 0;
    static constexpr std::size_t kUpperOffset = 4;
    static constexpr std::size_t kIssueTimeOffset = 8;
    static constexpr std::size_t kNoDataOffset = 30;
    static constexpr std::size_t kDataOffset = 32;

    static std::int32_t lower(const std::uint8_t* record);
    static std::int32_t upper(const std::uint8_t* record);
    static std::int64_t issueTime(const std::uint8_t* record);
    static bool noData(const std::uint8_t* record) { return record[kNoDataOffset] != 0; }
    static void write(std::uint8_t* record, std::int32_t lower, std::int32_t upper, std::int64_t issueTime,
                      bool noData);
};

/// Samples by level: turbulence, icing, temperature. Queries read the selected level.
/// The selection is shared by every reader of the object; select right before reading.
template <typename T>
class TileData3d : public TileDataCommon<T> {
public:
    bool ForwardDescriptorFile(const std::string& path, std::int64_t frameTime, CBasicData* observer) override;
    bool GetValue(float latitude, float longitude, T* out, unsigned plane) const override;
    /// The selected record's first plane; index must be 0.
    const std::uint8_t* GetPlaneData(unsigned index) const override;
    virtual std::size_t GetRecordSize() const;

    /// Selects the record holding the level (thousands of feet); the level, or -1.
    int SelectLevel(int level);

    std::size_t recordCount() const;
    const std::uint8_t* record(std::size_t index) const;
    int selectedLevel() const { return mSelectedLevel; }
    bool selectedHasNoData() const { return mSelectedNoData; }

protected:
    bool decodePayload(std::size_t payloadOffset, const std::string& path, std::int64_t frameTime,
                       CBasicData* observer) override;
    /// Planes a record of this kind holds.
    virtual std::size_t recordPlanes() const { return 1; }
    /// Decodes the planes of one record with data; the wind kind reads two and derives the third.
    virtual bool decodeRecordPlanes(std::size_t& pos, std::uint8_t* data);
    bool selectedPlaneReadable(unsigned plane, CellPosition& position, float latitude, float longitude) const;
    const std::uint8_t* selectedPlane(unsigned plane) const;
    void clearSelection();

    std::size_t mSelectedOffset = LevelRecord::kDataOffset;
    int mSelectedLevel = -1;
    bool mSelectedNoData = false;
};

extern template class TileData3d<unsigned char>;
extern template class TileData3d<short>;

}  // namespace Zava

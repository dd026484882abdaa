/*
 * Turns the payload of a levelled tile into one buffer of equal-sized records, a 32-byte head
 * followed by the sample planes, and answers queries from the record that covers a chosen level.
 * Decoding appends records in file order, inserts no-data records for skipped layers and sorts the
 * result by lower bound. SelectLevel then stores the byte offset of the matching record's planes,
 * and GetValue and GetPlaneData read through that offset. A tile therefore has to be loaded first,
 * a level selected next and the samples read last; decoding another payload drops the selection.
 */
#include "weather/tiledata/TileData3d.h"

#include "weather/products/BasicData.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace Zava {

namespace {

std::uint16_t readUint16(const std::uint8_t* bytes) { return static_cast<std::uint16_t>(bytes[0] | (bytes[1] << 8)); }

constexpr std::size_t kFileRecordHead = 6;
constexpr std::uint8_t kNoDataMark[2] = {0x22, 0x21};

}  // namespace

// Copied with memcpy because a record can start at an address that does not suit the integer: with
// 9 one-byte cells a record is 41 bytes long, so the second starts at byte 41.
std::int32_t LevelRecord::lower(const std::uint8_t* record) {
    std::int32_t value;
    std::memcpy(&value, record + kLowerOffset, sizeof value);
    return value;
}

std::int32_t LevelRecord::upper(const std::uint8_t* record) {
    std::int32_t value;
    std::memcpy(&value, record + kUpperOffset, sizeof value);
    return value;
}

std::int64_t LevelRecord::issueTime(const std::uint8_t* record) {
    std::int64_t value;
    std::memcpy(&value, record + kIssueTimeOffset, sizeof value);
    return value;
}

void LevelRecord::write(std::uint8_t* record, std::int32_t lower, std::int32_t upper, std::int64_t issueTime,
                        bool noData) {
    std::memcpy(record + kLowerOffset, &lower, sizeof lower);
    std::memcpy(record + kUpperOffset, &upper, sizeof upper);
    std::memcpy(record + kIssueTimeOffset, &issueTime, sizeof issueTime);
    record[kNoDataOffset] = noData ? 1 : 0;
}

template <typename T>
bool TileData3d<T>::ForwardDescriptorFile(const std::string& path, std::int64_t frameTime, CBasicData* observer) {
    if (observer != nullptr) {
        observer->onTileFile(path, frameTime);
    }
    return true;
}

// recordPlanes is virtual, so a kind with more planes gets larger records without a change to the
// code that walks them: 10 x 10 one-byte cells take 32 + 100 = 132 bytes with one plane and 332
// with three.
template <typename T>
std::size_t TileData3d<T>::GetRecordSize() const {
    return LevelRecord::kDataOffset + recordPlanes() * this->cellCount() * sizeof(T);
}

template <typename T>
std::size_t TileData3d<T>::recordCount() const {
    const std::size_t size = GetRecordSize();
    return size == 0 ? 0 : this->mPlanes[0].size() / size;
}

template <typename T>
const std::uint8_t* TileData3d<T>::record(std::size_t index) const {
    return index < recordCount() ? this->mPlanes[0].data() + index * GetRecordSize() : nullptr;
}

template <typename T>
bool TileData3d<T>::decodeRecordPlanes(std::size_t& pos, std::uint8_t* data) {
    return this->decodePlane(pos, data);
}

template <typename T>
bool TileData3d<T>::decodePayload(std::size_t payloadOffset, const std::string& path, std::int64_t,
                                  CBasicData*) {
    auto& records = this->mPlanes[0];
    records.clear();
    clearSelection();
    const std::size_t recordSize = GetRecordSize();
    const std::vector<std::uint8_t>& payload = this->mPayload;
    std::int32_t lowest = -1;
    std::int32_t highest = 0;
    std::int32_t previousUpper = -1;
    std::size_t pos = payloadOffset;

    // A single leftover byte ends the loop without an error; from two bytes on, a whole record
    // head is expected.
    while (pos + 1 < payload.size()) {
        if (kFileRecordHead > payload.size() - pos) {
            return this->rejectFile(path, "level record head truncated");
        }
        // Tested before the buffer grows, because the number of records comes from the payload and
        // not from the header.
        if (!this->withinDecodeLimit(records.size() + recordSize)) {
            return this->rejectFile(path, "decoded size above the limit");
        }
        const std::int32_t lower = readUint16(payload.data() + pos + 2);
        const std::int32_t upper = readUint16(payload.data() + pos + 4);
        if (lowest == -1 || lowest > lower) {
            lowest = lower;
        }
        highest = upper;
        const std::size_t at = records.size();
        records.resize(at + recordSize, 0);
        // Taken after the resize, which may move the buffer.
        std::uint8_t* record = records.data() + at;

        // After a record 0-5000, one starting at 10000 first yields a no-data record 5000-10000.
        // pos stays put, and the second pass finds previousUpper equal to 10000 and goes on to
        // decode the record itself.
        if (previousUpper > 0 && previousUpper != lower) {
            // A layer the file skips becomes a record without data; the file record is read again.
            LevelRecord::write(record, previousUpper, lower, this->mGeometry.issueTime, true);
            previousUpper = lower;
            continue;
        }
        previousUpper = upper;
        pos += kFileRecordHead;
        // The mark stands in place of the planes, so it has to be skipped here for the next head
        // to be read from the right byte.
        if (payload.size() - pos >= 2 && payload[pos] == kNoDataMark[0] && payload[pos + 1] == kNoDataMark[1]) {
            LevelRecord::write(record, lower, upper, this->mGeometry.issueTime, true);
            pos += 2;
            continue;
        }
        LevelRecord::write(record, lower, upper, this->mGeometry.issueTime, false);
        if (!decodeRecordPlanes(pos, record + LevelRecord::kDataOffset)) {
            return this->rejectFile(path, "level planes truncated or overlong");
        }
    }

    const std::size_t count = records.size() / recordSize;
    std::vector<std::size_t> order(count);
    std::iota(order.begin(), order.end(), std::size_t{0});
    // Sorts indices rather than whole records; the copy below is skipped when the order is
    // unchanged. The walk in SelectLevel relies on ascending lower bounds.
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return LevelRecord::lower(records.data() + a * recordSize) < LevelRecord::lower(records.data() + b * recordSize);
    });
    if (!std::is_sorted(order.begin(), order.end())) {
        std::vector<std::uint8_t> sorted(records.size());
        for (std::size_t i = 0; i < count; ++i) {
            std::memcpy(sorted.data() + i * recordSize, records.data() + order[i] * recordSize, recordSize);
        }
        records.swap(sorted);
    }
    this->mGeometry.lowestLevel = lowest;
    this->mGeometry.highestLevel = highest;
    return true;
}

template <typename T>
void TileData3d<T>::clearSelection() {
    mSelectedOffset = LevelRecord::kDataOffset;
    mSelectedLevel = -1;
    mSelectedNoData = false;
}

// When this returns -1 the selection falls back to the planes of the first record, so callers must
// check the result before reading. A record without data can still be selected; GetValue then
// returns false.
template <typename T>
int TileData3d<T>::SelectLevel(int level) {
    if (!this->mLoaded) {
        clearSelection();
        return -1;
    }
    if (level == mSelectedLevel && level != -1) {
        return level;
    }
    const std::int32_t lowest = this->mGeometry.lowestLevel;
    const std::int32_t highest = this->mGeometry.highestLevel;
    // The lower limit rounds up to whole thousands: a lowest bound of 1500 makes 2 the first level
    // accepted. The upper bound is exclusive: 45000 leaves 44 as the last.
    if (level < (lowest + 999) / 1000 || level >= highest / 1000) {
        clearSelection();
        return -1;
    }
    const std::size_t count = recordCount();
    const std::size_t recordSize = GetRecordSize();
    if (count == 0) {
        clearSelection();
        return -1;
    }
    const std::int64_t feet = static_cast<std::int64_t>(level) * 1000;
    // Walk from the current selection: neighbouring levels are one or two records away.
    std::ptrdiff_t index = mSelectedLevel == -1
                               ? 0
                               : static_cast<std::ptrdiff_t>((mSelectedOffset - LevelRecord::kDataOffset) / recordSize);
    // With records in ascending order, going from level 30 to 28 walks down and from 30 to 33
    // walks up. The walk begins at the current record, which may cover the new level too.
    const std::ptrdiff_t step = (mSelectedLevel != -1 && mSelectedLevel > level) ? -1 : 1;
    for (; index >= 0 && index < static_cast<std::ptrdiff_t>(count); index += step) {
        const std::uint8_t* candidate = this->mPlanes[0].data() + static_cast<std::size_t>(index) * recordSize;
        if (LevelRecord::lower(candidate) <= feet && feet < LevelRecord::upper(candidate)) {
            mSelectedOffset = static_cast<std::size_t>(index) * recordSize + LevelRecord::kDataOffset;
            mSelectedLevel = level;
            mSelectedNoData = LevelRecord::noData(candidate);
            return level;
        }
    }
    // Records out of order can leave a level inside the range uncovered.
    clearSelection();
    return -1;
}

template <typename T>
const std::uint8_t* TileData3d<T>::selectedPlane(unsigned plane) const {
    const std::size_t planeBytes = this->cellCount() * sizeof(T);
    const std::size_t start = mSelectedOffset + plane * planeBytes;
    // The end of the plane is checked against the buffer, so a tile with no records yields null
    // even though the default offset is set.
    if (!this->mLoaded || plane >= recordPlanes() || start + planeBytes > this->mPlanes[0].size()) {
        return nullptr;
    }
    return this->mPlanes[0].data() + start;
}

template <typename T>
const std::uint8_t* TileData3d<T>::GetPlaneData(unsigned index) const {
    return index == 0 ? selectedPlane(0) : nullptr;
}

template <typename T>
bool TileData3d<T>::selectedPlaneReadable(unsigned plane, CellPosition& position, float latitude,
                                          float longitude) const {
    return this->mLoaded && !mSelectedNoData && selectedPlane(plane) != nullptr &&
           this->locate(latitude, longitude, position);
}

template <typename T>
bool TileData3d<T>::GetValue(float latitude, float longitude, T* out, unsigned plane) const {
    CellPosition position;
    if (out == nullptr || !selectedPlaneReadable(plane, position, latitude, longitude)) {
        return false;
    }
    *out = static_cast<T>(std::lround(this->template blend<T>(selectedPlane(plane), position)));
    return true;
}

template class TileData3d<unsigned char>;
template class TileData3d<short>;

}  // namespace Zava

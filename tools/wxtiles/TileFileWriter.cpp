/*
 * Builds weather tile files in memory as byte strings, and fills them with synthetic fields for
 * sample products. A tile is a header, optional zero padding up to the data offset, and a payload
 * of either run-length coded 8-bit samples or plain 16-bit ones. In 3-D tiles each layer puts its
 * own small head before its planes. sampleTileFile chooses the layout by product name, generates
 * the samples and passes them to the matching tile function; writing to disk is left to the
 * caller.
 */
#include "tools/wxtiles/TileFileWriter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>

namespace wxtiles {

namespace {

// Appends the low 16 bits, low byte first, whatever the byte order of the machine. Negative
// numbers go out in two's complement: -15600 is 0xC310 and becomes the bytes 10 C3. Unsigned
// values above 32767, such as an upper limit of 50000, keep their bit pattern through the signed
// cast.
void putInt16(std::string& out, int value) {
    const auto bits = static_cast<std::uint16_t>(static_cast<std::int16_t>(value));
    out.push_back(static_cast<char>(bits & 0xFF));
    out.push_back(static_cast<char>(bits >> 8));
}

// Rounds instead of truncating, since a product such as 0.29 * 100 lies just below 29 in binary
// and would lose a hundredth.
int hundredths(double degrees) { return static_cast<int>(std::lround(degrees * 100.0)); }

std::string withHeader(const TileHeader& header, const std::string& payload) {
    std::string out = headerBytes(header);
    // An offset of 32 adds six zeros after the 26 header bytes; an offset of 26 or less adds none.
    if (header.dataOffset > out.size()) {
        out.append(header.dataOffset - out.size(), '\0');
    }
    return out + payload;
}

// Six bytes before the planes of a layer: a zero word, then the lower and upper limits.
void levelHead(std::string& out, std::uint16_t lower, std::uint16_t upper) {
    putInt16(out, 0);
    putInt16(out, lower);
    putInt16(out, upper);
}

}  // namespace

TileHeader TileHeader::forTile(int column, int row, std::uint16_t rows, std::uint16_t columns,
                               std::int64_t issueTime) {
    TileHeader header;
    header.issueTime = issueTime;
    header.west = -186.0 + 30.0 * column;
    // Only column 0 starts west of the antimeridian: -186 becomes 174 while its east edge stays
    // -156, so there west is greater than east. Column 1 runs from -156 to -126. Code that uses
    // the edges must not assume west < east.
    if (header.west < -180.0) {
        header.west += 360.0;
    }
    header.east = -156.0 + 30.0 * column;
    header.south = -80.0 + 20.0 * row;
    header.north = header.south + 20.0;
    header.rows = rows;
    header.columns = columns;
    return header;
}

std::string headerBytes(const TileHeader& header) {
    // Ten digits of UTC time as month, day, two-digit year, hour and minute; the last two of the
    // twelve bytes stay zero. Seven 16-bit fields follow, which makes 26 bytes, the default
    // dataOffset. The field order is the file layout and must not change.
    std::string out(12, '\0');
    const std::time_t seconds = static_cast<std::time_t>(header.issueTime);
    std::tm fields{};
    gmtime_r(&seconds, &fields);
    char text[64];
    std::snprintf(text, sizeof text, "%02d%02d%02d%02d%02d", fields.tm_mon + 1, fields.tm_mday,
                  (fields.tm_year + 1900) % 100, fields.tm_hour, fields.tm_min);
    std::copy(text, text + 10, out.begin());
    putInt16(out, hundredths(header.north));
    putInt16(out, hundredths(header.west));
    putInt16(out, hundredths(header.south));
    putInt16(out, hundredths(header.east));
    putInt16(out, header.rows);
    putInt16(out, header.columns);
    putInt16(out, header.dataOffset);
    return out;
}

std::string runLength(const std::vector<std::uint8_t>& samples) {
    std::string out;
    std::size_t i = 0;
    while (i < samples.size()) {
        // Samples are cut to six bits before they are compared, so 1 and 65 count as the same
        // value. Runs go on across row ends, because the plane is treated as one flat list.
        const std::uint8_t value = samples[i] & 0x3F;
        std::size_t run = 1;
        while (i + run < samples.size() && (samples[i + run] & 0x3F) == value) {
            ++run;
        }
        i += run;
        const std::size_t first = std::min<std::size_t>(run, 3);
        // The top two bits hold the first one to three cells of the run, so a sample byte is at
        // least 64. That keeps it apart from the counts below 32 and from the marks '!' and '$'.
        out.push_back(static_cast<char>((first << 6) | value));
        run -= first;
        // What is left goes out as '$' plus a count byte for 32 to 255 cells, or as a bare count
        // below 32. A run of 280 cells of value 5 becomes 197 (three cells), '$' 255, then 22. A
        // bare count of 32 or more could be mistaken for a mark.
        while (run >= 32) {
            const std::size_t chunk = std::min<std::size_t>(run, 255);
            out.push_back('$');
            out.push_back(static_cast<char>(chunk));
            run -= chunk;
        }
        if (run > 0) {
            out.push_back(static_cast<char>(run));
        }
    }
    out.push_back('!');
    return out;
}

// Unlike runLength, this adds no end mark, so the length is simply two bytes per sample.
std::string rawPlane(const std::vector<std::int16_t>& samples) {
    std::string out;
    out.reserve(samples.size() * 2);
    for (const std::int16_t sample : samples) {
        putInt16(out, sample);
    }
    return out;
}

std::string tile2d(const TileHeader& header, const std::vector<std::uint8_t>& samples) {
    return withHeader(header, runLength(samples));
}

std::string tile2d16(const TileHeader& header, const std::vector<std::int16_t>& samples) {
    return withHeader(header, rawPlane(samples));
}

std::string tile3d(const TileHeader& header, const std::vector<Level8>& levels) {
    std::string payload;
    for (const Level8& level : levels) {
        levelHead(payload, level.lower, level.upper);
        if (level.planes.empty()) {
            // A layer without planes still writes its head, then this two-byte mark in place of
            // the samples, so the layer keeps its position in the file.
            payload += "\"!";
            continue;
        }
        for (const auto& plane : level.planes) {
            payload += runLength(plane);
        }
    }
    return withHeader(header, payload);
}

std::string tile3d16(const TileHeader& header, const std::vector<Level16>& levels) {
    std::string payload;
    for (const Level16& level : levels) {
        levelHead(payload, level.lower, level.upper);
        if (level.planes.empty()) {
            payload += "\"!";
            continue;
        }
        for (const auto& plane : level.planes) {
            payload += rawPlane(plane);
        }
    }
    return withHeader(header, payload);
}

namespace {

/// A smooth field over the tile banded into the levels 1 to top of a product; where the
/// wave stays below `calm` there is no weather (0), as over most of a real tile.
std::vector<std::uint8_t> bandedField(std::uint16_t size, int top, double calm, double phase) {
    std::vector<std::uint8_t> samples(static_cast<std::size_t>(size) * size);
    for (std::size_t r = 0; r < size; ++r) {
        for (std::size_t c = 0; c < size; ++c) {
            const double wave = 0.5 + 0.5 * std::sin(phase + r * 0.15) * std::cos(phase + c * 0.11);
            const int level =
                wave < calm ? 0 : 1 + static_cast<int>(std::floor((wave - calm) / (1.0 - calm) * top));
            samples[r * size + c] = static_cast<std::uint8_t>(std::min(level, top));
        }
    }
    return samples;
}

/// The levels a product's 8-bit samples take, and the share of its tile without weather.
struct ProductLevels {
    const char* name;
    int top;
    double calm;
    bool withLevels;
};

// Radar: 1 light, 2 moderate, 3 severe; satellite cloud tops in six flight-level bands;
// lightning, icing: present or not; CB tops, turbulence: three classes.
constexpr ProductLevels PRODUCT_LEVELS[] = {
    {"MetRadar", 3, 0.55, false},   {"Europe", 3, 0.55, false},    {"Australia", 3, 0.55, false},
    {"Japan", 3, 0.55, false},      {"Satellite07", 6, 0.35, false}, {"Lightning", 1, 0.8, false},
    {"Convection", 3, 0.6, false},  {"Turb", 3, 0.55, true},       {"Icing", 1, 0.6, true},
};

// Null means the name has no banded entry; sampleTileFile then still tries the other kinds.
const ProductLevels* productLevels(const std::string& name) {
    for (const ProductLevels& product : PRODUCT_LEVELS) {
        if (name == product.name) {
            return &product;
        }
    }
    return nullptr;
}

}  // namespace

std::string sampleTileFile(const std::string& name, int column, int row, std::int64_t issueTime, std::uint16_t size) {
    const TileHeader header = TileHeader::forTile(column, row, size, size, issueTime);
    // The phase depends on the tile alone, so the same arguments give the same bytes, and
    // different tiles get shifted patterns.
    const double phase = column * 0.7 + row * 1.3;
    const std::size_t cells = static_cast<std::size_t>(size) * size;
    const ProductLevels* banded = productLevels(name);
    if (banded != nullptr && !banded->withLevels) {
        return tile2d(header, bandedField(size, banded->top, banded->calm, phase));
    }
    if (name == "MrgRad") {
        // Raw cell codes 1 (no echo) to 7 (intense with lightning and hail).
        std::vector<std::uint8_t> codes = bandedField(size, 6, 0.45, phase);
        for (std::uint8_t& code : codes) {
            ++code;
        }
        return tile2d(header, codes);
    }
    if (banded != nullptr || name == "Winds") {
        std::vector<Level8> levels;
        // Gives 25 layers, the last from 48000 to 50000 ft. The banded products shift the phase by
        // 0.4 per layer so that the field changes with height.
        for (std::uint16_t feet = 0; feet < 50000; feet += 2000) {
            Level8 level{feet, static_cast<std::uint16_t>(feet + 2000), {}};
            if (banded != nullptr) {
                level.planes.push_back(bandedField(size, banded->top, banded->calm, phase + feet / 5000.0));
            } else {
                // The first component grows from 3 to 7 with height and is stored as 35 to 39; the
                // second is a constant -4, stored as 28. The first plane must stay first.
                level.planes.push_back(std::vector<std::uint8_t>(cells, windComponent8(3 + feet / 10000)));
                level.planes.push_back(std::vector<std::uint8_t>(cells, windComponent8(-4)));
            }
            levels.push_back(std::move(level));
        }
        return tile3d(header, levels);
    }
    if (name == "TempHR" || name == "WindsHR") {
        std::vector<Level16> levels;
        for (std::uint16_t feet = 0; feet < 50000; feet += 2000) {
            Level16 level{feet, static_cast<std::uint16_t>(feet + 2000), {}};
            if (name == "WindsHR") {
                level.planes.push_back(std::vector<std::int16_t>(cells, 300));
                level.planes.push_back(std::vector<std::int16_t>(cells, -400));
            } else {
                // Falls by 4 per layer, from 150 at the ground to 54 in the layer at 48000 ft.
                level.planes.push_back(std::vector<std::int16_t>(cells, static_cast<std::int16_t>(150 - feet / 500)));
            }
            levels.push_back(std::move(level));
        }
        return tile3d16(header, levels);
    }
    return {};
}

}  // namespace wxtiles

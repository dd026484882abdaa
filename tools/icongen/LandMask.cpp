/*
 * Reads land outlines from a TopoJSON file and rasterises them into a grid that can be sampled
 * smoothly. The reader decodes the shared arcs first, then walks the chosen object's geometries
 * and joins arcs into rings by index. The LandMask constructor unwraps those rings across the
 * antimeridian, sorts their edges into raster rows and fills each row between pairs of crossings.
 * After construction the cells no longer change, and sample() blends the four nearest ones.
 */
#include "tools/icongen/LandMask.h"

#include <rapidjson/document.h>
#include <rapidjson/istreamwrapper.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <stdexcept>

namespace icongen {

namespace {

// Returns the arcs in file order, because the geometries refer to them by position. Without a
// transform the positions are taken as plain degrees.
std::vector<Ring> decodeArcs(const rapidjson::Value& topology) {
    double sx = 1.0, sy = 1.0, tx = 0.0, ty = 0.0;
    bool quantized = false;
    if (topology.HasMember("transform") && topology["transform"].IsObject()) {
        const auto& t = topology["transform"];
        if (!t.HasMember("scale") || !t.HasMember("translate") || !t["scale"].IsArray() || t["scale"].Size() != 2 ||
            !t["translate"].IsArray() || t["translate"].Size() != 2) {
            throw std::runtime_error("topology transform is malformed");
        }
        sx = t["scale"][0].GetDouble();
        sy = t["scale"][1].GetDouble();
        tx = t["translate"][0].GetDouble();
        ty = t["translate"][1].GetDouble();
        quantized = true;
    }
    if (!topology.HasMember("arcs") || !topology["arcs"].IsArray()) {
        throw std::runtime_error("topology has no arcs");
    }
    std::vector<Ring> arcs;
    for (const auto& arc : topology["arcs"].GetArray()) {
        Ring points;
        // The running position starts at zero again for each arc, as the deltas of one arc do not
        // build on the previous one.
        double x = 0.0, y = 0.0;
        for (const auto& p : arc.GetArray()) {
            if (!p.IsArray() || p.Size() < 2 || !p[0].IsNumber() || !p[1].IsNumber()) {
                throw std::runtime_error("arc position is malformed");
            }
            if (quantized) {
                // Quantized positions are steps from the one before. With scale 0.5 and translate
                // -180, the x values 10 and 3 become -175 and then, from the sum 13, -173.5.
                x += p[0].GetDouble();
                y += p[1].GetDouble();
                points.push_back({x * sx + tx, y * sy + ty});
            } else {
                points.push_back({p[0].GetDouble(), p[1].GetDouble()});
            }
        }
        arcs.push_back(std::move(points));
    }
    return arcs;
}

// Joins the arcs of one ring end to end. The point shared by two neighbouring arcs stays in twice,
// which adds a zero-length edge that the rasteriser drops.
void appendRing(const rapidjson::Value& arcIndexes, const std::vector<Ring>& arcs, std::vector<Ring>& rings) {
    Ring ring;
    for (const auto& index : arcIndexes.GetArray()) {
        if (!index.IsInt()) {
            throw std::runtime_error("arc index is malformed");
        }
        const int i = index.GetInt();
        // A negative index means the arc is walked backwards, with its position in the bitwise
        // complement: -1 is arc 0 and -3 is arc 2.
        const int arc = i >= 0 ? i : ~i;
        if (arc < 0 || static_cast<std::size_t>(arc) >= arcs.size()) {
            throw std::runtime_error("arc index out of range");
        }
        const Ring& points = arcs[static_cast<std::size_t>(arc)];
        if (i >= 0) {
            ring.insert(ring.end(), points.begin(), points.end());
        } else {
            ring.insert(ring.end(), points.rbegin(), points.rend());
        }
    }
    // Fewer than three points enclose no area.
    if (ring.size() >= 3) {
        rings.push_back(std::move(ring));
    }
}

// Gathers outer rings and holes alike into one flat list; the even-odd fill tells them apart
// later. Collections are descended recursively, and types other than the polygon ones add nothing.
void collect(const rapidjson::Value& geometry, const std::vector<Ring>& arcs, std::vector<Ring>& rings) {
    if (!geometry.IsObject() || !geometry.HasMember("type")) {
        return;
    }
    const std::string type = geometry["type"].GetString();
    if (type == "GeometryCollection" && geometry.HasMember("geometries")) {
        for (const auto& child : geometry["geometries"].GetArray()) {
            collect(child, arcs, rings);
        }
    } else if (type == "Polygon" && geometry.HasMember("arcs")) {
        for (const auto& ring : geometry["arcs"].GetArray()) {
            appendRing(ring, arcs, rings);
        }
    } else if (type == "MultiPolygon" && geometry.HasMember("arcs")) {
        for (const auto& polygon : geometry["arcs"].GetArray()) {
            for (const auto& ring : polygon.GetArray()) {
                appendRing(ring, arcs, rings);
            }
        }
    }
}

}  // namespace

std::vector<Ring> readTopoJsonLand(const std::string& path, const std::string& object) {
    std::ifstream in(path);
    if (!in) {
        throw std::runtime_error("cannot open " + path);
    }
    rapidjson::IStreamWrapper stream(in);
    rapidjson::Document document;
    document.ParseStream(stream);
    if (document.HasParseError() || !document.IsObject() || !document.HasMember("objects") ||
        !document["objects"].IsObject() || document["objects"].MemberCount() == 0) {
        throw std::runtime_error(path + " is not a topology");
    }
    const auto arcs = decodeArcs(document);
    const auto& objects = document["objects"];
    // The fallback to the first member relies on the check above that the objects are not empty.
    const auto& land = objects.HasMember(object.c_str()) ? objects[object.c_str()] : objects.MemberBegin()->value;
    std::vector<Ring> rings;
    collect(land, arcs, rings);
    return rings;
}

LandMask::LandMask(int width, int height, const std::vector<Ring>& rings)
    : mWidth(width), mHeight(height), cells(static_cast<std::size_t>(width) * height, 0) {
    // Edges bucketed by the raster rows they cross, so that each row looks only at its own edges.
    struct Edge {
        double x0, y0, x1, y1;
    };
    std::vector<std::vector<Edge>> rows(static_cast<std::size_t>(height));
    const double cellX = 360.0 / width;
    const double cellY = 180.0 / height;
    const auto addEdge = [&](std::array<double, 2> a, std::array<double, 2> b) {
        // Raster space: x in cells from 180 W, y in cells from 90 N.
        Edge e{(a[0] + 180.0) / cellX, (90.0 - a[1]) / cellY, (b[0] + 180.0) / cellX, (90.0 - b[1]) / cellY};
        // A horizontal edge crosses no row centre and would divide by zero in the crossing
        // formula.
        if (e.y0 == e.y1) {
            return;
        }
        // The range is deliberately wide, since the crossing test has the last word. An edge from
        // y 2.2 to 4.6 goes into rows 1 to 5, though it crosses just the centres of rows 2, 3 and
        // 4.
        const int first = std::max(0, static_cast<int>(std::floor(std::min(e.y0, e.y1) - 0.5)));
        const int last = std::min(height - 1, static_cast<int>(std::ceil(std::max(e.y0, e.y1) - 0.5)));
        for (int row = first; row <= last; ++row) {
            rows[static_cast<std::size_t>(row)].push_back(e);
        }
    };
    for (const Ring& original : rings) {
        // Rings that cross the antimeridian are made continuous, then drawn once per world copy.
        Ring ring = original;
        // Each point is moved by whole turns until it lies within 180 degrees of its predecessor:
        // 179 followed by -179 becomes 179, 181.
        for (std::size_t k = 1; k < ring.size(); ++k) {
            while (ring[k][0] - ring[k - 1][0] > 180.0) {
                ring[k][0] -= 360.0;
            }
            while (ring[k][0] - ring[k - 1][0] < -180.0) {
                ring[k][0] += 360.0;
            }
        }
        // An ordinary ring ends near its start once unwrapped, while one that circles a pole ends
        // about 360 degrees away.
        const double drift = ring.back()[0] - ring.front()[0];
        if (std::abs(drift) > 180.0) {
            // A ring around a pole closes along that pole.
            double sum = 0.0;
            for (const auto& point : ring) {
                sum += point[1];
            }
            // The sign of the summed latitudes picks the hemisphere.
            const double pole = sum < 0.0 ? -90.0 : 90.0;
            ring.push_back({ring.back()[0], pole});
            ring.push_back({ring.front()[0], pole});
        }
        // A ring unwrapped to 170..190 leaves the raster on the right; its copy shifted by -360
        // covers the part from 180 W to 170 W.
        for (double shift : {-360.0, 0.0, 360.0}) {
            for (std::size_t k = 0; k < ring.size(); ++k) {
                const auto& a = ring[k];
                const auto& b = ring[(k + 1) % ring.size()];
                addEdge({a[0] + shift, a[1]}, {b[0] + shift, b[1]});
            }
        }
    }
    std::vector<double> crossings;
    for (int row = 0; row < height; ++row) {
        const double y = row + 0.5;
        crossings.clear();
        for (const Edge& e : rows[static_cast<std::size_t>(row)]) {
            // One end is inclusive and the other exclusive, so a ring passing through a row centre
            // exactly at a corner is counted once, not twice. That keeps the crossings in pairs.
            if ((e.y0 <= y && e.y1 > y) || (e.y1 <= y && e.y0 > y)) {
                crossings.push_back(e.x0 + (y - e.y0) * (e.x1 - e.x0) / (e.y1 - e.y0));
            }
        }
        std::sort(crossings.begin(), crossings.end());
        // Cells are set when their centre lies between the pair: crossings 2.3 and 5.7 fill
        // columns 2 to 5. A hole adds two crossings inside, which splits the span.
        for (std::size_t k = 0; k + 1 < crossings.size(); k += 2) {
            const int from = std::max(0, static_cast<int>(std::ceil(crossings[k] - 0.5)));
            const int to = std::min(width - 1, static_cast<int>(std::floor(crossings[k + 1] - 0.5)));
            for (int column = from; column <= to; ++column) {
                cells[static_cast<std::size_t>(row) * width + column] = 1;
            }
        }
    }
}

float LandMask::sample(double longitude, double latitude) const {
    // Subtracting 0.5 puts cell centres on whole numbers. In a 360-wide mask, longitude -180 gives
    // x = -0.5, halfway between columns 359 and 0.
    const double x = (longitude + 180.0) / 360.0 * mWidth - 0.5;
    const double y = std::clamp((90.0 - latitude) / 180.0 * mHeight - 0.5, 0.0, mHeight - 1.0);
    const int x0 = static_cast<int>(std::floor(x));
    const int y0 = static_cast<int>(std::floor(y));
    const double fx = x - x0;
    const double fy = y - y0;
    const auto at = [&](int c, int r) {
        // The remainder of a negative number is negative in C++, so the width is added before the
        // second one: column -1 becomes the last.
        c = ((c % mWidth) + mWidth) % mWidth;
        // On the bottom row y0 + 1 lies one past the end; the clamp keeps the read in range, and
        // its weight is zero there.
        r = std::clamp(r, 0, mHeight - 1);
        return static_cast<double>(cells[static_cast<std::size_t>(r) * mWidth + c]);
    };
    const double top = at(x0, y0) * (1 - fx) + at(x0 + 1, y0) * fx;
    const double bottom = at(x0, y0 + 1) * (1 - fx) + at(x0 + 1, y0 + 1) * fx;
    return static_cast<float>(top * (1 - fy) + bottom * fy);
}

}  // namespace icongen

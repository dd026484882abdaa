/*
 * Turns country rings into border lines for one zoom level and stores them as a shapefile.
 * levelOutlines is the pipeline: sharedBordersOnce removes segments already drawn,
 * splitAtAntimeridian cuts the remaining runs, and simplifyLine thins each piece. Shared borders
 * have to go first, while neighbours still hold identical points; after thinning, their segments
 * might no longer match. writePolygonShapefile takes the finished lines and does not depend on how
 * they were made.
 */
#include "tools/shapegen/ShapefileLevels.h"

#include "tools/shapegen/DouglasPeucker.h"

#include <shapefil.h>

#include <memory>
#include <set>

namespace shapegen {

namespace {

struct ShapefileCloser {
    void operator()(SHPInfo* handle) const { SHPClose(handle); }
};

struct ShapeDestroyer {
    void operator()(SHPObject* shape) const { SHPDestroyObject(shape); }
};

}  // namespace

const std::array<ShapefileLevel, 8>& shapefileLevels() {
    // Each tolerance is a double division from the left: 6000.0 / 1280 / 60 gives 0.078125
    // degrees, and 75.0 / 1280 / 60 about 0.00098.
    static const std::array<ShapefileLevel, 8> levels{{
        {"Shapefile_01", "countries-110m.json", 6000.0 / 1280 / 60},
        {"Shapefile_02", "countries-110m.json", 3000.0 / 1280 / 60},
        {"Shapefile_03", "countries-50m.json", 2000.0 / 1280 / 60},
        {"Shapefile_04", "countries-50m.json", 1500.0 / 1280 / 60},
        {"Shapefile_05", "countries-50m.json", 750.0 / 1280 / 60},
        {"Shapefile_06", "countries-10m.json", 300.0 / 1280 / 60},
        {"Shapefile_07", "countries-10m.json", 150.0 / 1280 / 60},
        {"Shapefile_08", "countries-10m.json", 75.0 / 1280 / 60},
    }};
    return levels;
}

std::vector<icongen::Ring> sharedBordersOnce(const std::vector<icongen::Ring>& rings) {
    // Neighbouring countries hold the same border points; a segment seen before is left out.
    std::set<std::array<double, 4>> seen;
    std::vector<icongen::Ring> runs;
    for (const icongen::Ring& ring : rings) {
        icongen::Ring run;
        for (std::size_t k = 1; k < ring.size(); ++k) {
            const auto& a = ring[k - 1];
            const auto& b = ring[k];
            // The smaller end comes first, so a border walked from (1,2) to (3,4) by one country
            // and back by its neighbour gives the same key {1,2,3,4}. The match is exact on
            // doubles.
            const std::array<double, 4> key = a < b ? std::array<double, 4>{a[0], a[1], b[0], b[1]}
                                                    : std::array<double, 4>{b[0], b[1], a[0], a[1]};
            // A zero-length step is passed on without being recorded; simplifyLine drops the
            // repeated point later.
            if (a == b || seen.insert(key).second) {
                if (run.empty()) {
                    run.push_back(a);
                }
                run.push_back(b);
            } else if (!run.empty()) {
                // A segment seen before ends the run, so the points on either side of a shared
                // border are not joined by a false line.
                runs.push_back(std::move(run));
                run.clear();
            }
        }
        if (!run.empty()) {
            runs.push_back(std::move(run));
        }
    }
    return runs;
}

std::vector<icongen::Ring> levelOutlines(const std::vector<icongen::Ring>& rings, double tolerance) {
    std::vector<icongen::Ring> lines;
    for (const icongen::Ring& run : sharedBordersOnce(rings)) {
        for (const icongen::Ring& piece : splitAtAntimeridian(run)) {
            icongen::Ring simplified = simplifyLine(piece, tolerance);
            // A closed ring needs four points (the first repeated); an open line two.
            const bool closed = piece.size() > 1 && piece.front() == piece.back();
            if (simplified.size() >= (closed ? 4u : 2u)) {
                lines.push_back(std::move(simplified));
            }
        }
    }
    return lines;
}

bool writePolygonShapefile(const std::string& folder, const std::string& name,
                           const std::vector<icongen::Ring>& lines) {
    const std::string path = folder + name;
    const std::unique_ptr<SHPInfo, ShapefileCloser> file(SHPCreate(path.c_str(), SHPT_POLYGON));
    if (!file) {
        return false;
    }
    std::vector<double> x;
    std::vector<double> y;
    for (const icongen::Ring& line : lines) {
        x.clear();
        y.clear();
        for (const auto& point : line) {
            x.push_back(point[0]);
            y.push_back(point[1]);
        }
        const int start = 0;
        // One part starting at vertex 0, with no z or m values. The id -1 in SHPWriteObject
        // appends a new record. Both handles are released on the early return too, the shape
        // before the file.
        const std::unique_ptr<SHPObject, ShapeDestroyer> shape(SHPCreateObject(
            SHPT_POLYGON, -1, 1, &start, nullptr, static_cast<int>(x.size()), x.data(), y.data(), nullptr, nullptr));
        if (!shape || SHPWriteObject(file.get(), -1, shape.get()) < 0) {
            return false;
        }
    }
    return true;
}

}  // namespace shapegen

// Writes the map's eight border shapefiles from the world-atlas country outlines.
//   shapegen <data folder> [--atlas <folder of countries-*.json>]
// Without an atlas the files are written empty, so that the map draws without borders.
#include "tools/shapegen/ShapefileLevels.h"

#include <filesystem>
#include <iostream>
#include <map>
#include <stdexcept>
#include <string>

int main(int argc, char** argv) {
    // Two arguments or four, counting the program name: the option and its folder come together.
    // Exit code 2 means a wrong command line, 1 a failure while working.
    if (argc != 2 && argc != 4) {
        std::cerr << "usage: shapegen <data folder> [--atlas <world-atlas folder>]\n";
        return 2;
    }
    std::string atlas;
    if (argc == 4) {
        if (std::string(argv[2]) != "--atlas") {
            std::cerr << "shapegen: unknown option " << argv[2] << "\n";
            return 2;
        }
        // The slash lets the topology name be appended directly, and an empty atlas string then
        // stands for the option not being given.
        atlas = std::string(argv[3]) + "/";
    }
    const std::string folder = std::string(argv[1]) + "/Map/Shapefiles/";
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) {
        std::cerr << "shapegen: cannot create " << folder << ": " << error.message() << "\n";
        return 1;
    }
    // Only a warning: the loop below still writes each level, with no lines in it.
    if (atlas.empty()) {
        std::cerr << "shapegen: warning: no world-atlas folder given; the border shapefiles are empty\n";
    }
    // Keyed by topology file and kept outside the loop, because several levels draw from the same
    // file. The eight levels need only three reads; each level then thins the full outlines again
    // at its own tolerance rather than the result of the level before.
    std::map<std::string, std::vector<icongen::Ring>> topologies;
    for (const shapegen::ShapefileLevel& level : shapegen::shapefileLevels()) {
        std::vector<icongen::Ring> lines;
        if (!atlas.empty()) {
            auto found = topologies.find(level.topology);
            if (found == topologies.end()) {
                try {
                    found = topologies.emplace(level.topology,
                                               icongen::readTopoJsonLand(atlas + level.topology, "countries")).first;
                } catch (const std::exception& e) {
                    std::cerr << "shapegen: " << e.what() << "\n";
                    return 1;
                }
            }
            lines = shapegen::levelOutlines(found->second, level.tolerance);
        }
        if (!shapegen::writePolygonShapefile(folder, level.name, lines)) {
            std::cerr << "shapegen: cannot write " << folder << level.name << "\n";
            return 1;
        }
    }
    return 0;
}

// Writes the generated image assets into a Data folder: the symbol and GUI
// pictures, the two world terrain textures, the coverage world picture, and (with --tiles) the terrain tiles.
//
// usage: icongen <Data folder> [--land <topojson file>] [--tiles] [--world-size N]

#include "tools/icongen/LandMask.h"
#include "tools/icongen/SymbolArt.h"
#include "tools/icongen/TerrainArt.h"

#include <exception>
#include <iostream>
#include <string>

int main(int argc, char** argv) {
    if (argc < 2) {
        std::cerr << "usage: icongen <Data folder> [--land <topojson file>] [--tiles] [--world-size N]\n";
        return 2;
    }
    std::string data = argv[1];
    if (data.back() != '/') {
        data += '/';
    }
    std::string landFile;
    bool tiles = false;
    int worldSize = 1024;
    for (int k = 2; k < argc; ++k) {
        const std::string arg = argv[k];
        if (arg == "--land" && k + 1 < argc) {
            landFile = argv[++k];
        } else if (arg == "--tiles") {
            tiles = true;
        } else if (arg == "--world-size" && k + 1 < argc) {
            worldSize = std::stoi(argv[++k]);
        } else {
            std::cerr << "icongen: unknown argument " << arg << "\n";
            return 2;
        }
    }
    try {
        const auto written = icongen::writeSymbolImages(data);
        if (written.empty()) {
            std::cerr << "icongen: cannot write the pictures under " << data << "\n";
            return 1;
        }
        std::vector<icongen::Ring> land;
        if (!landFile.empty()) {
            land = icongen::readTopoJsonLand(landFile);
        } else {
            // The map still draws; it shows only sea until the land polygons are installed.
            std::cerr << "icongen: warning: no land polygons given, the terrain is all sea\n";
        }
        const icongen::LandMask worldMask(4096, 2048, land);
        if (!icongen::writeWorldTextures(data, worldMask, worldSize)) {
            std::cerr << "icongen: cannot write the world textures\n";
            return 1;
        }
        // Wide enough for the tile selector (97 mm) on a 264 ppi tablet, of the selector's shape.
        if (!icongen::writeCoverageWorld(data, worldMask, 1024, 672)) {
            std::cerr << "icongen: cannot write the coverage world picture\n";
            return 1;
        }
        if (tiles) {
            const icongen::LandMask fineMask(16384, 8192, land);
            if (!icongen::writeTerrainTiles(data, fineMask, 512) || !icongen::writeTerrainTiles(data, fineMask, 256)) {
                std::cerr << "icongen: cannot write the terrain tiles\n";
                return 1;
            }
        }
    } catch (const std::exception& error) {
        std::cerr << "icongen: " << error.what() << "\n";
        return 1;
    }
    return 0;
}

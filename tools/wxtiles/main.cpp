// Writes sample tile files of every gridded product for one coverage tile:
//   wxtiles <output folder> [column row [issue time in seconds since 1970 [cells per side]]]
#include "tools/wxtiles/TileFileWriter.h"

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iostream>

int main(int argc, char** argv) {
    if (argc < 2) {
        std::cerr << "usage: wxtiles <output folder> [column row [issue time [cells per side]]]\n";
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    // Column and row count only as a pair: with a column alone, both keep the default of 6.
    const int column = argc > 3 ? std::atoi(argv[2]) : 6;
    const int row = argc > 3 ? std::atoi(argv[3]) : 6;
    // The default is the current time rounded down to a full 300 seconds, as 1000 would become
    // 900; a time given on the command line is used unchanged.
    const std::int64_t issue = argc > 4 ? std::atoll(argv[4]) : static_cast<std::int64_t>(std::time(nullptr)) / 300 * 300;
    const int size = argc > 5 ? std::atoi(argv[5]) : 64;
    // Checked while size is still an int, before the cast to 16 bits could wrap it. Text that is
    // not a number reads as 0 and is refused here as well.
    if (size < 2 || size > 4096) {
        std::cerr << "cells per side must be 2 to 4096\n";
        return 2;
    }
    std::filesystem::create_directories(folder);
    for (const char* name : {"MetRadar", "Europe", "Australia", "Japan", "Satellite07", "Lightning", "Convection",
                             "MrgRad", "Turb", "Icing", "Winds", "TempHR", "WindsHR"}) {
        // Row comes before column in the name: row 6, column 4 gives MetRadar_26-4_tile.wdp.
        const std::filesystem::path file = folder / (std::string(name) + "_2" + std::to_string(row) + "-" +
                                                     std::to_string(column) + "_tile.wdp");
        // Binary mode keeps payload bytes equal to a line feed from being translated on platforms
        // that do so.
        std::ofstream out(file, std::ios::binary);
        const std::string bytes = wxtiles::sampleTileFile(name, column, row, issue, static_cast<std::uint16_t>(size));
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!out) {
            std::cerr << "cannot write " << file << "\n";
            return 1;
        }
    }
    return 0;
}

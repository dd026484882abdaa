#include "tests/support/gui/CoarseBordersFolder.h"

#include "tests/support/TempDir.h"
#include "tests/support/TestPaths.h"

#include <stb_image_write.h>

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <iterator>
#include <regex>
#include <stdexcept>
#include <vector>

namespace kivtest {
namespace {

namespace fs = std::filesystem;

/// Links every entry of `from` into `to`, except those named in `except`.
void linkEntries(const fs::path& from, const fs::path& to, const std::vector<std::string>& except) {
    fs::create_directories(to);
    for (const fs::directory_entry& entry : fs::directory_iterator(from)) {
        if (std::find(except.begin(), except.end(), entry.path().filename()) == except.end()) {
            fs::create_symlink(entry.path(), to / entry.path().filename());
        }
    }
}

/// The names of the folders in `folder`.
std::vector<std::string> folderNames(const fs::path& folder) {
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        if (entry.is_directory()) {
            names.push_back(entry.path().filename().string());
        }
    }
    return names;
}

/// A picture of open sea only, written at `to` in place of a world picture: decoding the real ones took about a
/// third of every controller start under the sanitizers, and shrinking them once a process took as long again, in
/// the suites that start no controller too.
void writeOpenSea(const fs::path& to) {
    constexpr int kSide = 64;
    constexpr unsigned char kSea[4] = {38, 76, 128, 255};
    std::vector<unsigned char> pixels;
    pixels.reserve(static_cast<std::size_t>(kSide) * kSide * 4);
    for (int i = 0; i < kSide * kSide; ++i) {
        pixels.insert(pixels.end(), std::begin(kSea), std::end(kSea));
    }
    if (stbi_write_png(to.c_str(), kSide, kSide, 4, pixels.data(), kSide * 4) == 0) {
        throw std::runtime_error("cannot write " + to.string());
    }
}

class CoarseTree {
public:
    CoarseTree() {
        const fs::path data = fs::path(binaryDir()) / "Data";
        const fs::path shapes = data / "Map" / "Shapefiles";
        linkEntries(data, mRoot.path() / "Data", {"Map"});
        linkEntries(data / "Map", mRoot.path() / "Data" / "Map", {"Shapefiles", "TerrainTextures"});
        // The world pictures under the terrain, open sea; what else the terrain folders hold, linked.
        const fs::path terrain = mRoot.path() / "Data" / "Map" / "TerrainTextures";
        linkEntries(data / "Map" / "TerrainTextures", terrain, folderNames(data / "Map" / "TerrainTextures"));
        for (const fs::directory_entry& set : fs::directory_iterator(data / "Map" / "TerrainTextures")) {
            if (!set.is_directory()) {
                continue;
            }
            const fs::path into = terrain / set.path().filename();
            fs::create_directories(into);
            for (const fs::directory_entry& entry : fs::directory_iterator(set.path())) {
                if (entry.path().extension() == ".png") {
                    writeOpenSea(into / entry.path().filename());
                } else {
                    fs::create_symlink(entry.path(), into / entry.path().filename());
                }
            }
        }
        const fs::path coarse = mRoot.path() / "Data" / "Map" / "Shapefiles";
        fs::create_directories(coarse);
        // "Shapefile_0N.ext" for every level and part file the build wrote, all from level 1.
        const std::regex level(R"(Shapefile_0[1-8](\..+))");
        for (const fs::directory_entry& entry : fs::directory_iterator(shapes)) {
            std::smatch match;
            const std::string name = entry.path().filename().string();
            if (std::regex_match(name, match, level)) {
                fs::create_symlink(shapes / ("Shapefile_01" + match[1].str()), coarse / name);
            }
        }
        mPath = mRoot.str();
    }

    const std::string& path() const { return mPath; }

private:
    TempDir mRoot;
    std::string mPath;
};

}  // namespace

const std::string& coarseBordersFolder() {
    static const CoarseTree tree;
    return tree.path();
}

}  // namespace kivtest

#include "tests/support/gui/CoarseBordersFolder.h"

#include "tests/support/TempDir.h"
#include "tests/support/TestPaths.h"

#include <filesystem>
#include <regex>

namespace kivtest {
namespace {

namespace fs = std::filesystem;

/// Links every entry of `from` into `to`, except the one named `except`.
void linkEntries(const fs::path& from, const fs::path& to, const std::string& except) {
    fs::create_directories(to);
    for (const fs::directory_entry& entry : fs::directory_iterator(from)) {
        if (entry.path().filename() != except) {
            fs::create_symlink(entry.path(), to / entry.path().filename());
        }
    }
}

class CoarseTree {
public:
    CoarseTree() {
        const fs::path data = fs::path(binaryDir()) / "Data";
        const fs::path shapes = data / "Map" / "Shapefiles";
        linkEntries(data, mRoot.path() / "Data", "Map");
        linkEntries(data / "Map", mRoot.path() / "Data" / "Map", "Shapefiles");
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

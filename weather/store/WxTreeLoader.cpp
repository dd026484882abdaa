#include "weather/store/WxTreeLoader.h"

#include "flightplan/geodesy/TileIds.h"
#include "framework/files/FileContents.h"
#include "framework/files/Inflate.h"
#include "weather/store/RejectedFile.h"
#include "weather/store/WxFrameFolderName.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <vector>

namespace Zava {
namespace {

namespace fs = std::filesystem;

struct Listed {
    std::string name;
    fs::file_type type;
};

/// Entries of a folder sorted by name; the type is that of the entry itself, not of a link's target.
bool listFolder(const std::string& folder, std::vector<Listed>& entries) {
    std::error_code error;
    fs::directory_iterator it(folder, error);
    if (error) {
        return false;
    }
    for (const fs::directory_iterator end; it != end; it.increment(error)) {
        if (error) {
            break;
        }
        std::error_code statusError;
        entries.push_back({it->path().filename().string(), it->symlink_status(statusError).type()});
    }
    std::sort(entries.begin(), entries.end(), [](const Listed& a, const Listed& b) { return a.name < b.name; });
    return true;
}

bool isGridTileId(const std::string& id) {
    int column = 0;
    int row = 0;
    return zuz::com::TileIdToTileIndexes(id.c_str(), column, row) && zuz::com::isTileInGrid(column, row) &&
           zuz::com::tileIdText(column, row) == id;
}

}  // namespace

WxTreeLoader::WxTreeLoader(std::string dataFolder, MaxAge maxAge)
    : mDataFolder(std::move(dataFolder)), mMaxAge(std::move(maxAge)) {}

bool WxTreeLoader::load(std::int64_t now, const WxStoredEntrySink& sink, const FolderSink& tooOld) const {
    std::vector<Listed> products;
    if (!listFolder(mDataFolder, products)) {
        return false;
    }
    for (const auto& productFolder : products) {
        if (productFolder.type != fs::file_type::directory || productFolder.name == "temp" ||
            productFolder.name == "Current" || productFolder.name == "Validity") {
            continue;
        }
        std::string product = productFolder.name;
        if (!product.empty() && product.back() == '1') {
            product.pop_back();
        }
        const std::string productPath = mDataFolder + "/" + productFolder.name;
        std::vector<Listed> frames;
        listFolder(productPath, frames);
        for (const auto& frameFolder : frames) {
            if (frameFolder.type == fs::file_type::directory) {
                loadFrameFolder(product, productPath + "/" + frameFolder.name, frameFolder.name, now, sink, tooOld);
            }
        }
    }
    return true;
}

void WxTreeLoader::loadFrameFolder(const std::string& product, const std::string& folder,
                                   const std::string& folderName, std::int64_t now, const WxStoredEntrySink& sink,
                                   const FolderSink& tooOld) const {
    FrameFolderTimes times;
    if (!parseFrameFolderName(folderName, times)) {
        return;
    }
    const std::int64_t maxAge = mMaxAge ? mMaxAge(product) : -1;
    // Judged by the end of the frame, as the purge judges it, or of its issue when that is later: SIGMETs are
    // stored under the issue of 1970, which reads back as ended 10.5 hours after it.
    if (maxAge >= 0 && now - std::max(times.issueKey.end, times.validity.end) > maxAge) {
        tooOld(folder);
        return;
    }
    std::vector<Listed> files;
    listFolder(folder, files);
    for (const auto& file : files) {
        std::string path = folder + "/" + file.name;
        if (file.type != fs::file_type::regular) {
            // A FIFO or a link in a product file's place is never read; the log says where it is.
            if (file.type != fs::file_type::directory) {
                logRejectedFile("Stored", describeFailedRead(BoundedRead::NotRegularFile, 0), path);
            }
            continue;
        }
        const fs::path name(file.name);
        if (name.extension() == ".z") {
            const std::string inflated = folder + "/" + name.stem().string() + ".wdp";
            if (!InflateFile(path, inflated, true)) {
                continue;
            }
            path = inflated;
        } else if (name.extension() != ".wdp") {
            continue;
        }
        const fs::path stored(path);
        fs::path descriptor = stored;
        descriptor.replace_extension(".json");
        std::error_code error;
        const bool hasDescriptor = fs::is_regular_file(fs::symlink_status(descriptor, error));

        // Tiles come back under the tile id in their name; fragments (named by their own
        // id, or by none) come back as fragments so that several of one frame stay apart.
        const std::string id = zuz::com::tileIdFromFileName(stored.stem().string());
        const bool fragment = !isGridTileId(id) && id != zuz::com::kNoTileId;
        sink(WxStoredEntry{product, times.issueKey, times.validity, id, fragment,
                           WxTileEntry(path, hasDescriptor ? descriptor.string() : std::string())});
    }
}

}  // namespace Zava

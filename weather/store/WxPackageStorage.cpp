#include "weather/store/WxPackageStorage.h"

#include "framework/files/FileContents.h"
#include "framework/files/FileSystemUtils.h"
#include "framework/files/TempFile.h"
#include "framework/files/ZipArchive.h"
#include "framework/logger/LogModules.h"
#include "framework/logger/Logger.h"
#include "messaging/payloads/WxDescriptorCodec.h"
#include "weather/store/WxPackagePlan.h"

#include <cstdio>
#include <unistd.h>

namespace Zava {
namespace {

using zuz::modules::WXDS;

bool copyFile(const std::string& source, const std::string& destination) {
    std::string content;
    if (!ReadFileToString(source, content)) {
        return false;
    }
    TempFile out(destination);
    return out.write(content.data(), content.size()) && out.commit();
}

/// Moves a staged product file into a frame folder the tree already has.
bool moveInto(const std::string& source, const std::string& destination, bool zlibStream) {
    // A zlib stream may inflate to nothing; a plain product file must not be empty.
    return zlibStream ? std::rename(source.c_str(), destination.c_str()) == 0 || MoveFileByCopy(source, destination)
                      : MoveFileByCopy(source, destination);
}

void logRefused(std::int32_t status) {
    ZUZ_LOG(zuz::LOG_ERROR, WXDS, "Wx package refused (extraction status " << status << "); nothing of it is stored");
}

}  // namespace

WxPackageStorage::WxPackageStorage(std::string dataFolder, std::string workingFolder, ArchiveLimits limits,
                                   TileCheck tileCheck)
    : mDataFolder(std::move(dataFolder)),
      mWorkingFolder(std::move(workingFolder)),
      mLimits(limits),
      mTileCheck(std::move(tileCheck)) {
    TrimTrailingPathSeparators(mWorkingFolder);
}

bool WxPackageStorage::store(const char* data, std::size_t length, const ProductHook& productHook,
                             const WxStoredEntrySink& sink) const {
    // Files left by an earlier package whose extraction failed must not be taken for this one's.
    if (IsDirectory(mWorkingFolder)) {
        RemoveDirectoryTree(mWorkingFolder);
    }
    ZipArchive archive = ZipArchive::openMemory(std::string_view(data, length), mLimits.maxEntries);
    if (!archive.isOpen()) {
        logRefused(archive.status());
        return false;
    }
    // The descriptor comes first: it says where each file goes, so that each is written once.
    const ZipArchive::EntryContent descriptor = archive.readEntry("Descriptor.json", mLimits);
    if (descriptor.status == EXTRACT_ENTRY_REFUSED || descriptor.status == EXTRACT_ARCHIVE_TOO_LARGE) {
        // Beyond the bounds the extraction holds every entry to: the package is refused before anything
        // of it is inflated.
        logRefused(descriptor.status);
        return false;
    }
    WxDescriptor decoded;
    zuz::com::DecodeWxDescriptor(descriptor.bytes, decoded);
    const WxPackagePlan plan(mDataFolder, decoded);

    std::optional<StagedFiles> staged = unpack(archive, plan);
    if (!staged) {
        RemoveDirectoryTree(mWorkingFolder);
        return false;
    }
    std::vector<bool> inPlace(plan.tiles().size(), false);
    std::size_t refusedTiles = 0;
    for (const WxPackagePlan::Product& product : plan.products()) {
        if (productHook) {
            productHook(product.name);
        }
        for (const std::size_t frame : product.frames) {
            placeFrame(plan, product.name, frame, product.tiles, *staged, inPlace, refusedTiles);
        }
        for (const std::size_t tile : product.tiles) {
            if (inPlace[tile]) {
                storeTile(plan, tile, *staged, sink);
            }
        }
    }
    if (refusedTiles > 1) {
        // A package of broken tiles is told in two lines, not one for each of its thousands of files.
        ZUZ_LOG(zuz::LOG_ERROR, WXDS, "Wx tiles refused: " << refusedTiles - 1 << " more did not read as their product's data");
    }
    RemoveDirectoryTree(mWorkingFolder);
    return true;
}

std::optional<WxPackageStorage::StagedFiles> WxPackageStorage::unpack(ZipArchive& archive,
                                                                      const WxPackagePlan& plan) const {
    ExtractOptions options;
    options.overwrite = true;
    options.limits = mLimits;
    options.place = [&plan](const std::string& name, bool folder) {
        return folder ? EntryPlacement{} : plan.place(name);
    };
    const ExtractionResult result = archive.extract(mWorkingFolder, options);
    if (result.status != EXTRACT_OK) {
        logRefused(result.status);
        return std::nullopt;
    }
    StagedFiles staged;
    for (std::size_t i = 0; i < result.paths.size(); ++i) {
        staged[result.paths[i].substr(mWorkingFolder.size() + 1)] = result.sizes[i];
    }
    return staged;
}

void WxPackageStorage::placeFrame(const WxPackagePlan& plan, const std::string& product, std::size_t frameIndex,
                                  const std::vector<std::size_t>& productTiles, const StagedFiles& staged,
                                  std::vector<bool>& inPlace, std::size_t& refusedTiles) const {
    const WxPackagePlan::Frame& frame = plan.frames()[frameIndex];
    std::vector<std::size_t> tiles;
    for (const std::size_t index : productTiles) {
        const WxPackagePlan::Tile& tile = plan.tiles()[index];
        if (tile.frame != frameIndex) {
            continue;
        }
        const auto file = tile.ownsEntry ? staged.find(plan.stagedFile(tile)) : staged.end();
        if (file == staged.end()) {
            ZUZ_LOG(zuz::LOG_DEBG, WXDS, "Skipped wx file (not a stored file): " << tile.source);
            continue;
        }
        if (file->second == 0 && !tile.zlibStream) {
            // An empty product file is no tile; it must not reach the tree with its folder.
            ::unlink((mWorkingFolder + "/" + file->first).c_str());
            continue;
        }
        if (mTileCheck && !mTileCheck(product, mWorkingFolder + "/" + file->first)) {
            // Stored, it would only fail when drawn and hide the frame it replaces.
            if (refusedTiles++ == 0) {
                ZUZ_LOG(zuz::LOG_ERROR, WXDS,
                        "Wx tile refused (it does not read as " << product << " data): " << tile.source);
            }
            ::unlink((mWorkingFolder + "/" + file->first).c_str());
            continue;
        }
        tiles.push_back(index);
    }
    if (tiles.empty() || !CreateDir(frame.productFolder)) {
        return;
    }
    const std::string stagedFolder = mWorkingFolder + "/" + frame.staged;
    if (std::rename(stagedFolder.c_str(), frame.folder.c_str()) == 0) {
        for (const std::size_t index : tiles) {
            inPlace[index] = true;
        }
        return;
    }
    // The tree has this frame already: its other files stay, and these join or replace theirs.
    if (!CreateDir(frame.folder)) {
        return;
    }
    for (const std::size_t index : tiles) {
        const WxPackagePlan::Tile& tile = plan.tiles()[index];
        inPlace[index] = moveInto(mWorkingFolder + "/" + plan.stagedFile(tile), frame.folder + "/" + tile.fileName,
                                  tile.zlibStream);
    }
}

void WxPackageStorage::storeTile(const WxPackagePlan& plan, std::size_t index, const StagedFiles& staged,
                                 const WxStoredEntrySink& sink) const {
    const WxPackagePlan::Tile& tile = plan.tiles()[index];
    const std::string& folder = plan.frames()[tile.frame].folder;
    const std::string destination = folder + "/" + tile.fileName;
    ZUZ_LOG(zuz::LOG_DEBG, WXDS, "Stored wx file: " << destination);

    std::string descriptorPath;
    if (!tile.descriptorStaged.empty() && staged.contains(tile.descriptorStaged)) {
        const std::string target = folder + "/" + tile.descriptorName;
        if (copyFile(mWorkingFolder + "/" + tile.descriptorStaged, target)) {
            descriptorPath = target;
        }
    }
    WxStoredEntry stored = tile.stored;
    stored.entry = WxTileEntry(destination, descriptorPath);
    sink(stored);
}

}  // namespace Zava

/*
 * Turns a decoded descriptor into a table of staging places by computing names only; no file is
 * opened or moved here. The constructor walks product, issue and frame, gets a frame number from
 * frameIndex and hands each tile and fragment to addTile. addTile and stageDescriptor claim
 * archive entries in one shared map, where the first claim wins. That map is keyed by the spelling
 * checkedName returns, so place finds an entry only under that same spelling.
 */
#include "weather/store/WxPackagePlan.h"

#include "framework/files/PathNames.h"
#include "framework/files/SafePath.h"
#include "framework/logger/LogModules.h"
#include "framework/logger/Logger.h"
#include "weather/store/WxFrameFolderName.h"
#include "weather/store/WxProductNames.h"

namespace Zava {
namespace {

using zuz::modules::WXDS;

/// A name the package gives, checked and spelt as the extraction spells entry names; empty (logged) when refused.
std::string checkedName(const std::string& name) {
    std::string why;
    const auto parts = SplitSafeName(name, &why);
    if (!parts) {
        ZUZ_LOG(zuz::LOG_ERROR, WXDS, "Skipped wx file (" << why << "): " << name);
        return {};
    }
    return JoinNameParts(*parts);
}

/// "<stem><extension>" for the file a package names, or empty when it cannot be a file name.
std::string storedName(const std::string& file, const char* extension) {
    std::string stem;
    GetFileBaseName(file, stem);
    std::string name = stem + extension;
    // The check runs on the finished name, extension included, since that is what ends up in the
    // folder.
    return SplitSafeName(name) ? name : std::string();
}

}  // namespace

WxPackagePlan::WxPackagePlan(const std::string& dataFolder, const WxDescriptor& decoded) : mDataFolder(dataFolder) {
    for (const auto& [name, issues] : decoded) {
        if (!isAcceptedProductName(name)) {
            ZUZ_LOG(zuz::LOG_ERROR, WXDS, "Skipped wx product with unusable name: " << name);
            continue;
        }
        // This reference stays valid because mProducts grows only here, once per pass of the outer
        // loop.
        Product& product = mProducts.emplace_back();
        product.name = name;
        for (const auto& [issueKey, issue] : issues) {
            for (const auto& [validity, frame] : issue) {
                // Only the start of the issue key enters the folder name, so two keys with equal
                // start and validity share one frame. The frame is registered even if none of its
                // tiles is accepted.
                const std::size_t folder = frameIndex(product, frameFolderName(name, issueKey.start, validity));
                for (const auto& [id, entry] : frame.tiles) {
                    addTile(product, folder, WxStoredEntry{name, issueKey, validity, id, false, {}}, entry);
                }
                for (const auto& [id, entry] : frame.fragments) {
                    addTile(product, folder, WxStoredEntry{name, issueKey, validity, id, true, {}}, entry);
                }
            }
        }
    }
}

EntryPlacement WxPackagePlan::place(const std::string& entryName) const {
    const auto found = mPlaces.find(entryName);
    return found != mPlaces.end() ? found->second : EntryPlacement{};
}

void WxPackagePlan::addTile(Product& product, std::size_t frame, WxStoredEntry stored, const WxTileEntry& described) {
    if (described.file.empty()) {
        return;
    }
    const std::string source = checkedName(described.file);
    if (source.empty()) {
        return;
    }
    Tile tile;
    tile.fileName = storedName(described.file, ".wdp");
    if (tile.fileName.empty()) {
        ZUZ_LOG(zuz::LOG_ERROR, WXDS, "Skipped wx file (unusable name): " << described.file);
        return;
    }
    tile.stored = std::move(stored);
    tile.source = described.file;
    tile.frame = frame;
    std::string extension;
    tile.zlibStream = GetFileExtension(described.file, extension) && extension == "z";
    const auto [place, added] = mPlaces.try_emplace(source);
    // A tile that loses the claim is still listed, with ownsEntry false; the entry keeps the path
    // of its first claimant.
    tile.ownsEntry = added;
    if (added) {
        // stagedFile reads the tile's frame and fileName, so both must be set before this point.
        place->second = EntryPlacement{stagedFile(tile), tile.zlibStream};
    }
    if (!described.descFile.empty()) {
        tile.descriptorName = storedName(described.descFile, ".json");
        tile.descriptorStaged = tile.descriptorName.empty() ? std::string() : stageDescriptor(described.descFile);
    }
    product.tiles.push_back(mTiles.size());
    mTiles.push_back(std::move(tile));
}

std::size_t WxPackagePlan::frameIndex(Product& product, const std::string& frameFolder) {
    const std::string productFolder = mDataFolder + "/" + product.name;
    std::string folder = productFolder + "/" + frameFolder;
    // The candidate index is the current frame count: the third new folder gets 2 and the staging
    // name "f2", while a repeated folder gets its earlier index back.
    const auto [found, added] = mFrameByFolder.try_emplace(folder, mFrames.size());
    if (added) {
        mFrames.push_back(Frame{productFolder, std::move(folder), "f" + std::to_string(found->second)});
        product.frames.push_back(found->second);
    }
    return found->second;
}

std::string WxPackagePlan::stageDescriptor(const std::string& descFile) {
    const std::string source = checkedName(descFile);
    if (source.empty()) {
        return {};
    }
    const auto [found, added] = mPlaces.try_emplace(source);
    if (added) {
        // The size already includes the entry just added and the map never shrinks, so numbers are
        // unique but may skip: after one product file, the first descriptor becomes "d/2".
        found->second.path = "d/" + std::to_string(mPlaces.size());
    }
    // An entry already taken as a product file serves that tile only.
    return found->second.path.starts_with("d/") ? found->second.path : std::string();
}

}  // namespace Zava

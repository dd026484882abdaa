#pragma once

#include "framework/files/Archive.h"
#include "weather/store/WxStoredEntry.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace Zava {

class WxPackagePlan;
class ZipArchive;

/// Stores one weather package in the permanent tree "<data>/<product>/<frame
/// folder>/<stem>.wdp" (with the tile's ".json" beside it). The descriptor is read
/// first; then every product file it names is written once, inflated on the way when
/// it came as a zlib stream, into a staging folder per frame folder inside the working
/// folder, and a frame folder the tree lacks is renamed into place whole (the files of
/// one the tree has are renamed into it one by one). Every name in the package is
/// untrusted: product names and file names that could reach outside the two folders
/// are skipped, and an archive that breaks a rule or a limit is refused whole.
class WxPackageStorage {
public:
    using ProductHook = std::function<void(const std::string& product)>;
    /// Whether a staged product file reads as a tile of the product would; unset: every file does.
    using TileCheck = std::function<bool(const std::string& product, const std::string& path)>;

    WxPackageStorage(std::string dataFolder, std::string workingFolder, ArchiveLimits limits = {},
                     TileCheck tileCheck = {});

    /// Calls productHook once per accepted product before its files, and sink once per
    /// stored file. False when the archive was refused or could not be unpacked: nothing
    /// of it is stored and nothing stays in the working folder.
    bool store(const char* data, std::size_t length, const ProductHook& productHook,
               const WxStoredEntrySink& sink) const;

private:
    /// Bytes written per staged file, by path relative to the working folder.
    using StagedFiles = std::unordered_map<std::string, std::uint64_t>;

    /// The files written to the staging folders; nullopt (logged) when the archive was refused.
    std::optional<StagedFiles> unpack(ZipArchive& archive, const WxPackagePlan& plan) const;
    /// Puts a staged frame folder into the tree and marks the tiles whose file is now in place.
    /// A file that fails the tile check is left out (logged): a frame the tree has keeps its own file.
    /// refusedTiles counts the files that failed the check; only the first is logged on its own.
    void placeFrame(const WxPackagePlan& plan, const std::string& product, std::size_t frame,
                    const std::vector<std::size_t>& productTiles, const StagedFiles& staged,
                    std::vector<bool>& inPlace, std::size_t& refusedTiles) const;
    void storeTile(const WxPackagePlan& plan, std::size_t tile, const StagedFiles& staged,
                   const WxStoredEntrySink& sink) const;

    std::string mDataFolder;
    std::string mWorkingFolder;
    ArchiveLimits mLimits;
    TileCheck mTileCheck;
};

}  // namespace Zava

#pragma once

#include "framework/files/Archive.h"
#include "weather/records/WxDescriptorRecords.h"
#include "weather/store/WxStoredEntry.h"

#include <cstddef>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

namespace Zava {

/// Where the files of one weather package go, worked out from its descriptor before
/// anything is unpacked. Each product file the descriptor names gets a place in the
/// staging folder, one staging folder per frame folder of the tree ("f<n>/<stem>.wdp"),
/// so that a frame folder the tree does not have yet is renamed into place whole. Tile
/// descriptor files get a place of their own ("d/<n>"), to be copied beside every tile
/// that names them. An archive entry serves the first tile that names it; a later tile
/// naming it again finds nothing, as when the file has been moved away already.
class WxPackagePlan {
public:
    struct Frame {
        /// The product folder and the frame folder in the tree.
        std::string productFolder;
        std::string folder;
        /// Its staging folder, relative to the working folder.
        std::string staged;
    };

    struct Tile {
        /// Everything but the entry's paths, which are known once it is stored.
        WxStoredEntry stored;
        /// The product file as the descriptor names it.
        std::string source;
        /// Index into `frames()`.
        std::size_t frame = 0;
        /// "<stem>.wdp" inside the frame folder.
        std::string fileName;
        /// The product file was sent as a zlib stream (inflated while unpacking).
        bool zlibStream = false;
        /// False when an earlier tile took the same archive entry.
        bool ownsEntry = false;
        /// The staged tile descriptor, relative to the working folder; empty when none.
        std::string descriptorStaged;
        /// "<stem>.json" inside the frame folder.
        std::string descriptorName;
    };

    struct Product {
        std::string name;
        /// Indexes into `frames()` and `tiles()`, in descriptor order.
        std::vector<std::size_t> frames;
        std::vector<std::size_t> tiles;
    };

    WxPackagePlan(const std::string& dataFolder, const WxDescriptor& decoded);

    /// The place of an archive entry, given its checked name; empty when no tile uses it.
    EntryPlacement place(const std::string& entryName) const;

    const std::vector<Product>& products() const { return mProducts; }
    const std::vector<Frame>& frames() const { return mFrames; }
    const std::vector<Tile>& tiles() const { return mTiles; }
    /// A tile's product file in the staging folder, relative to the working folder.
    std::string stagedFile(const Tile& tile) const { return mFrames[tile.frame].staged + "/" + tile.fileName; }

private:
    void addTile(Product& product, std::size_t frame, WxStoredEntry stored, const WxTileEntry& described);
    std::size_t frameIndex(Product& product, const std::string& frameFolder);
    std::string stageDescriptor(const std::string& descFile);

    std::string mDataFolder;
    std::vector<Product> mProducts;
    std::vector<Frame> mFrames;
    std::vector<Tile> mTiles;
    std::unordered_map<std::string, std::size_t> mFrameByFolder;
    std::unordered_map<std::string, EntryPlacement> mPlaces;
};

}  // namespace Zava

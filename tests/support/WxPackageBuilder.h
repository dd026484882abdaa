#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kivtest {

/// One product file of a generated weather package.
struct WxPackageFile {
    /// Tile id ("2<row>-<column>") or fragment id.
    std::string id;
    /// Bytes of the product file as the store keeps them; empty: named in the descriptor
    /// only, with no archive entry.
    std::string content;
    /// Carried as a zlib stream under a ".z" name.
    bool compressed = false;
    /// Tile descriptor JSON stored beside the product file; empty: none.
    std::string descriptor;
    /// `File` as written into "Descriptor.json"; empty: a generated name under the product's folder.
    std::string file;
    /// `DescFile`; empty: a generated name when there is a descriptor.
    std::string descFile;
};

/// Generates weather packages as the ground service sends them: a zip archive with
/// "Descriptor.json" at its root and the product files it names. Generated names carry
/// the tile id between the first two "_" so that a store finds the tiles again after a
/// restart. Tests and the ground-service simulator share it.
class WxPackageBuilder {
public:
    /// A tile of the frame (from, to) of the issue; product, issue and frame are made when new.
    WxPackageBuilder& tile(const std::string& product, std::int64_t issueTime, std::int64_t from, std::int64_t to,
                           WxPackageFile file);
    WxPackageBuilder& fragment(const std::string& product, std::int64_t issueTime, std::int64_t from,
                               std::int64_t to, WxPackageFile file);
    /// A product with no issue at all.
    WxPackageBuilder& emptyProduct(const std::string& product);

    /// Replaces the generated "Descriptor.json" text (for broken descriptors).
    WxPackageBuilder& descriptorText(std::string text);
    /// Leaves "Descriptor.json" out of the archive.
    WxPackageBuilder& withoutDescriptor();
    /// Adds an archive entry as it is, named by the caller.
    WxPackageBuilder& rawEntry(std::string name, std::string content);
    /// Stores entries without compression (faster for large generated packages).
    WxPackageBuilder& storeOnly(bool store = true);

    /// The generated "Descriptor.json".
    std::string descriptor() const;
    /// The archive bytes.
    std::string bytes() const;
    void write(const std::string& path) const;

    /// The generated `File` name of an id: "<product>/<product>_<id>_<from>.wdp" (".z" when compressed).
    static std::string fileName(const std::string& product, const std::string& id, std::int64_t from, bool compressed);
    /// "YYYYMMDDThhmmss" in UTC, as the descriptor writes times.
    static std::string timeText(std::int64_t seconds);

private:
    struct Frame {
        std::int64_t from;
        std::int64_t to;
        std::vector<WxPackageFile> tiles;
        std::vector<WxPackageFile> fragments;
    };
    struct Issue {
        std::int64_t time;
        std::vector<Frame> frames;
    };
    struct Product {
        std::string type;
        std::vector<Issue> issues;
    };
    struct Entry {
        std::string name;
        std::string content;
    };

    Frame& frame(const std::string& product, std::int64_t issueTime, std::int64_t from, std::int64_t to);
    WxPackageFile named(const std::string& product, std::int64_t from, WxPackageFile file) const;
    std::vector<Entry> entries() const;

    std::vector<Product> mProducts;
    std::vector<Entry> mRawEntries;
    std::string mDescriptorText;
    bool mDescriptorReplaced = false;
    bool mWithoutDescriptor = false;
    bool mStoreOnly = false;
};

}  // namespace kivtest

#pragma once

#include "weather/store/WxStoredEntry.h"

#include <cstddef>
#include <functional>
#include <string>

namespace Zava {

/// Unpacks one weather package in the working folder and moves the product files it
/// names into the permanent tree "<data>/<product>/<frame folder>/<stem>.wdp" (with the
/// tile's ".json" beside it). Every name in the package is untrusted: product names and
/// file names that could reach outside the two folders are skipped.
class WxPackageStorage {
public:
    using ProductHook = std::function<void(const std::string& product)>;

    WxPackageStorage(std::string dataFolder, std::string workingFolder);

    /// Calls productHook once per accepted product before its files, and sink once per stored file.
    void store(const char* data, std::size_t length, const ProductHook& productHook, const WxStoredEntrySink& sink) const;

private:
    void storeEntry(const std::string& product, const WxTimeRange& issueKey, const WxTimeRange& validity,
                    const std::string& id, bool fragment, const WxTileEntry& described,
                    const WxStoredEntrySink& sink) const;
    /// The regular file the package names, or the empty text (logged) when it must not be used.
    std::string packageFile(const std::string& name) const;

    std::string mDataFolder;
    std::string mWorkingFolder;
};

}  // namespace Zava

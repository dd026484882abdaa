#pragma once

#include "weather/store/WxStoredEntry.h"

#include <cstdint>
#include <functional>
#include <string>

namespace Zava {

/// Finds the stored product files again at start: "<data>/<product>/<frame folder>/*.wdp"
/// (".z" files left over are inflated first). Links are never followed.
class WxTreeLoader {
public:
    /// Maximum age of a product's frames after their issue's validity end; negative: forever.
    using MaxAge = std::function<std::int64_t(const std::string& product)>;
    using FolderSink = std::function<void(const std::string& folder)>;

    WxTreeLoader(std::string dataFolder, MaxAge maxAge);

    /// False when the data folder cannot be listed. Frame folders that are too old go to
    /// tooOld and are not loaded; every loaded file goes to sink.
    bool load(std::int64_t now, const WxStoredEntrySink& sink, const FolderSink& tooOld) const;

private:
    void loadFrameFolder(const std::string& product, const std::string& folder, const std::string& folderName,
                         std::int64_t now, const WxStoredEntrySink& sink, const FolderSink& tooOld) const;

    std::string mDataFolder;
    MaxAge mMaxAge;
};

}  // namespace Zava

#include "weather/store/WxPackageStorage.h"

#include "framework/files/Archive.h"
#include "framework/files/FileContents.h"
#include "framework/files/FileSystemUtils.h"
#include "framework/files/Inflate.h"
#include "framework/files/PathNames.h"
#include "framework/files/SafePath.h"
#include "framework/files/TempFile.h"
#include "framework/logger/Logger.h"
#include "messaging/payloads/WxDescriptorCodec.h"
#include "weather/store/WxFrameFolderName.h"
#include "weather/store/WxProductNames.h"

#include <filesystem>
#include <system_error>

namespace Zava {
namespace {

const zuz::ModuleId kWxds = zuz::moduleId("WXDS");

bool copyFile(const std::string& source, const std::string& destination) {
    std::string content;
    if (!ReadFileToString(source, content)) {
        return false;
    }
    TempFile out(destination);
    return out.write(content.data(), content.size()) && out.commit();
}

}  // namespace

WxPackageStorage::WxPackageStorage(std::string dataFolder, std::string workingFolder)
    : mDataFolder(std::move(dataFolder)), mWorkingFolder(std::move(workingFolder)) {}

void WxPackageStorage::store(const char* data, std::size_t length, const ProductHook& productHook,
                             const WxStoredEntrySink& sink) const {
    // Files left by an earlier package whose extraction failed must not be taken for this one's.
    if (IsDirectory(mWorkingFolder)) {
        RemoveDirectoryTree(mWorkingFolder);
    }
    if (!CreateDir(mWorkingFolder)) {
        return;
    }
    const std::string archive = mWorkingFolder + "/tempFile";
    WriteBufferToFile(archive, data, length);
    if (ExtractArchiveStatus(archive, mWorkingFolder, true) != EXTRACT_OK) {
        return;  // the archive stays for inspection; the extraction logged why
    }

    std::string text;
    ReadFileToString(mWorkingFolder + "/Descriptor.json", text);
    WxDescriptor decoded;
    zuz::com::DecodeWxDescriptor(text, decoded);

    for (const auto& [product, issues] : decoded) {
        if (!isAcceptedProductName(product)) {
            ZUZ_LOG(zuz::LOG_ERROR, kWxds, "Skipped wx product with unusable name: " << product);
            continue;
        }
        if (productHook) {
            productHook(product);
        }
        for (const auto& [issueKey, issue] : issues) {
            for (const auto& [validity, frame] : issue) {
                for (const auto& [id, entry] : frame.tiles) {
                    storeEntry(product, issueKey, validity, id, false, entry, sink);
                }
                for (const auto& [id, entry] : frame.fragments) {
                    storeEntry(product, issueKey, validity, id, true, entry, sink);
                }
            }
        }
    }
    RemoveDirectoryTree(mWorkingFolder);
}

std::string WxPackageStorage::packageFile(const std::string& name) const {
    if (name.empty()) {
        return {};
    }
    std::string why;
    const auto joined = SafeJoin(mWorkingFolder, name, &why);
    if (!joined) {
        ZUZ_LOG(zuz::LOG_ERROR, kWxds, "Skipped wx file (" << why << "): " << name);
        return {};
    }
    std::error_code error;
    if (!std::filesystem::is_regular_file(std::filesystem::symlink_status(*joined, error))) {
        ZUZ_LOG(zuz::LOG_DEBG, kWxds, "Skipped wx file (not a stored file): " << name);
        return {};
    }
    return joined->string();
}

void WxPackageStorage::storeEntry(const std::string& product, const WxTimeRange& issueKey,
                                  const WxTimeRange& validity, const std::string& id, bool fragment,
                                  const WxTileEntry& described, const WxStoredEntrySink& sink) const {
    const std::string source = packageFile(described.file);
    if (source.empty()) {
        return;
    }
    const std::string frameFolder = mDataFolder + "/" + product + "/" + frameFolderName(product, issueKey.start, validity);
    if (!CreateDir(frameFolder)) {
        return;
    }
    std::string stem;
    GetFileBaseName(described.file, stem);
    const auto destination = SafeJoin(frameFolder, stem + ".wdp");
    if (!destination) {
        ZUZ_LOG(zuz::LOG_ERROR, kWxds, "Skipped wx file (unusable name): " << described.file);
        return;
    }
    std::string extension;
    const bool zlibStream = GetFileExtension(described.file, extension) && extension == "z";
    const bool moved = zlibStream ? InflateFile(source, destination->string(), true)
                                  : MoveFileByCopy(source, destination->string());
    if (!moved) {
        return;
    }
    ZUZ_LOG(zuz::LOG_DEBG, kWxds, "Stored wx file: " << destination->string());

    std::string descriptorPath;
    const std::string descriptorSource = packageFile(described.descFile);
    if (!descriptorSource.empty()) {
        std::string descStem;
        GetFileBaseName(described.descFile, descStem);
        const auto target = SafeJoin(frameFolder, descStem + ".json");
        if (target && copyFile(descriptorSource, target->string())) {
            descriptorPath = target->string();
        }
    }
    sink(WxStoredEntry{product, issueKey, validity, id, fragment, WxTileEntry(destination->string(), descriptorPath)});
}

}  // namespace Zava

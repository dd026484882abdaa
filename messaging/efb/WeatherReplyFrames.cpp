#include "messaging/efb/WeatherReplyFrames.h"

#include "framework/files/ZipArchive.h"
#include "messaging/payloads/WxDescriptorCodec.h"
#include "messaging/payloads/WxPackageLimits.h"
#include "weather/records/WxProductCatalogue.h"

#include <string_view>

namespace zuz::com {

namespace {

/// Far above the descriptor of every product over every tile; a larger one is not read here (its text
/// products are then asked again after a cut, as before), and the store applies its own bound.
constexpr std::uint64_t kMaxDescriptorBytes = 16ull * 1024 * 1024;

/// The package's own bounds, so that a descriptor that inflates beyond them costs no more here than a
/// real one of the package's size: the store refuses that package, and tells it.
constexpr Zava::ArchiveLimits descriptorLimits() {
    Zava::ArchiveLimits limits = Zava::weatherPackageLimits();
    limits.maxEntrySize = kMaxDescriptorBytes;
    return limits;
}

}  // namespace

std::map<std::string, std::int32_t> textFramesOfReply(const std::vector<char>& payload) {
    std::map<std::string, std::int32_t> frames;
    if (payload.empty()) {
        return frames;
    }
    // The store takes no package of more files; libzip would read every entry before it answers.
    constexpr Zava::ArchiveLimits limits = descriptorLimits();
    const Zava::ZipArchive archive =
        Zava::ZipArchive::openMemory(std::string_view(payload.data(), payload.size()), limits.maxEntries);
    if (!archive.isOpen()) {
        return frames;
    }
    const std::string text = archive.readEntry("Descriptor.json", limits).bytes;
    if (text.empty()) {
        return frames;
    }
    WxDescriptor carried;
    if (!DecodeWxDescriptor(text, carried)) {
        return frames;
    }
    for (const auto& [product, issues] : carried) {
        if (!isListedTextProductName(product)) {
            continue;
        }
        for (const auto& [key, issue] : issues) {
            frames[product] += static_cast<std::int32_t>(issue.size());
        }
    }
    return frames;
}

}  // namespace zuz::com

#pragma once

#include "framework/files/Archive.h"
#include "messaging/payloads/WxDescriptorBounds.h"

namespace Zava {

/// What one weather package may unpack to. Tiles are a few kilobytes and text
/// products rarely more than a megabyte; anything far beyond is broken or hostile.
/// The client's message thread reads a reply's descriptor within them, as the store does.
constexpr ArchiveLimits weatherPackageLimits() {
    ArchiveLimits limits;
    limits.maxEntrySize = 16ull * 1024 * 1024;
    limits.maxTotalSize = 256ull * 1024 * 1024;
    limits.maxEntries = zuz::com::WxDescriptorBounds::maxPackageFiles;
    limits.maxInflationRatio = 100;
    return limits;
}

}  // namespace Zava

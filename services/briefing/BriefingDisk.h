#pragma once

#include "PeltoCore/PeltoSer/include/Any.h"
#include "framework/files/Archive.h"

#include <functional>
#include <string>

namespace preflight {

/// What a briefing's intake asks of the disk besides the file system's own calls: unpacking the
/// package, writing a document's record, flushing a file or folder. The real ones unless a test
/// puts in the failures a full or failing disk gives.
struct BriefingDisk {
    /// As `Zava::ExtractArchive`.
    using Extract = std::function<Zava::ExtractionResult(const std::string& archive, const std::string& destination,
                                                         bool overwrite, const Zava::ArchiveLimits& limits)>;
    /// As `zuz::writePropertiesToJsonFile`: raises `zuz::BaseException` when the record cannot be written.
    using WriteRecord = std::function<void(const std::string& path, const zuz::ServiceProperties& record)>;
    /// As `Zava::FlushToDisk`: 0, or the errno of the failure.
    using Flush = std::function<int(const std::string& path)>;

    Extract extract;
    WriteRecord writeRecord;
    Flush flush;

    static BriefingDisk real();
};

}  // namespace preflight

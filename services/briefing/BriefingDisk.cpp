/*
 * Binds the three disk operations to the functions that really do them, so that a caller can take
 * this set whole or replace a single operation in it.
 */
#include "services/briefing/BriefingDisk.h"

#include "PeltoCore/PeltoSer/include/JsonProps.h"
#include "framework/files/DiskFlush.h"

namespace preflight {

BriefingDisk BriefingDisk::real() {
    BriefingDisk disk;
    disk.extract = [](const std::string& archive, const std::string& destination, bool overwrite,
                      const Zava::ArchiveLimits& limits) {
        return Zava::ExtractArchive(archive, destination, overwrite, limits);
    };
    disk.writeRecord = zuz::writePropertiesToJsonFile;
    disk.flush = Zava::FlushToDisk;
    return disk;
}

}  // namespace preflight

#pragma once

#include "framework/files/Archive.h"
#include "services/briefing/BriefingDisk.h"
#include "services/briefing/BriefingFolderFault.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace preflight {

/// The times the ground service gave a briefing, written beside each of its documents.
struct BriefingTimes {
    std::string issueTime;
    std::string preflightTime;
};

/// Puts the documents of one received briefing archive into the briefing folder, all or
/// nothing. The folder as it is to be (the briefings kept, the new documents and their
/// ".meta" files) is built and checked in a staging folder beside it, and only then
/// exchanged with the stored one. Any failure leaves the stored briefings exactly as they
/// were; the staging folder is removed however the intake ends. The new folder is on disk
/// before it takes the stored one's place, so that a power loss leaves one of them whole.
class BriefingIntake {
public:
    /// What one flight's briefing may unpack to: the ground service sends one PDF
    /// document, which must also fit through the broker in one message.
    static Zava::ArchiveLimits defaultLimits();

    struct Settings {
        /// Keep the stored briefings (a clashing name gets a "(n)" counter); otherwise
        /// the new briefing replaces them all.
        bool saveHistory = false;
        /// Kept entries last written before this time (seconds since the epoch) are pruned.
        std::optional<std::int64_t> pruneBefore;
        Zava::ArchiveLimits limits = defaultLimits();
        BriefingDisk disk = BriefingDisk::real();
    };

    struct Outcome {
        /// The stored documents' paths in archive order; empty when nothing was stored.
        std::vector<std::string> documents;
        /// Earlier entries pruned for their age.
        std::size_t pruned = 0;
        /// Set when the folder, its staging place beside it or a folder on the way to
        /// them refused to be made or written, or the disk did not take the briefing.
        BriefingFolderFault fault;
    };

    /// `folder` is the briefing folder, ending with a path separator.
    BriefingIntake(std::string folder, Settings settings);

    Outcome store(const std::string& archivePath, const BriefingTimes& times) const;

private:
    std::string mFolder;
    Settings mSettings;
};

}  // namespace preflight

#pragma once

#include "Zava/Graphics/GUI/Components/DirectoryEntry.h"

#include <string>
#include <vector>

namespace Gui {

/// The roots the file browser offers at its top: "/", the home folder and the
/// mounts under /media, /run/media and /mnt, each labelled with its last name
/// and its volume label or a kind of drive ("Removable", "Remote", "CD/DVD",
/// "RAM", "Local", "Unknown"). The system files it reads can be pointed
/// elsewhere, so tests read fixtures.
class DriveList {
public:
    struct Sources {
        std::string mountTable = "/proc/self/mounts";
        /// Holds class/block/<device>/removable.
        std::string sysfsRoot = "/sys";
        /// Links named by volume label pointing at their devices.
        std::string labelFolder = "/dev/disk/by-label";
        /// Empty: $HOME, else the password database's entry.
        std::string home;
    };

    DriveList();
    explicit DriveList(Sources sources);

    std::vector<DirectoryEntry> list() const;

    /// "Remote", "CD/DVD", "RAM" or an empty text for other file systems.
    static std::string describeFileSystem(const std::string& type);
    /// $HOME, else the password database's entry; empty when neither says.
    static std::string findHome();
    /// Undoes the octal escapes of a mount-table field ("\040" for a blank).
    static std::string decodeMountField(const std::string& field);

private:
    struct Mount {
        std::string device;
        std::string point;
        std::string type;
    };

    std::vector<Mount> readMounts(bool& readable) const;
    std::string describeDrive(const std::string& root, const std::vector<Mount>& mounts, bool readable) const;
    bool isRemovable(const std::string& device) const;
    std::string volumeLabel(const std::string& device) const;

    Sources mSources;
};

}  // namespace Gui

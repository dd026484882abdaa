/*
 * Builds the browser's starting points from the mount table, the home folder and the system's
 * device folders. list reads the table once, gathers root paths without duplicates and passes the
 * parsed mounts to describeDrive, which finds the mount behind a root and names it by volume
 * label, then file system, then removable flag. A system file that cannot be read leads to a
 * plainer label rather than an error.
 */
#include "Zava/Graphics/GUI/Components/DriveList.h"

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <system_error>

namespace Gui {

namespace {

namespace fs = std::filesystem;

// True strictly below the folder: "/media/usb" is under "/media", while "/media" itself and
// "/mediafoo" are not. A folder of "/" does not work for ordinary paths, as the character after it
// is no slash, so describeDrive tests that case separately.
bool isUnder(const std::string& path, const std::string& folder) {
    return path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 && path[folder.size()] == '/';
}

bool isOffered(const std::string& point) {
    return isUnder(point, "/media") || isUnder(point, "/run/media") || isUnder(point, "/mnt");
}

std::string lastName(const std::string& path) {
    if (path == "/") {
        return "/";
    }
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A file that cannot be opened gives an empty text, which isRemovable takes as a missing flag.
std::string readFirstLine(const std::string& path) {
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    return line;
}

}  // namespace

DriveList::DriveList() = default;

DriveList::DriveList(Sources sources) : mSources(std::move(sources)) {}

std::string DriveList::decodeMountField(const std::string& field) {
    std::string out;
    for (std::size_t i = 0; i < field.size(); ++i) {
        // Needs three characters after the backslash. "\040" is octal for 32, a blank; i skips the
        // digits and the loop steps past the last one. Anything else is copied unchanged.
        if (field[i] == '\\' && i + 3 < field.size()) {
            const std::string digits = field.substr(i + 1, 3);
            if (std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '7'; })) {
                out.push_back(static_cast<char>(std::stoi(digits, nullptr, 8)));
                i += 3;
                continue;
            }
        }
        out.push_back(field[i]);
    }
    return out;
}

std::string DriveList::describeFileSystem(const std::string& type) {
    static const std::set<std::string> remote = {
        "nfs",   "nfs4",       "cifs",        "smb3",        "smbfs",
        "9p",    "afs",        "ceph",        "glusterfs",   "sshfs",
        "davfs", "fuse.sshfs", "fuse.rclone", "fuse.davfs2", "fuse.gvfsd-fuse"};
    if (remote.count(type) != 0) {
        return "Remote";
    }
    if (type == "iso9660" || type == "udf") {
        return "CD/DVD";
    }
    if (type == "tmpfs" || type == "ramfs") {
        return "RAM";
    }
    // The empty text tells describeDrive to go on to the removable test.
    return {};
}

std::vector<DriveList::Mount> DriveList::readMounts(bool& readable) const {
    std::vector<Mount> mounts;
    std::ifstream in(mSources.mountTable);
    // Taken before the loop, because reading to the end leaves the stream in a failed state. It
    // tells a table that would not open from one without mounts.
    readable = static_cast<bool>(in);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        Mount mount;
        // The line is split before decoding, since a decoded blank inside a mount point would
        // break the field in two. Lines with fewer than three fields are skipped.
        if (fields >> mount.device >> mount.point >> mount.type) {
            mount.device = decodeMountField(mount.device);
            mount.point = decodeMountField(mount.point);
            mounts.push_back(std::move(mount));
        }
    }
    return mounts;
}

bool DriveList::isRemovable(const std::string& device) const {
    if (device.rfind("/dev/", 0) != 0) {
        return false;
    }
    const std::string name = fs::path(device).filename().string();
    // For /dev/sdb1 this ends in class/block/sdb1, a link into the disk's folder. The system
    // follows the link before the "..", so the second path must stay as written; normalising it
    // would lead to class/block instead.
    const std::string base = mSources.sysfsRoot + "/class/block/" + name;
    // A partition's own folder has no flag; its disk's folder, one up, has.
    for (const std::string& flag : {base + "/removable", base + "/../removable"}) {
        const std::string value = readFirstLine(flag);
        // The first flag file with content decides; an empty value moves on to the disk's flag.
        if (!value.empty()) {
            return value == "1";
        }
    }
    return false;
}

std::string DriveList::volumeLabel(const std::string& device) const {
    if (device.empty() || device.front() != '/') {
        return {};
    }
    std::error_code error;
    // Both sides are resolved before they are compared, because the label entries are links and
    // the device path may be one as well.
    const fs::path wanted = fs::weakly_canonical(device, error);
    if (error) {
        return {};
    }
    for (fs::directory_iterator it(mSources.labelFolder, error), end; !error && it != end; it.increment(error)) {
        std::error_code linkError;
        const fs::path target = fs::weakly_canonical(it->path(), linkError);
        if (!linkError && target == wanted) {
            // udev escapes blanks and slashes in these names.
            std::string label = it->path().filename().string();
            std::string out;
            for (std::size_t i = 0; i < label.size(); ++i) {
                // Turns "My\x20Disk" into "My Disk": hexadecimal 20 is 32, a blank. A backslash
                // without two hex digits after it stays in the label.
                if (label.compare(i, 2, "\\x") == 0 && i + 3 < label.size() &&
                    std::isxdigit(static_cast<unsigned char>(label[i + 2])) != 0 &&
                    std::isxdigit(static_cast<unsigned char>(label[i + 3])) != 0) {
                    out.push_back(static_cast<char>(std::stoi(label.substr(i + 2, 2), nullptr, 16)));
                    i += 3;
                } else {
                    out.push_back(label[i]);
                }
            }
            return out;
        }
    }
    return {};
}

std::string DriveList::describeDrive(const std::string& root, const std::vector<Mount>& mounts, bool readable) const {
    const std::string name = lastName(root);
    if (!readable) {
        return name + " Unknown";
    }
    // The mount that holds the root: the longest mount point it lies under.
    const Mount* holder = nullptr;
    for (const Mount& mount : mounts) {
        // For the root "/home/user" with mounts at "/" and "/home", "/home" wins with 5 characters
        // against 1. On equal length the later line wins, as a later mount on the same point
        // covers the earlier one.
        if ((mount.point == root || mount.point == "/" || isUnder(root, mount.point)) &&
            (holder == nullptr || mount.point.size() >= holder->point.size())) {
            holder = &mount;
        }
    }
    if (holder == nullptr) {
        return name + " Unknown";
    }
    const std::string label = volumeLabel(holder->device);
    if (!label.empty()) {
        return name + " " + label;
    }
    const std::string kind = describeFileSystem(holder->type);
    if (!kind.empty()) {
        return name + " " + kind;
    }
    return name + (isRemovable(holder->device) ? " Removable" : " Local");
}

std::string DriveList::findHome() {
    // A relative or empty HOME is passed over in favour of the password database.
    if (const char* home = std::getenv("HOME"); home != nullptr && home[0] == '/') {
        return home;
    }
    std::array<char, 4096> buffer{};
    passwd entry{};
    passwd* found = nullptr;
    // A return of 0 also covers a user without an entry, hence the test of found. The folder's
    // text lies in the local buffer and is copied into the returned string.
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr &&
        found->pw_dir != nullptr) {
        return found->pw_dir;
    }
    return {};
}

std::vector<DirectoryEntry> DriveList::list() const {
    bool readable = false;
    const std::vector<Mount> mounts = readMounts(readable);
    std::vector<std::string> roots = {"/"};
    std::string home = mSources.home.empty() ? findHome() : mSources.home;
    // "/home/user/" becomes "/home/user", so it compares equal to a mount point and lastName does
    // not come out empty. A lone "/" is kept and then left out as a duplicate.
    while (home.size() > 1 && home.back() == '/') {
        home.pop_back();
    }
    if (!home.empty() && home != "/") {
        roots.push_back(home);
    }
    for (const Mount& mount : mounts) {
        // The search drops a point that the table lists twice, and a home folder that is itself
        // one of these mounts.
        if (isOffered(mount.point) && std::find(roots.begin(), roots.end(), mount.point) == roots.end()) {
            roots.push_back(mount.point);
        }
    }
    std::vector<DirectoryEntry> entries;
    for (const std::string& root : roots) {
        entries.push_back({root, describeDrive(root, mounts, readable), "", DirectoryEntry::TYPE_DRIVE});
    }
    return entries;
}

}  // namespace Gui

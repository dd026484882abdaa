/*
 * Looks for the key in the environment first and in the user's file second, and cuts trailing
 * blanks from either. The file is opened before it is checked, and checks and read use the same
 * descriptor, so they concern the same file even if the path is replaced meanwhile. A missing file
 * is silent, while a refused or failed one logs its reason and counts as no key.
 */
#include "Zava/Zava_Main/CustomizationKeySource.h"

#include "framework/console/ErrorNumberText.h"
#include "framework/logger/LogModules.h"
#include "framework/logger/Logger.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <utility>

namespace {

using zuz::modules::CORE;
// A key is short; anything longer is not one.
constexpr std::size_t kMaxKeyFile = 4096;

// Cuts the end only: " ab \r\n" gives " ab". Text made of blanks alone gives none.
std::optional<std::string> trimmed(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ' || text.back() == '\t')) {
        text.pop_back();
    }
    if (text.empty()) {
        return std::nullopt;
    }
    return text;
}

/// Closes the descriptor when the read is done, whichever way it ends.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : mFd(fd) {}
    ~FileDescriptor() {
        if (mFd >= 0) ::close(mFd);
    }
    // A copy would close the same descriptor a second time.
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return mFd; }

private:
    int mFd;
};

}  // namespace

CustomizationKeySource::CustomizationKeySource(std::string userDataFolder, EnvLookup env)
    : mUserDataFolder(std::move(userDataFolder)), mEnv(std::move(env)) {}

std::optional<std::string> CustomizationKeySource::key() const {
    if (mEnv) {
        // A variable that is set but blank does not end the search; the file is still tried.
        if (auto value = mEnv(kVariable)) {
            if (auto key = trimmed(std::move(*value))) {
                return key;
            }
        }
    }
    return fileKey();
}

std::optional<std::string> CustomizationKeySource::fileKey() const {
    if (mUserDataFolder.empty()) {
        return std::nullopt;
    }
    const std::string path = mUserDataFolder + kFileName;
    // O_NOFOLLOW makes the open fail on a symbolic link, and O_NONBLOCK keeps it from waiting on a
    // pipe without a writer, which the regular-file check then refuses.
    const FileDescriptor file(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK));
    if (file.get() < 0) {
        if (errno != ENOENT) {
            ZUZ_LOG(zuz::LOG_WARN, CORE, kFileName << " not read: " << errorNumberText(errno));
        }
        return std::nullopt;
    }
    struct stat info {};
    if (::fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode)) {
        ZUZ_LOG(zuz::LOG_WARN, CORE, kFileName << " not used: not a regular file");
        return std::nullopt;
    }
    // The mask covers the group and other bits: 0600 & 077 is 0 and passes, 0640 & 077 is 040 and
    // is refused.
    if (info.st_uid != ::geteuid() || (info.st_mode & 077) != 0) {
        ZUZ_LOG(zuz::LOG_WARN, CORE, kFileName << " not used: it must belong to the user and have the mode 0600");
        return std::nullopt;
    }
    if (static_cast<std::size_t>(info.st_size) > kMaxKeyFile) {
        ZUZ_LOG(zuz::LOG_WARN, CORE, kFileName << " not used: too long for a key");
        return std::nullopt;
    }
    std::string text;
    std::array<char, 512> buffer{};
    // The file may grow after fstat, so the limit is enforced again while reading; the text ends
    // at 4096 + 512 bytes at most.
    while (text.size() <= kMaxKeyFile) {
        const ssize_t got = ::read(file.get(), buffer.data(), buffer.size());
        if (got < 0) {
            if (errno == EINTR) continue;
            ZUZ_LOG(zuz::LOG_WARN, CORE, kFileName << " not read: " << errorNumberText(errno));
            return std::nullopt;
        }
        if (got == 0) break;
        text.append(buffer.data(), static_cast<std::size_t>(got));
    }
    if (text.size() > kMaxKeyFile) {
        ZUZ_LOG(zuz::LOG_WARN, CORE, kFileName << " not used: too long for a key");
        return std::nullopt;
    }
    return trimmed(std::move(text));
}

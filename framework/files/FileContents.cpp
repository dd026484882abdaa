/*
 * Reads whole files into memory under a size limit, writes them back, moves them and lists the
 * plain files of a folder. Reading goes through one bounded routine on a raw descriptor, and the
 * shorter readers reduce its result to true or false. Text and buffer writes go straight to the
 * target name, while a move that cannot be done by renaming goes through a TempFile and its
 * commit. No state is kept between calls.
 */
#include "framework/files/FileContents.h"

#include "framework/files/TempFile.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Zava {

bool ReadFileToString(const std::string& path, std::string& content, std::size_t maxBytes) {
    return ReadRegularFile(path, maxBytes, content) == BoundedRead::Ok;
}

BoundedRead ReadRegularFile(const std::string& path, std::size_t maxBytes, std::string& content) {
    // Non-blocking, so that opening a FIFO with no writer returns at once; the
    // type check below then refuses it.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        // ENOTDIR means that a parent in the path is no folder, so the file cannot exist there
        // either. Other errors, such as a denied permission, count as unreadable.
        return errno == ENOENT || errno == ENOTDIR ? BoundedRead::Missing : BoundedRead::Unreadable;
    }
    const struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat status {};
    if (::fstat(fd, &status) != 0) {
        return BoundedRead::Unreadable;
    }
    if (!S_ISREG(status.st_mode)) {
        return BoundedRead::NotRegularFile;
    }
    // A file of exactly maxBytes passes. The refusal comes before a buffer of the reported size is
    // set aside.
    if (status.st_size < 0 || static_cast<std::uintmax_t>(status.st_size) > maxBytes) {
        return BoundedRead::TooLarge;
    }
    // One byte more than allowed is asked for, to see a file that grew since fstat.
    std::string text(static_cast<std::size_t>(status.st_size) + 1, '\0');
    std::size_t done = 0;
    // For a reported size of 10 the buffer holds 11 bytes: the first read usually brings 10, and
    // the next one returns 0 and ends the loop.
    while (done < text.size()) {
        const ssize_t count = ::read(fd, text.data() + done, text.size() - done);
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count < 0) {
            return BoundedRead::Unreadable;
        }
        if (count == 0) {
            break;
        }
        done += static_cast<std::size_t>(count);
        if (done > maxBytes) {
            return BoundedRead::TooLarge;
        }
        // The file is longer than fstat said. With a limit of 100 and a reported size of 10 the
        // buffer grows 11, 22, 44, 88, 101. It must grow here, because a read into a full buffer
        // would ask for 0 bytes and look like the end of the file.
        if (done == text.size()) {
            text.resize(std::min(text.size() * 2, maxBytes + 1));
        }
    }
    text.resize(done);
    content = std::move(text);
    return BoundedRead::Ok;
}

std::string describeFailedRead(BoundedRead result, std::size_t maxBytes) {
    // There is no default label, so a compiler that checks enum switches can point out a new
    // result without a text.
    switch (result) {
    case BoundedRead::Ok: return "read";
    case BoundedRead::Missing: return "it does not exist";
    case BoundedRead::NotRegularFile: return "it is no regular file";
    case BoundedRead::TooLarge: return "it is larger than " + std::to_string(maxBytes) + " bytes";
    case BoundedRead::Unreadable: break;
    }
    return "it cannot be read";
}

std::string failedReadDetail(BoundedRead result, std::size_t maxBytes) {
    if (result == BoundedRead::NotRegularFile || result == BoundedRead::TooLarge) {
        return " (" + describeFailedRead(result, maxBytes) + ")";
    }
    return {};
}

bool ReadFileByParts(const std::string& path, std::string& content) {
    const auto separator = path.find_last_of("/\\");
    const std::string folder = separator == std::string::npos ? std::string() : path.substr(0, separator + 1);
    const std::string name = separator == std::string::npos ? path : path.substr(separator + 1);
    // Only the last part of the path is searched: "a.d/readme" fails although its folder has a
    // dot. "a/b.tar.gz" splits at the last dot and is joined to the same text again.
    const auto dot = name.rfind('.');
    if (dot == std::string::npos) {
        return false;
    }
    return ReadFileToString(folder + name.substr(0, dot) + "." + name.substr(dot + 1), content);
}

bool WriteStringToFile(const std::string& path, const std::string& content) {
    std::ofstream out(path, std::ios::out | std::ios::trunc);
    if (!out) {
        return false;
    }
    out << content;
    // Closed before the state is tested, because buffered bytes may fail only when they are
    // flushed.
    out.close();
    return !out.fail();
}

void WriteBufferToFile(const std::string& path, const char* bytes, std::size_t length) {
    std::ofstream out(path, std::ios::out | std::ios::trunc | std::ios::binary);
    // A length of 0 still creates or empties the file, and bytes is then not read.
    if (out && length > 0) {
        out.write(bytes, static_cast<std::streamsize>(length));
    }
}

bool MoveFileByCopy(const std::string& source, const std::string& destination) {
    struct stat st {};
    // Moving nothing is reported as failure and leaves the source alone.
    if (::stat(source.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size == 0) {
        return false;
    }
    // Within one file system this replaces the destination in one step. Any failure, such as a
    // destination on another file system, falls through to the copy.
    if (std::rename(source.c_str(), destination.c_str()) == 0) {
        return true;
    }

    const std::unique_ptr<FILE, int (*)(FILE*)> in(std::fopen(source.c_str(), "rb"), &std::fclose);
    if (!in) {
        return false;
    }
    TempFile out(destination);
    if (!out.isOpen()) {
        return false;
    }
    std::vector<char> buffer(64 * 1024);
    std::size_t copied = 0;
    while (true) {
        const std::size_t count = std::fread(buffer.data(), 1, buffer.size(), in.get());
        if (count > 0 && !out.write(buffer.data(), count)) {
            return false;
        }
        copied += count;
        // fread fills the buffer unless it meets the end or an error, so a short count ends the
        // loop and ferror below tells the two apart. A source of exactly 64 KiB takes a second
        // round that reads 0 bytes.
        if (count < buffer.size()) {
            break;
        }
    }
    // commit stands last in the chain, so it is not reached after a read error or when nothing was
    // copied.
    if (std::ferror(in.get()) || copied == 0 || !out.commit()) {
        return false;
    }
    if (std::remove(source.c_str()) != 0) {
        // Keep exactly one copy: the source that could not be removed.
        std::remove(destination.c_str());
        return false;
    }
    return true;
}

std::vector<std::string> ListFiles(const std::string& folder, bool withPath) {
    std::vector<std::string> names;
    std::error_code ec;
    std::filesystem::directory_iterator it(folder, ec);
    if (ec) {
        return names;
    }
    // A folder that fails while it is read gives the names read so far: the readers list on running paths.
    for (const std::filesystem::directory_iterator end; !ec && it != end; it.increment(ec)) {
        // A separate error code, so that one entry that cannot be examined is skipped without
        // ending the loop, which tests ec. Links are followed: a link to a plain file is listed.
        std::error_code kindError;
        if (it->is_regular_file(kindError)) {
            names.push_back(it->path().filename().string());
        }
    }
    std::sort(names.begin(), names.end());
    if (withPath) {
        for (auto& name : names) {
            name = folder + "/" + name;
        }
    }
    return names;
}

}  // namespace Zava

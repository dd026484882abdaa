/*
 * Writes log lines to one file, opened on configuration or by the next line. Each write filters by
 * level, makes sure that the file is open, checks its size and then formats the line into the
 * stream. Start-up and overflow share one path: open() moves an existing file aside before
 * starting an empty one, so closing the stream is enough to make the next open rotate.
 */
#include "PeltoCore/PeltoSer/LoggerFileWriter/LoggerFileWriter.h"

#include "framework/platform/PlatformHelpers.h"

#include <cerrno>
#include <exception>
#include <filesystem>
#include <iostream>
#include <system_error>
#include <unistd.h>

namespace zuz {

namespace fs = std::filesystem;

namespace {

std::string programName() {
    // The error code overload does not throw for an unreadable link; the C library's short program
    // name is used then.
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec && !exe.empty()) {
        return exe.filename().string();
    }
    return program_invocation_short_name;
}

}  // namespace

void LoggerFileWriter::modified(const ServiceProperties* props) {
    if (props == nullptr) {
        return;
    }
    setProps(*props);
    try {
        // Postfix and path are taken before any open, since open() names the moved file with one
        // and may build the log's name from the other.
        if (const auto it = props->find("prev_postfix"); it != props->end()) {
            const Any& value = it->second;
            mPrevPostfix = any_cast<std::string>(value);
        }
        if (const auto it = props->find("path"); it != props->end()) {
            const Any& value = it->second;
            mPath = any_cast<std::string>(value);
        }
        const auto it = props->find("filename");
        if (it == props->end()) {
            mStream.close();
            return;
        }
        const Any& value = it->second;
        const std::string name = any_cast<std::string>(value);
        mFilename = PlatformHelpers::getInstance().folderPath(IPlatformHelpers::FOLDER_USER_DATA, ".") + name;
        open();
    } catch (const std::exception& e) {
        std::cout << __FILE__ << "\" ln:" << __LINE__ << " zuz::LoggerFileWriter::modified(): " << e.what() << "\n";
    }
}

// With path "logs", program "app" and process 42 this gives "logs/app-42.log". It also creates the
// folder, so even asking for the name can touch the disk.
std::string LoggerFileWriter::logFilePath() const {
    if (!mFilename.empty()) {
        return mFilename;
    }
    std::string path = mPath;
    if (!path.empty() && path.back() != '/') {
        path += '/';
    }
    if (!path.empty()) {
        // One level only; a folder that cannot be made shows up as a file that cannot be opened.
        std::error_code ec;
        fs::create_directory(path, ec);
    }
    return path + programName() + "-" + std::to_string(getpid()) + ".log";
}

void LoggerFileWriter::open() {
    // Lets write() call this for each line without moving a file that is in use.
    if (mStream.is_open()) {
        return;
    }
    const std::string path = logFilePath();
    std::error_code ec;
    if (fs::exists(path, ec)) {
        // A failed move is not worth a message: the new run's log matters more.
        fs::rename(path, path + mPrevPostfix, ec);
    }
    mStream.clear();
    mStream.open(path, std::ios::out | std::ios::trunc | std::ios::binary);
}

void LoggerFileWriter::write(int level, ModuleId module, const std::string& text, const std::string& loggerName) {
    if (!isEnabled(level, module)) {
        return;
    }
    try {
        open();
        if (!mStream.is_open()) {
            return;
        }
        const auto position = mStream.tellp();
        // tellp() gives -1 on failure; the test for a positive value comes first, as the cast
        // would turn -1 into a huge size and force a rotation.
        if (position > 0 && static_cast<std::uintmax_t>(position) > mSizeLimit) {
            mStream.close();
            open();
        }
        formatLine(mStream, level, module, text, loggerName);
    } catch (const std::exception&) {
        // Losing a log line is better than failing the code that logged it.
    }
}

std::string LoggerFileWriter::fileNamePart() const {
    const std::string path = logFilePath();
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string LoggerFileWriter::currentLogFilesPattern() const {
    return "\\b" + fileNamePart();
}

std::string LoggerFileWriter::previousLogFilesPattern() const {
    return "\\b" + fileNamePart() + mPrevPostfix;
}

// Leaves out the final slash: "logs/app-42.log" gives "logs", and a bare file name gives an empty
// text.
std::string LoggerFileWriter::logFolder() const {
    const std::string path = logFilePath();
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

}  // namespace zuz

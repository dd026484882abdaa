/*
 * Writes log lines through a raw file descriptor and rotates files by size. writeLine() first has
 * prepareForWrite() open, resume or switch the file, then writes the text. The counter selects the
 * file: 0 is the start-up log, 1 the first rotating file, and higher values the second. A failed
 * write marks the file, and the next line reopens it for appending.
 */
#include "PeltoCore/PeltoSer/LoggerRotatingFileWriter/RotatingLogFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <system_error>

namespace zuz {

namespace {

void removeQuietly(const std::string& name) {
    std::error_code ec;
    std::filesystem::remove(name, ec);
}

void renameQuietly(const std::string& from, const std::string& to) {
    std::error_code ec;
    std::filesystem::rename(from, to, ec);
}

}  // namespace

RotatingLogFile::~RotatingLogFile() {
    close();
}

std::string RotatingLogFile::fileName(const std::string& suffix) const {
    return mFolder + mStem + "-" + suffix + "." + mExtension;
}

// The old "prev" files go first, so that a run which left fewer files does not end up mixed with
// an older one.
void RotatingLogFile::shiftPreviousRunLogs() {
    for (const char* suffix : {"0", "1", "2"}) {
        removeQuietly(fileName(std::string("prev.") + suffix));
    }
    for (const char* suffix : {"0", "1", "2"}) {
        renameQuietly(fileName(suffix), fileName(std::string("prev.") + suffix));
    }
}

void RotatingLogFile::setSizeLimits(int startupLimit, int rotatingLimit) {
    mStartupLimit = startupLimit;
    mRotatingLimit = rotatingLimit;
}

void RotatingLogFile::endStartupLog() {
    // The heading alone puts an open start-up file past a limit of 0, so the next
    // prepareForWrite() switches.
    mStartupLimit = 0;
}

bool RotatingLogFile::open(const std::string& name, bool append) {
    close();
    mCurrentName = name;
    mFile = ::open(name.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | (append ? O_APPEND : O_TRUNC), 0666);
    mPosition = 0;
    if (mFile >= 0 && append) {
        // O_APPEND moves the offset only when writing, so the existing size is fetched here for
        // the limit check.
        const off_t end = ::lseek(mFile, 0, SEEK_END);
        mPosition = end > 0 ? end : 0;
    }
    return mFile >= 0;
}

void RotatingLogFile::close() {
    if (mFile >= 0) {
        ::close(mFile);
        mFile = -1;
    }
    mFailed = false;
}

void RotatingLogFile::writeText(std::string_view text) {
    while (!text.empty() && ready()) {
        // A write may take only part of the text: if 60 of 100 bytes go out, the loop continues
        // with the other 40. An interrupted call is repeated.
        const ssize_t written = ::write(mFile, text.data(), text.size());
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            mFailed = true;
            return;
        }
        mPosition += written;
        text.remove_prefix(static_cast<std::size_t>(written));
    }
}

void RotatingLogFile::switchFiles(const std::string& notice) {
    writeText(notice);
    close();
    // Counters 1 and 2 open "-1" and "-2". From 3 on, "-2" replaces "-1" and a new "-2" is
    // started, so the newest lines are in "-2".
    if (mCounter > 2) {
        removeQuietly(fileName("1"));
        renameQuietly(fileName("2"), fileName("1"));
    }
    if (open(fileName(mCounter == 1 ? "1" : "2"), false)) {
        writeText("Rotating log #" + std::to_string(mCounter) + "\n\n");
    }
}

bool RotatingLogFile::prepareForWrite() {
    // close() clears the failure mark, so the resume flag carries it on; truncating instead would
    // lose the lines already written.
    if (mFile >= 0 && mFailed) {
        close();
        mResumeCurrent = true;
    }
    if (mFile < 0) {
        if (mResumeCurrent) {
            if (open(mCurrentName, true)) {
                mResumeCurrent = false;
            }
        } else if (mCounter == 0) {
            if (open(fileName("0"), false)) {
                writeText("Application start log\n\n");
            }
        } else {
            open(fileName(mCounter == 1 ? "1" : "2"), false);
        }
        return ready();
    }

    // The line that crosses a limit stays in full in the old file.
    if (mCounter == 0) {
        // With a limit of 1024, a file at 1000 bytes takes a 100-byte line and reaches 1100; the
        // line after that switches.
        if (mPosition > mStartupLimit) {
            mCounter = 1;
            switchFiles("\nEnd of application start log reached. Logging continues in rotating files " +
                        fileName("1") + " and " + fileName("2") + ".\n");
        }
    } else if (mPosition > mRotatingLimit) {
        ++mCounter;
        switchFiles("\nMaximal log file size reached. Logging continues in file " + fileName("2") + "\n");
    }
    return ready();
}

void RotatingLogFile::writeLine(std::string_view line) {
    if (prepareForWrite()) {
        writeText(line);
    }
}

}  // namespace zuz

#include "PeltoCore/PeltoSer/LoggerRotatingFileWriter/RotatingLogFile.h"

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

std::string RotatingLogFile::fileName(const std::string& suffix) const {
    return mFolder + mStem + "-" + suffix + "." + mExtension;
}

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
    mStartupLimit = 0;
}

bool RotatingLogFile::open(const std::string& name, std::ios::openmode mode) {
    mCurrentName = name;
    mStream.clear();
    mStream.open(name, mode);
    mPosition = mStream.is_open() ? static_cast<std::streamoff>(mStream.tellp()) : 0;
    return mStream.is_open();
}

std::ostream* RotatingLogFile::ready() {
    return mStream.is_open() && mStream.good() ? &mStream : nullptr;
}

void RotatingLogFile::switchFiles(const std::string& notice) {
    mStream << notice;
    mStream.close();
    if (mCounter > 2) {
        removeQuietly(fileName("1"));
        renameQuietly(fileName("2"), fileName("1"));
    }
    if (open(fileName(mCounter == 1 ? "1" : "2"), std::ios::out | std::ios::trunc)) {
        mStream << "Rotating log #" << mCounter << "\n" << '\n';
        mPosition = mStream.tellp();
    }
}

std::ostream* RotatingLogFile::prepareForWrite() {
    if (mStream.is_open() && !mStream.good()) {
        mStream.close();
        mResumeCurrent = true;
    }
    if (!mStream.is_open()) {
        if (mResumeCurrent) {
            if (open(mCurrentName, std::ios::out | std::ios::app | std::ios::ate)) {
                mResumeCurrent = false;
            }
        } else if (mCounter == 0) {
            if (open(fileName("0"), std::ios::out | std::ios::trunc)) {
                mStream << "Application start log\n" << '\n';
                mPosition = mStream.tellp();
            }
        } else {
            open(fileName(mCounter == 1 ? "1" : "2"), std::ios::out | std::ios::trunc);
        }
        return ready();
    }

    // The line that crosses a limit stays in full in the old file.
    const std::streamoff position = mPosition;
    if (mCounter == 0) {
        if (position > mStartupLimit) {
            mCounter = 1;
            switchFiles("\nEnd of application start log reached. Logging continues in rotating files " +
                        fileName("1") + " and " + fileName("2") + ".\n");
        }
    } else if (position > mRotatingLimit) {
        ++mCounter;
        switchFiles("\nMaximal log file size reached. Logging continues in file " + fileName("2") + "\n");
    }
    return ready();
}

void RotatingLogFile::writeLine(const std::string& line) {
    if (std::ostream* os = prepareForWrite()) {
        os->write(line.data(), static_cast<std::streamsize>(line.size()));
        os->flush();
        mPosition += static_cast<std::streamoff>(line.size());
    }
}

}  // namespace zuz

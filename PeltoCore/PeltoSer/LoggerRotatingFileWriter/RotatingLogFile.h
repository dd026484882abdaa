#pragma once

#include <atomic>
#include <mutex>
#include <string>
#include <string_view>

namespace zuz {

/// The files of one run: a start-up log ("-0"), then two rotating logs ("-1" and
/// "-2") that take turns; the previous run's files are kept as "-prev.N".
/// A file that cannot be opened or written loses its lines until an open works
/// again; nothing here throws into the logging thread. Each line is one write to
/// the file, so that a crash loses none that were written.
class RotatingLogFile {
public:
    static constexpr int DEFAULT_STARTUP_LIMIT = 1024;
    static constexpr int DEFAULT_ROTATING_LIMIT = 1048576;

    RotatingLogFile() = default;
    ~RotatingLogFile();
    RotatingLogFile(const RotatingLogFile&) = delete;
    RotatingLogFile& operator=(const RotatingLogFile&) = delete;

    /// Put in front of every file name as it is: a folder text ends with "/".
    void setFolder(const std::string& folder) { mFolder = folder; }
    const std::string& folder() const { return mFolder; }
    void setStem(const std::string& stem) { mStem = stem; }
    const std::string& stem() const { return mStem; }
    /// Without the dot.
    void setExtension(const std::string& extension) { mExtension = extension; }
    const std::string& extension() const { return mExtension; }

    /// folder + stem + "-" + suffix + "." + extension
    std::string fileName(const std::string& suffix) const;

    /// Deletes the "prev" files and renames this run's files to them; missing
    /// files are no error.
    void shiftPreviousRunLogs();

    /// Opens or switches the file as the size limits demand, then writes the
    /// line; a line is lost while no file can be written. Call with mutex() held.
    void writeLine(std::string_view line);

    /// Limits in bytes; a file switches once its size has passed its limit.
    void setSizeLimits(int startupLimit, int rotatingLimit);
    /// Moves logging to the rotating files with the next line.
    void endStartupLog();

    std::mutex& mutex() { return mMutex; }
    int rotationCounter() const { return mCounter; }
    const std::string& currentName() const { return mCurrentName; }

private:
    /// Replaces an earlier file of the name, or appends to it.
    bool open(const std::string& name, bool append);
    void close();
    /// All of the text, or the file counts as failed.
    void writeText(std::string_view text);
    void switchFiles(const std::string& notice);
    /// Whether the next line can be written.
    bool prepareForWrite();
    bool ready() const { return mFile >= 0 && !mFailed; }

    std::string mFolder;
    std::string mStem;
    std::string mExtension;
    std::string mCurrentName;
    int mFile = -1;
    bool mFailed = false;
    // The size of the open file, counted as lines are written: asking the file
    // for its position costs a system call per line.
    long long mPosition = 0;
    // Set from the main thread while other threads log.
    std::atomic<int> mStartupLimit{DEFAULT_STARTUP_LIMIT};
    std::atomic<int> mRotatingLimit{DEFAULT_ROTATING_LIMIT};
    int mCounter = 0;
    // A write to the open file failed (disk full...): the next open appends to it
    // instead of starting it again.
    bool mResumeCurrent = false;
    std::mutex mMutex;
};

}  // namespace zuz

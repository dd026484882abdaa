#pragma once

#include <string>

namespace Gui {
class LoggerGraphicsWriter;
}

namespace zuz {
class LoggerRotatingFileWriter;
}

namespace kivplatform {

/// The log folder with a trailing "/" (empty: the current folder): the log
/// files and the crash records live there.
const std::string& applicationLogFolder();

/// Log folder, the two writers, the crash record rotation and the crash
/// handler, which starts reporterPath with "--crash" after a crash.
void initLogging(const std::string& logFolder, const std::string& reporterPath, const std::string& baseName,
                 const std::string& extension);
/// Creates, configures from their property files and registers the rotating
/// file writer (into logFolder, the start-up file first) and the console's writer.
void createLogWriters(const std::string& logFolder, const std::string& baseName, const std::string& extension);
/// Unregisters and deletes both writers; a second call does nothing.
void closeLogWriters();
zuz::LoggerRotatingFileWriter* getFileLogWriter();
Gui::LoggerGraphicsWriter* getLoggerGraphicsWriter();
/// Removes the crash handler installed by initLogging.
void removeCrashHandler();

}  // namespace kivplatform

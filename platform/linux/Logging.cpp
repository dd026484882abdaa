/*
 * Keeps the process-wide logging state in one static object: the log folder, two log writers and
 * the crash handler, which the functions here share. initLogging sets the folder, has
 * createLogWriters build and register the writers, and installs the crash handler last, when log
 * lines can already be written. The logger gets raw pointers while the state keeps ownership, so
 * closeLogWriters unregisters each writer before deleting it. Before the writers are created, and
 * again after they are closed, the getters return null.
 */
#include "platform/linux/Logging.h"

#include "PeltoCore/PeltoSer/LoggerRotatingFileWriter/LoggerRotatingFileWriter.h"
#include "framework/console/LoggerGraphicsWriter.h"
#include "framework/logger/LogModules.h"
#include "framework/logger/Logger.h"
#include "framework/platform/ServicePropertyFiles.h"
#include "platform/crash/CrashDumpFiles.h"
#include "platform/crash/CrashHandler.h"

#include <memory>

namespace kivplatform {

namespace {

using zuz::modules::CORE;
constexpr const char* FILE_WRITER_FILE = "zuz__LoggerRotatingFileWriter_factory-41.json";
constexpr const char* GRAPHICS_WRITER_FILE = "zuz__LoggerGraphicsWriter_factory-41.json";
// 100 KiB (100 * 1024 bytes); setSizeLimits takes it ahead of the 1 MiB limit below.
constexpr int STARTUP_LOG_LIMIT = 102400;
constexpr int ROTATING_LOG_LIMIT = 1048576;

struct LoggingState {
    std::string logFolder;
    std::unique_ptr<zuz::LoggerRotatingFileWriter> fileWriter;
    std::unique_ptr<Gui::LoggerGraphicsWriter> graphicsWriter;
    std::unique_ptr<CrashHandler> crashHandler;
};

LoggingState& state() {
    static LoggingState instance;
    return instance;
}

// Works on its own copy of the properties and overwrites any levels the writer's file may hold, so
// both writers follow the one LoggerLevels.json.
zuz::ServiceProperties withVerbosityLevels(zuz::ServiceProperties props) {
    props["VerbosityLevels"] = zuz::Any(loadServiceProperties("LoggerLevels.json"));
    return props;
}

}  // namespace

const std::string& applicationLogFolder() {
    return state().logFolder;
}

void initLogging(const std::string& logFolder, const std::string& reporterPath, const std::string& baseName,
                 const std::string& extension) {
    LoggingState& s = state();
    s.logFolder = logFolder;
    // "logs" becomes "logs/", while an empty folder stays empty: a lone "/" would turn the current
    // folder into the root.
    if (!s.logFolder.empty() && s.logFolder.back() != '/') {
        s.logFolder += '/';
    }
    createLogWriters(s.logFolder, baseName, extension);
    ZUZ_LOG(zuz::LOG_DEBG, CORE, "Log file: " << s.logFolder << baseName << "." << extension);
    // The rotation runs before the handler exists, so the handler cannot write a record to
    // lastDumpPath while older ones are still being rotated.
    const CrashDumpFiles dumps(s.logFolder);
    dumps.rotate();
    s.crashHandler = std::make_unique<CrashHandler>(dumps.lastDumpPath(), reporterPath);
}

void createLogWriters(const std::string& logFolder, const std::string& baseName, const std::string& extension) {
    LoggingState& s = state();
    zuz::ServiceProperties fileProps = withVerbosityLevels(loadServiceProperties(FILE_WRITER_FILE));
    fileProps["path"] = zuz::Any(logFolder);
    fileProps["full_path"] = zuz::Any(true);
    fileProps["file"] = zuz::Any(baseName);
    fileProps["ext"] = zuz::Any(extension);
    s.fileWriter = std::make_unique<zuz::LoggerRotatingFileWriter>();
    // A mistyped "Format" is the file's fault, told as such rather than as a crash.
    applyServiceProperties(FILE_WRITER_FILE, [&] { s.fileWriter->modified(fileProps); });
    // Limits and properties are set before addWriter, so the logger never sees a half-configured
    // writer.
    s.fileWriter->setSizeLimits(STARTUP_LOG_LIMIT, ROTATING_LOG_LIMIT);
    zuz::Logger::getInstance().addWriter(s.fileWriter.get());

    const zuz::ServiceProperties graphicsProps = withVerbosityLevels(loadServiceProperties(GRAPHICS_WRITER_FILE));
    s.graphicsWriter = std::make_unique<Gui::LoggerGraphicsWriter>();
    applyServiceProperties(GRAPHICS_WRITER_FILE, [&] { s.graphicsWriter->modified(graphicsProps); });
    zuz::Logger::getInstance().addWriter(s.graphicsWriter.get());
}

void closeLogWriters() {
    LoggingState& s = state();
    if (s.fileWriter) {
        zuz::Logger::getInstance().removeWriter(s.fileWriter.get());
        s.fileWriter.reset();
    }
    if (s.graphicsWriter) {
        zuz::Logger::getInstance().removeWriter(s.graphicsWriter.get());
        s.graphicsWriter.reset();
    }
}

zuz::LoggerRotatingFileWriter* getFileLogWriter() {
    return state().fileWriter.get();
}

Gui::LoggerGraphicsWriter* getLoggerGraphicsWriter() {
    return state().graphicsWriter.get();
}

void removeCrashHandler() {
    state().crashHandler.reset();
}

}  // namespace kivplatform

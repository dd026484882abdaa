/*
 * Runs the report program from its command line: run opens the log, takes the argument and passes
 * it to sendReport with the launcher and notice given at construction. Log lines go from the
 * shared Logger to mNamedWriter and on to mWriter, so both must live as long as the registration.
 * Failures leave run as exceptions, which main hands to reportError once the ReportApp is
 * destroyed.
 */
#include "reporter/ReportApp.h"

#include "PeltoCore/PeltoSer/LoggerFileWriter/LoggerFileWriter.h"
#include "framework/logger/Logger.h"
#include "framework/exceptions/LoggedException.h"
#include "reporter/NamedLogWriter.h"
#include "reporter/ReportSender.h"

#include <iostream>

namespace fennick {

namespace {

/// The logger name that this program's lines show.
constexpr const char* LOGGER_NAME = "UTIL";

}  // namespace

ReportApp::ReportApp(shell::IMailLauncher& launcher, shell::IUserNotice& notice)
    : mLauncher(launcher), mNotice(notice) {}

ReportApp::~ReportApp() {
    // Null when setUpLogging was not reached. The logger was given a plain pointer, so it must let
    // go before the members are destroyed; mNamedWriter, declared last, then goes before the
    // mWriter it refers to.
    if (mNamedWriter) {
        zuz::Logger::getInstance().removeWriter(mNamedWriter.get());
    }
}

void ReportApp::setUpLogging() {
    mWriter = std::make_unique<zuz::LoggerFileWriter>();
    const zuz::ServiceProperties props{
        {"service.factoryPid", zuz::Any("zuz::LoggerFileWriter.factory-41")},
        {"Format", zuz::Any("%STI [%LVL:%MNM] %MSG")},
        {"path", zuz::Any("")},
        {"filename", zuz::Any("Fennick.log")},
        {"VerbosityLevels", zuz::Any(zuz::ServiceProperties{{"MAIN", zuz::Any("DEBG")}})},
    };
    // Configured before it is registered, so that no line reaches it without its file name and
    // format.
    mWriter->modified(props);
    mNamedWriter = std::make_unique<NamedLogWriter>(*mWriter, LOGGER_NAME);
    zuz::Logger::getInstance().addWriter(mNamedWriter.get());
}

std::string ReportApp::takeReportArgument(int argc, const char* const argv[]) const {
    // argc counts the program name too, so one argument means 2.
    if (argc != 2 || argv == nullptr || argv[1] == nullptr) {
        throw LoggedException("Expecting one argument containing report xml file name.");
    }
    return argv[1];
}

int ReportApp::run(int argc, const char* const argv[]) {
    setUpLogging();
    ZUZ_LOG(zuz::LOG_INFO, zuz::MODULE_MAIN, "Fennick started.\n");
    const std::string argument = takeReportArgument(argc, argv);
    sendReport(argument, mLauncher, mNotice);
    ZUZ_LOG(zuz::LOG_INFO, zuz::MODULE_MAIN, "Fennick finished.\n");
    return 0;
}

void reportError(const std::exception& error) {
    if (zuz::Logger::getInstance().isEnabled(zuz::LOG_ERROR, zuz::MODULE_MAIN)) {
        ZUZ_LOG(zuz::LOG_ERROR, zuz::MODULE_MAIN, "Error: " << error.what());
    } else {
        std::cout << "Error: " << error.what();
    }
}

}  // namespace fennick

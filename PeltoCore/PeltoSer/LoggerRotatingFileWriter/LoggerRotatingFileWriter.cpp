#include "PeltoCore/PeltoSer/LoggerRotatingFileWriter/LoggerRotatingFileWriter.h"

#include "PeltoCore/PeltoSer/LoggerRotatingFileWriter/RotatingLogFile.h"
#include "PeltoCore/PeltoSer/LoggerWriter/LinePieces.h"
#include "framework/platform/PlatformHelpers.h"

#include <exception>
#include <iostream>

namespace zuz {

LoggerRotatingFileWriter::LoggerRotatingFileWriter() : mFile(std::make_unique<RotatingLogFile>()) {}

LoggerRotatingFileWriter::~LoggerRotatingFileWriter() = default;

void LoggerRotatingFileWriter::modified(const ServiceProperties* props) {
    if (props == nullptr) {
        return;
    }
    setProps(*props);
    try {
        if (const auto path = props->find("path"); path != props->end()) {
            const Any& pathValue = path->second;
            const auto pathText = any_cast<std::string>(pathValue);
            bool fullPath = false;
            if (const auto full = props->find("full_path"); full != props->end()) {
                const Any& fullValue = full->second;
                fullPath = any_cast<bool>(fullValue);
            }
            // A complete path replaces the folder; appending it to the old one
            // would nest the folder in itself on every reconfiguration.
            const std::string base =
                fullPath ? std::string() : PlatformHelpers::getInstance().folderPath(IPlatformHelpers::FOLDER_USER_DATA, ".");
            mFile->setFolder(base + pathText);
        }
        if (const auto file = props->find("file"); file != props->end()) {
            const Any& value = file->second;
            mFile->setStem(any_cast<std::string>(value));
        }
        if (const auto ext = props->find("ext"); ext != props->end()) {
            const Any& value = ext->second;
            mFile->setExtension(any_cast<std::string>(value));
        }
        mFile->shiftPreviousRunLogs();
    } catch (const std::exception& e) {
        std::cout << __FILE__ << "\" ln:" << __LINE__ << " zuz::LoggerRotatingFileWriter::modified(): " << e.what()
                  << "\n";
    }
}

void LoggerRotatingFileWriter::setSizeLimits(int startupLimit, int rotatingLimit) {
    mFile->setSizeLimits(startupLimit, rotatingLimit);
}

void LoggerRotatingFileWriter::endStartupLog() {
    mFile->endStartupLog();
}

void LoggerRotatingFileWriter::write(int level, ModuleId module, const std::string& text,
                                     const std::string& loggerName) {
    if (!isEnabled(level, module)) {
        return;
    }
    try {
        std::lock_guard lock(mFile->mutex());
        // Written from where it was gathered when it all fits there, as formatLine would write and
        // flush it: the stream and the copy into it cost as much as the rest of the line.
        mLine.clear();
        LinePieces out(mLine);
        composeLine(out, level, module, text, loggerName);
        if (out.allGathered()) {
            mFile->writeLine(out.gathered());
        } else {
            out.send();
            mFile->writeLine(mLine.view());
        }
    } catch (const std::exception&) {
        // Losing a log line is better than failing the code that logged it.
    }
}

std::string LoggerRotatingFileWriter::currentLogFilesPattern() const {
    return "\\b" + mFile->stem() + "-\\d{1}." + mFile->extension();
}

std::string LoggerRotatingFileWriter::previousLogFilesPattern() const {
    return "\\b" + mFile->stem() + "-prev.\\d{1}." + mFile->extension();
}

std::string LoggerRotatingFileWriter::logFolder() const {
    return mFile->folder();
}

}  // namespace zuz

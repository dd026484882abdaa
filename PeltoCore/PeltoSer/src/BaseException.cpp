/*
 * Builds the framework's exception texts and logs an exception before it is thrown. Both raise
 * functions end in logRaising, which writes one warning, and then throw.
 */
#include "PeltoCore/PeltoSer/include/BaseException.h"

#include "framework/logger/Logger.h"

#include <ostream>
#include <string>

namespace zuz {

BaseException::BaseException(std::string file, int line, std::string message)
    : mFile(std::move(file)), mLine(line), mMessage(std::move(message)) {}

std::string BaseException::fullText() const {
    return "\"" + mFile + "\", line " + std::to_string(mLine) + ": " + mMessage + "\n";
}

std::string BaseException::what() const {
    return mMessage + "\n";
}

std::ostream& operator<<(std::ostream& os, const BaseException& e) {
    return os << e.fullText();
}

void logRaising(const BaseException& e) {
    Logger& logger = Logger::getInstance();
    if (logger.isEnabled(LOG_WARN, MODULE_MAIN)) {
        // One record the writers stamp as one line: a line end after the prefix left it alone and empty.
        std::string text = e.fullText();
        // A message from ZUZ_RAISE already ends in a line end and fullText adds another; both are
        // dropped here and a single one is put back below.
        while (!text.empty() && text.back() == '\n') {
            text.pop_back();
        }
        logger.log(LOG_WARN, MODULE_MAIN, "Throwing exception: " + text + "\n");
    }
}

void raiseBaseException(const BaseException& e) {
    logRaising(e);
    // Throws by the static type, so a derived exception passed in would arrive as a plain
    // BaseException. Such a class calls logRaising and throws itself.
    throw e;
}

void raiseBaseException(const char* file, int line, const std::string& message) {
    raiseBaseException(BaseException(file, line, message));
}

}  // namespace zuz

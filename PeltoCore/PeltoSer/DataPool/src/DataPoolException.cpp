/*
 * Formats the text of a data pool exception and raises it from one place. Raising first logs the
 * text as a warning, built only when that level is enabled for the module, and throws in either
 * case.
 */
#include "PeltoCore/PeltoSer/DataPool/include/DataPoolException.h"

#include "framework/logger/Logger.h"

namespace zuz {

DataPoolException::DataPoolException(std::string file, int line, std::string message, int exType)
    : BaseException(std::move(file), line, std::move(message)), mExType(exType) {}

std::string DataPoolException::fullText() const {
    return "\"" + file() + "\", line " + std::to_string(line()) + ": exType " + std::to_string(mExType) + ": " +
           message() + "\n";
}

void raiseDataPoolException(ModuleId module, const DataPoolException& e) {
    Logger& logger = Logger::getInstance();
    if (logger.isEnabled(LOG_WARN, module)) {
        logger.log(LOG_WARN, module, "Throwing exception: \n" + e.fullText() + "\n");
    }
    throw e;
}

}  // namespace zuz

#pragma once

#include "PeltoCore/PeltoSer/include/BaseException.h"
#include "framework/logger/ILoggerService.h"

#include <sstream>
#include <string>

namespace zuz {

inline constexpr ModuleId MODULE_DPOL = moduleId("DPOL");

/// Misuse of the data pool. exType tells the kind:
/// 0 second producer, 1 unknown data id, 2 type mismatch, 3 unknown producer client,
/// 4 reference not active or not registered, 5 unknown consumer client,
/// 6 client not registered, 7 client already registered, 8 no pool, 9 foreign reference.
class DataPoolException : public BaseException {
public:
    DataPoolException(std::string file, int line, std::string message, int exType);
    ~DataPoolException() override = default;
    DataPoolException(const DataPoolException&) = default;
    DataPoolException& operator=(const DataPoolException&) = default;

    /// "\"file\", line N: exType K: message" and a line end.
    std::string fullText() const override;

    int exType() const { return mExType; }

private:
    int mExType;
};

/// Logs "Throwing exception: " with the full text at WARN under the given module, then throws.
[[noreturn]] void raiseDataPoolException(ModuleId module, const DataPoolException& e);

}  // namespace zuz

/// Composes a data-pool message, ends it with a line end, logs it under module and throws.
#define ZUZ_DPOL_RAISE(module, kind, streamed)                                                  \
    do {                                                                                        \
        std::ostringstream zuzDpolText_;                                                        \
        zuzDpolText_ << streamed << '\n';                                                       \
        ::zuz::raiseDataPoolException((module),                                                 \
            ::zuz::DataPoolException(__FILE__, __LINE__, zuzDpolText_.str(), (kind)));          \
    } while (false)

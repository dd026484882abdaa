#pragma once

#include "PeltoCore/PeltoSer/include/BaseException.h"

#include <string>

namespace zuz {

/// A file the program needs to start cannot be used as it is. The user can mend it,
/// so the start-up ends with a message naming the file, not as a crash.
class ConfigurationError : public BaseException {
public:
    ConfigurationError(const char* file, int line, std::string fileName, const std::string& message)
        : BaseException(file, line, message), mFileName(std::move(fileName)) {}

    /// The name of the file at fault, without its folder.
    const std::string& fileName() const { return mFileName; }

private:
    std::string mFileName;
};

}  // namespace zuz

#pragma once

#include <iosfwd>
#include <sstream>
#include <string>

namespace zuz {

/// Programming and data errors of the framework. Deliberately not a standard
/// exception: handlers for std::exception do not catch it.
class BaseException {
public:
    BaseException(std::string file, int line, std::string message);
    virtual ~BaseException() = default;
    BaseException(const BaseException&) = default;
    BaseException& operator=(const BaseException&) = default;

    /// "\"file\", line N: message" and a line end.
    virtual std::string fullText() const;
    /// The message and a line end.
    virtual std::string what() const;

    const std::string& file() const { return mFile; }
    int line() const { return mLine; }
    const std::string& message() const { return mMessage; }

private:
    std::string mFile;
    int mLine;
    std::string mMessage;
};

std::ostream& operator<<(std::ostream& os, const BaseException& e);

/// Logs "Throwing exception: " with the full text at WARN under MAIN, as raiseBaseException does
/// before it throws: for an exception of a derived class, which is thrown as its own type.
void logRaising(const BaseException& e);

/// Logs "Throwing exception: " with the full text at WARN under MAIN, then throws.
[[noreturn]] void raiseBaseException(const BaseException& e);
[[noreturn]] void raiseBaseException(const char* file, int line, const std::string& message);

}  // namespace zuz

/// Composes a message in a string stream, ends it with a line end and raises it
/// under the framework's convention.
#define ZUZ_RAISE(streamed)                                                        \
    do {                                                                           \
        std::ostringstream zuzRaiseText_;                                          \
        zuzRaiseText_ << streamed << '\n';                                         \
        ::zuz::raiseBaseException(__FILE__, __LINE__, zuzRaiseText_.str());        \
    } while (false)

#pragma once

#include <string>

namespace sql {

/// Where result codes and problem texts of statements and clients go.
class ISqlProblemReceiver {
public:
    virtual ~ISqlProblemReceiver() = default;
    /// Reports a code that is a problem; returns the code unchanged.
    virtual int checkResult(int resultCode) = 0;
    virtual void reportProblem(const std::string& problem) = 0;
};

/// Swallows every problem.
class SqlNoProblemReceiver final : public ISqlProblemReceiver {
public:
    int checkResult(int resultCode) override { return resultCode; }
    void reportProblem(const std::string&) override {}
};

}  // namespace sql

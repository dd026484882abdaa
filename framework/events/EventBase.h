#pragma once

#include <string>
#include <utility>

namespace evnt {

/// Base of every typed event. The name is for log lines only; delivery goes by
/// the event id of the class.
class EventBase {
public:
    explicit EventBase(std::string name) : mName(std::move(name)) {}
    virtual ~EventBase() = default;
    EventBase(const EventBase&) = default;
    EventBase& operator=(const EventBase&) = default;

    const std::string& getName() const { return mName; }

private:
    std::string mName;
};

}  // namespace evnt

#pragma once

#include <stdexcept>
#include <string>

namespace nav {

/// Every problem of the navigation data; callers catch this family.
class AiracDataManagerError : public std::runtime_error {
public:
    explicit AiracDataManagerError(const std::string& message) : std::runtime_error(message) {}
};

class AirportError : public AiracDataManagerError {
public:
    using AiracDataManagerError::AiracDataManagerError;
};

class WaypointError : public AiracDataManagerError {
public:
    using AiracDataManagerError::AiracDataManagerError;
};

class NavaidError : public AiracDataManagerError {
public:
    using AiracDataManagerError::AiracDataManagerError;
};

class WayError : public AiracDataManagerError {
public:
    using AiracDataManagerError::AiracDataManagerError;
};

class SystemConstraintsError : public AiracDataManagerError {
public:
    using AiracDataManagerError::AiracDataManagerError;
};

class DatabaseUtilityError : public AiracDataManagerError {
public:
    using AiracDataManagerError::AiracDataManagerError;
};

class DatabaseFileKeeperError : public AiracDataManagerError {
public:
    using AiracDataManagerError::AiracDataManagerError;
};

}  // namespace nav

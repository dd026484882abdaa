#pragma once

#include "navdata/airac/DatabasePlaceRefusal.h"

#include <stdexcept>
#include <string>
#include <utility>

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

/// A download that inflated could not be written where it goes: its place failed, not the data. Whoever can mend
/// the place is told which one and why; the data itself would pass.
class DownloadPlaceError : public DatabaseFileKeeperError {
public:
    explicit DownloadPlaceError(DatabasePlaceRefusal refusal)
        : DatabaseFileKeeperError(refusal.describe()), mRefusal(std::move(refusal)) {}

    const DatabasePlaceRefusal& refusal() const { return mRefusal; }

private:
    DatabasePlaceRefusal mRefusal;
};

}  // namespace nav

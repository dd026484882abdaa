#pragma once

#include "navdata/airac/DatabasePlaceRefusal.h"

#include <cstdint>
#include <optional>
#include <string>

// What the crew reads of the navigation data's files and downloads. Paths are given whole, on lines of their own:
// whoever mends a place needs all of it, and the pop-up wraps what is too long for the screen.

/// The title of every notice that a new navigation database cannot be put in place.
extern const char* const kNavigationUnreplaceableTitle;
/// The title of the notice of a navigation database on its way.
extern const char* const kNavigationComingTitle;

/// The body of the notice that a new navigation database cannot be put in place: the file that refused it, why,
/// and what whoever can mend that place is to do there. Without a refusal (a stand-in that tells none), the
/// database's path alone, with no advice: a guess could have the database in use removed.
std::string navigationRefusalText(const std::optional<nav::DatabasePlaceRefusal>& refusal,
                                  const std::string& databasePath);

/// The body of the notice of a navigation database on its way, asked for at the given time (UTC seconds).
std::string navigationComingText(std::int64_t askedAt);

#pragma once

#include <string>
#include <vector>

class RelatedAirportsObserver;

/// The model of the favourite and related airports, as the map uses it.
class IAirportLists {
public:
    virtual ~IAirportLists() = default;
    /// Not owned; the observer removes itself before it is gone.
    virtual void addObserver(RelatedAirportsObserver* observer) = 0;
    virtual void removeObserver(RelatedAirportsObserver* observer) = 0;
    /// A copy of the favourite airport codes.
    virtual std::vector<std::string> getFavoriteAirports() = 0;
};

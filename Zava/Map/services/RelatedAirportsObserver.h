#pragma once

#include <string>

/// Learns of changes to the favourite and related airports. The model calls it
/// on the GUI thread from its per-frame update.
class RelatedAirportsObserver {
public:
    virtual ~RelatedAirportsObserver() = default;
    virtual void favoriteAirportAdded(const std::string& code) { static_cast<void>(code); }
    virtual void favoriteAirportRemoved(const std::string& code) { static_cast<void>(code); }
    /// The airport's data is to be read again.
    virtual void favoriteAirportRefreshed(const std::string& code) { static_cast<void>(code); }
    /// current: the airport is now the related one (false: it stopped being it).
    virtual void relatedAirportChanged(const std::string& code, bool current) {
        static_cast<void>(code);
        static_cast<void>(current);
    }
};

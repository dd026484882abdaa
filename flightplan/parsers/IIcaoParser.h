#pragma once

#include "flightplan/parsers/IFplParser.h"

namespace nav {
class IAiracDataManager;
}

namespace zuz::fplparser {

/// The ICAO-specific side of the ICAO parser: message fragments, errors and route texts.
class IIcaoParser : public virtual IFplParser {
public:
    virtual void setAiracDataManager(nav::IAiracDataManager* manager) = 0;
    virtual void clearAiracDataManager() = 0;
    /// Each returns -1 on success, else the position where the parse stopped.
    virtual int ParseICAOFlightPlanDepartureArpt(const std::string& text, TFlightPlanElements& record) = 0;
    virtual int ParseICAOFlightPlanRoute(const std::string& text, TFlightPlanElements& record) = 0;
    virtual int ParseICAOFlightPlanDestinationArpt(const std::string& text, TFlightPlanElements& record) = 0;
    /// -1 after a success.
    virtual int getLastErrorPosition() = 0;
    virtual int getLastErrorCode() = 0;
    /// Makes the record's route text a parsable ICAO route item.
    virtual void CreateRouteDescription(TFlightPlanElements& record) = 0;
};

}  // namespace zuz::fplparser

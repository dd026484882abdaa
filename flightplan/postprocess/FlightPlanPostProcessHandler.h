#pragma once

struct TFlightPlanElements;

namespace nav {
class IAiracDataManager;
}
namespace zuz {
class IFeatureQueries;
}
namespace zuz::fplparser {
class IIcaoParser;
}

/// Decides whether a freshly parsed plan is usable and completes a usable one from the
/// navigation data: endpoint elevations, altitudes, remaining distances, airways and route text.
class FlightPlanPostProcessHandler {
public:
    FlightPlanPostProcessHandler(nav::IAiracDataManager* airacDataManager, zuz::fplparser::IIcaoParser* icaoParser,
                                 bool skipMandatoryCheck)
        : mAiracDataManager(airacDataManager), mIcaoParser(icaoParser), mSkipMandatoryCheck(skipMandatoryCheck) {}

    /// The source of the application mode ("dispatch.mode"); without one the mode is neither
    /// pilot nor dispatcher.
    void setCustomizationManager(zuz::IFeatureQueries* manager) { mCustomizationManager = manager; }

    void postProcessing(TFlightPlanElements& plan) const;

private:
    bool isPilotMode() const;
    bool isDispatcherMode() const;
    void verifyMandatoryElements(TFlightPlanElements& plan) const;
    void interpolateElevations(TFlightPlanElements& plan) const;
    void setEndpointIdentifiers(TFlightPlanElements& plan) const;
    void fillWaypointAirways(TFlightPlanElements& plan) const;

    nav::IAiracDataManager* mAiracDataManager;
    zuz::fplparser::IIcaoParser* mIcaoParser;
    bool mSkipMandatoryCheck;
    zuz::IFeatureQueries* mCustomizationManager = nullptr;
};

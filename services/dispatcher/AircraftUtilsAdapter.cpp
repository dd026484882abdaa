/*
 * Supplies a factory that makes a new adapter per call.
 */
#include "services/dispatcher/AircraftUtilsAdapter.h"

AircraftUtilsFactory defaultAircraftUtilsFactory() {
    return [] { return std::make_unique<AircraftUtilsAdapter>(); };
}

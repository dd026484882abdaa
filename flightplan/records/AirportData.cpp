/*
 * Defines the shared noAirport, which is unequal to a default-constructed AirportData.
 */
#include "flightplan/records/AirportData.h"

const AirportData noAirport(0, "N/A", "N/A", "N/A", "N/A", "");

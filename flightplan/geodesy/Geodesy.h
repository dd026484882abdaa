#pragma once

#include "flightplan/geodesy/Angles.h"
#include "flightplan/geodesy/LatLon.h"

#include <string>
#include <vector>

// Stateless geometry of the earth. Angles in degrees unless the name ends in Rad.

double initialBearingDeg(const LatLon& from, const LatLon& to);
double initialBearingDeg(double lat1, double lon1, double lat2, double lon2);
double centralAngleRad(const LatLon& a, const LatLon& b);
/// Ellipsoid (WGS 84) distance, or the mean sphere when onSphere is set.
double distanceKm(const LatLon& a, const LatLon& b, bool onSphere);
double haversineKm(const LatLon& a, const LatLon& b);
double haversineKm(double lat1, double lon1, double lat2, double lon2);
double haversineNm(const LatLon& a, const LatLon& b);
double planarDistanceDeg(const LatLon& a, const LatLon& b);
/// latitude member: km per degree of latitude; longitude member: km per degree of longitude.
LatLon degreeLengthsKm(double cosLat);

void destinationFromAngle(double lat, double lon, double bearingDeg, double angleRad, double& outLat, double& outLon);
void destinationPoint(const LatLon& start, double bearingDeg, double km, LatLon& out);
void destinationPointNm(const LatLon& start, double bearingDeg, double nm, LatLon& out);
void destinationPointNm(double lat, double lon, double bearingDeg, double nm, double& outLat, double& outLon);

/// Normalised blend of the two unit vectors: t = 0 gives a, t = 1 gives b.
LatLon interpolatePosition(const LatLon& a, const LatLon& b, double t);

/// Positions from the first point to the second along the great circle, at most
/// stepNm apart, both ends included (at least two positions).
std::vector<LatLon> greatCirclePoints(double lat1, double lon1, double lat2, double lon2, double stepNm);

/// Converts between "km", "NM", "m", "ft", "FL" or between "lb", "kg", "t"; NaN otherwise.
double convertUnit(double value, const std::string& from, const std::string& to);

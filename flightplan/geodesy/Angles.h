#pragma once

// Wrapping and differences of single angles, free of positions, so that the
// position class and the geometry over positions can both build on them.
// Degrees unless the name ends in Rad.

double wrapLongitude(double lon);
double limitLongitude(double lon);
double clampLatitude(double lat);
double longitudeDifference(double a, double b);
double alignLongitude(double a, double b);
double longitudeSpanEast(double a, double b);
double midLongitudeEast(double a, double b);
double angleDifferenceRad(double a, double b);
double wrapAngleRad(double x);

#pragma once

// Constants shared by every geodesy computation; their exact stored values
// are part of the results other components compare against.
namespace geo {

inline constexpr double kDegToRad = 0.017453292519943295;
inline constexpr double kRadToDeg = 57.29577951308232;
inline constexpr double kPi = 3.141592653589793;
inline constexpr double kFullTurn = 6.283185307179586;

inline constexpr double kWgs84SemiMajorM = 6378137.0;
inline constexpr double kWgs84Flattening = 0.0033528106647474805;
inline constexpr double kWgs84OneMinusF = 0.996647189335253;
inline constexpr double kSemiMinorNm = 3432.371659959601;
inline constexpr double kSemiMinorTimesFNm = 11.508092306887914;
inline constexpr double kHalfSemiMinorTimesFNm = 5.754046153443957;

inline constexpr double kMeanRadiusM = 6371008.7714;
inline constexpr double kMeanRadiusKm = 6371.0;
inline constexpr double kMeanRadiusNm = 3440.08616;

inline constexpr double kNearToleranceDeg = 0.0001;

/// Knots in one metre per second (3600 / 1852, to the precision the readers have always used).
inline constexpr double kKnotsPerMetrePerSecond = 1.943844;

/// e squared of WGS 84, derived from the flattening.
double wgs84EccentricitySquared();

}  // namespace geo

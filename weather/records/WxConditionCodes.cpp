/*
 * Fills both code tables; look words up with find, as operator[] would add unknown ones with code
 * 0.
 */
#include "weather/records/WxConditionCodes.h"

WxConditionCodes::WxConditionCodes()
    : cloudCoverCodes{{"Clear", 0},  {"Ceiling and Visibility OK", 0},
                      {"Few", 1},    {"Scattered", 2},
                      {"Broken", 3}, {"Overcast", 4},
                      {"", 5}},
      flightCategoryCodes{{"VMC", 0}, {"IMC", 1}, {"LIMC", 2}, {"", 3}} {}

/*
 * Builds two lists of cruise levels for a flight plan, one from the table rows that fit each
 * point's course and one from all rows of its cruising table. Named points are matched to airway
 * legs, gaps in the leg data are filled from neighbouring points, and the level bands found are
 * expanded into sorted levels with limits. Top of climb and top of descent are kept out of the
 * look-ups and put back afterwards with a neighbour's levels. Both lists must keep one entry per
 * point in plan order, because the last step pairs them by index.
 */
#include "navdata/airac/SystemConstraints.h"

#include "framework/logger/LogModules.h"
#include "framework/logger/Logger.h"
#include "navdata/airac/AiracDataManagerError.h"
#include "navdata/airac/CruiseLevelRules.h"
#include "navdata/sql/ISqlClient.h"
#include "navdata/sql/ISqlServer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <iterator>
#include <numbers>
#include <set>

namespace nav {

namespace {

using zuz::modules::ARDM;

// The word NULL counts as missing because it can stand in the data as text; getAirwaysInfo also
// writes it to cancel altitudes that conflict.
bool isEmptyOrNull(const std::string& text) {
    return text.empty() || text == "NULL";
}

// Both the rows read and the points looked up must build their key here, or they would not match:
// airway "A1" and fix "ABC" give "A1_ABC".
std::string legKey(const std::string& route, const std::string& fix) {
    return route + "_" + fix;
}

}  // namespace

// What one airway leg row says about a fix. Altitudes stay text, since they may hold words instead
// of numbers.
struct SystemConstraints::AirwayLegConstraint {
    std::string routeIdent;
    std::string fixIdent;
    std::string cruiseTableIdent;
    double magneticVariation = 0.0;
    std::string minAltitude;
    std::string maxAltitude;
};

// A waypoint while it is being worked on. The index is its place in the full plan, needed to put
// the special points back; the label is set for those alone. legFound tells a variation of 0 that
// was read from a leg apart from one that was never filled in.
struct SystemConstraints::ConstraintPoint {
    int index = 0;
    std::string label;
    std::string fix;
    std::string airway;
    std::string cruiseTableIdent;
    double course = 0.0;
    LatLon position;
    double altitude = 0.0;
    double magneticVariation = 0.0;
    bool legFound = false;
    std::string minAltitude;
    std::string maxAltitude;
};

// The bands gathered for one point, with its altitude in feet; the limits are still text and are
// converted in buildLevelInfo.
struct SystemConstraints::PointLevelBands {
    std::string minAltitude;
    std::string maxAltitude;
    float altitude = 0.0F;
    std::vector<LevelBand> bands;
};

SystemConstraints::SystemConstraints(sql::ISqlServer& masterDb)
    : mServer(masterDb), mCallbacks(std::make_unique<SystemConstraintsClbk>()) {
    mClient = mServer.registerClient("SystemConstraintsClientClbk", *mCallbacks, true);
}

SystemConstraints::~SystemConstraints() {
    // Done here because the callbacks, which the client was given by reference, are destroyed
    // after this body.
    mServer.releaseClient(mClient);
}

void SystemConstraints::setConstraintParameters(int first, int levelCeiling) {
    mFirstParameter = first;
    mLevelCeiling = levelCeiling;
}

// On a false result, out is left as it was.
bool SystemConstraints::applySystemConstraints(const std::vector<ConstraintWaypoint>& waypoints,
                                               CruiseLevelLists& out) {
    std::vector<ConstraintPoint> normal;
    std::vector<ConstraintPoint> special;
    for (std::size_t i = 0; i < waypoints.size(); ++i) {
        const ConstraintWaypoint& waypoint = waypoints[i];
        ConstraintPoint point;
        point.index = static_cast<int>(i);
        point.fix = waypoint.name;
        point.airway = waypoint.airway;
        point.position = waypoint.position;
        point.altitude = waypoint.altitude;
        if (waypoint.name == "TOC" || waypoint.name == "T_O_C") {
            point.label = "TOC";
            special.push_back(std::move(point));
        } else if (waypoint.name == "TOD" || waypoint.name.empty()) {
            // A waypoint without a name is handled as top of descent too.
            point.label = "TOD";
            special.push_back(std::move(point));
        } else {
            normal.push_back(std::move(point));
        }
    }
    // Without an ordinary point there is no airway to ask about and no neighbour to copy from.
    if (normal.empty()) {
        return false;
    }
    const LegMap legs = getAirwaysInfo(normal);
    if (!waypointsPostProcess(normal, legs)) {
        ZUZ_LOG(zuz::LOG_ERROR, ARDM, "System constraints - waypointsPostProcess error!");
        return false;
    }
    std::vector<PointLevelBands> courseBands;
    std::vector<PointLevelBands> allBands;
    evaluateCruiseTables(normal, courseBands, allBands);
    std::vector<CruiseLevelInfo> course = buildLevelInfo(courseBands);
    std::vector<CruiseLevelInfo> all = buildLevelInfo(allBands);

    // Top of climb takes the levels of the point after it, top of descent those of the point
    // before it; a neighbour that does not exist gives an empty entry.
    for (const ConstraintPoint& point : special) {
        // Special points come in rising index, so each insertion makes the list match the plan up
        // to that place. For A, TOC, B, TOD, C the list starts as a, b, c; TOC at 1 copies b and
        // gives a, b, b, c; TOD at 3 copies the entry at 2 and gives a, b, b, b, c. The entry is
        // copied first because the insertion may move the list's storage.
        for (std::vector<CruiseLevelInfo>* list : {&course, &all}) {
            const std::size_t at = std::min(static_cast<std::size_t>(point.index), list->size());
            CruiseLevelInfo copy;
            if (point.label == "TOC" && at < list->size()) {
                copy = (*list)[at];
            } else if (point.label == "TOD" && at > 0) {
                copy = (*list)[at - 1];
            }
            list->insert(list->begin() + static_cast<std::ptrdiff_t>(at), std::move(copy));
        }
    }
    // Combining waits until the special points are in both lists, so they get the same treatment
    // as the rest.
    out = combineLevelInfo(std::move(course), std::move(all));
    return true;
}

// Reads the legs for each distinct pair of airway and fix. Pairs without a row are simply absent
// from the map, which later leaves legFound false.
SystemConstraints::LegMap SystemConstraints::getAirwaysInfo(const std::vector<ConstraintPoint>& points) {
    LegMap legs;
    // A plan that passes the same fix of an airway twice asks once: asking again would find
    // the same rows and wrongly take them for conflicting duplicates.
    std::set<std::string> asked;
    for (const ConstraintPoint& point : points) {
        if (!asked.insert(legKey(point.airway, point.fix)).second) {
            continue;
        }
        auto st = mClient->getStatement(SystemConstraintsClbk::AirwayLeg);
        if (!st) {
            throw SystemConstraintsError("Statement of airway leg constraints is not available");
        }
        st->bindText("$route_ident", point.airway);
        st->bindText("$fix_ident", point.fix);
        while (st->next()) {
            AirwayLegConstraint leg;
            leg.routeIdent = st->getText(0);
            leg.fixIdent = st->getText(1);
            leg.cruiseTableIdent = st->getText(2);
            leg.minAltitude = st->getText(3);
            leg.maxAltitude = st->getText(4);
            leg.magneticVariation = static_cast<double>(st->getInt(5));
            // Built before the leg is moved into the map, which may empty its strings.
            const std::string key = legKey(leg.routeIdent, leg.fixIdent);
            auto found = legs.find(key);
            if (found == legs.end()) {
                legs.emplace(key, std::move(leg));
            } else {
                // Two legs disagree about the same fix: neither altitude can be trusted.
                leg.minAltitude = "NULL";
                leg.maxAltitude = "NULL";
                // The rows are not compared: a second one for the key is enough. Its cruise table
                // and variation replace the earlier ones, while the cancelled altitudes are later
                // filled from another point of the plan.
                found->second = std::move(leg);
            }
        }
    }
    return legs;
}

// Copies the leg data to the points, works out their courses, then closes the gaps. False means
// that some needed value occurs nowhere in the plan, so there is nothing to fill from.
bool SystemConstraints::waypointsPostProcess(std::vector<ConstraintPoint>& points, const LegMap& legs) {
    for (std::size_t i = 0; i < points.size(); ++i) {
        ConstraintPoint& point = points[i];
        const auto found = legs.find(legKey(point.airway, point.fix));
        if (found != legs.end()) {
            point.cruiseTableIdent = found->second.cruiseTableIdent;
            point.magneticVariation = found->second.magneticVariation;
            point.minAltitude = found->second.minAltitude;
            point.maxAltitude = found->second.maxAltitude;
            point.legFound = true;
        }
    }
    for (std::size_t i = 0; i < points.size(); ++i) {
        if (i + 1 == points.size()) {
            // The last point has no next one to head for, so it keeps the course by which it is
            // reached; a lone point gets 0.
            points[i].course = i > 0 ? points[i - 1].course : 0.0;
            continue;
        }
        double degrees = LatLon::initialBearingRad(points[i].position, points[i + 1].position) * 180.0 / std::numbers::pi;
        if (std::isnan(degrees)) {
            degrees = 0.0;
        }
        // Brings a negative bearing into the range of the table's courses: -90 becomes 270.
        points[i].course = degrees < 0.0 ? degrees + 360.0 : degrees;
    }

    const auto anyHas = [&points](auto predicate) { return std::any_of(points.begin(), points.end(), predicate); };
    // These checks also guard the searches below: firstWith and the search for a found leg
    // dereference their result without testing for the end.
    if (!anyHas([](const ConstraintPoint& p) { return !isEmptyOrNull(p.cruiseTableIdent); }) ||
        !anyHas([](const ConstraintPoint& p) { return p.legFound; }) ||
        !anyHas([](const ConstraintPoint& p) { return !isEmptyOrNull(p.minAltitude); }) ||
        !anyHas([](const ConstraintPoint& p) { return !isEmptyOrNull(p.maxAltitude); })) {
        ZUZ_LOG(zuz::LOG_ERROR, ARDM, "WaypointsPostProcess - Missing information in wPtsPostProcess!");
        return false;
    }

    // The first point has none before it to inherit from, so it takes the nearest value further
    // on. With tables "", "", "AA" it gets "AA", and the loop below then hands that to the second.
    ConstraintPoint& first = points.front();
    const auto firstWith = [&points](auto member) -> const std::string& {
        return (*std::find_if(points.begin(), points.end(),
                              [member](const ConstraintPoint& p) { return !isEmptyOrNull(p.*member); })).*member;
    };
    if (isEmptyOrNull(first.cruiseTableIdent)) {
        first.cruiseTableIdent = firstWith(&ConstraintPoint::cruiseTableIdent);
    }
    if (isEmptyOrNull(first.minAltitude)) {
        first.minAltitude = firstWith(&ConstraintPoint::minAltitude);
    }
    if (isEmptyOrNull(first.maxAltitude)) {
        first.maxAltitude = firstWith(&ConstraintPoint::maxAltitude);
    }
    if (!first.legFound) {
        first.magneticVariation =
            std::find_if(points.begin(), points.end(), [](const ConstraintPoint& p) { return p.legFound; })
                ->magneticVariation;
    }
    // Must run forwards: the point before has had its own gaps filled by then, so one value can
    // carry over any number of points.
    for (std::size_t i = 1; i < points.size(); ++i) {
        ConstraintPoint& point = points[i];
        const ConstraintPoint& before = points[i - 1];
        if (isEmptyOrNull(point.cruiseTableIdent)) {
            point.cruiseTableIdent = before.cruiseTableIdent;
        }
        if (!point.legFound) {
            point.magneticVariation = before.magneticVariation;
        }
        // The text NESTB is replaced like a missing minimum, though it passes isEmptyOrNull.
        if (isEmptyOrNull(point.minAltitude) || point.minAltitude == "NESTB") {
            point.minAltitude = before.minAltitude;
        }
        if (isEmptyOrNull(point.maxAltitude)) {
            point.maxAltitude = before.maxAltitude;
        }
    }
    return true;
}

void SystemConstraints::evaluateCruiseTables(const std::vector<ConstraintPoint>& points,
                                             std::vector<PointLevelBands>& courseBands,
                                             std::vector<PointLevelBands>& allBands) {
    // These numbers follow the column order of the CruiseTable statement in SystemConstraintsClbk:
    // four triples of from, separation and to, then course from, course to and the mag/true mark.
    // Change both together.
    static const std::array<std::array<int, 3>, 4> kGroups = {{{0, 1, 2}, {3, 4, 5}, {6, 7, 8}, {9, 10, 11}}};
    constexpr int kCourseFrom = 12;
    constexpr int kCourseTo = 13;
    constexpr int kMagTrue = 14;

    for (const ConstraintPoint& point : points) {
        PointLevelBands course;
        course.minAltitude = point.minAltitude;
        course.maxAltitude = point.maxAltitude;
        // Waypoint altitudes come in hundreds of feet: 350 becomes 35000, comparable with the
        // expanded levels.
        course.altitude = static_cast<float>(point.altitude) * 100.0F;
        PointLevelBands all = course;
        {
            auto st = mClient->getStatement(SystemConstraintsClbk::CruiseTable);
            if (!st) {
                throw SystemConstraintsError("Statement of cruising tables is not available");
            }
            st->bindText("$cruise_table_ident", point.cruiseTableIdent);
            while (st->next()) {
                int heading = 0;
                if (st->getText(kMagTrue) == "M") {
                    // The cast drops the fraction, so 179.9 is looked up as 179 and does not fall
                    // between rows that end at 179 and start at 180. A course of 358 with a
                    // variation of 5 gives 363 and wraps to 3.
                    heading = static_cast<int>(point.course + point.magneticVariation);
                    if (heading > 360) {
                        heading -= 360;
                    } else if (heading < 0) {
                        heading += 360;
                    }
                } else {
                    heading = static_cast<int>(point.course);
                }
                const int from = st->getInt(kCourseFrom);
                const int to = st->getInt(kCourseTo);
                // The second test serves rows whose range runs past 360: with 270 to 449, a
                // heading of 20 fits as 380.
                const bool applies = (from <= heading && heading <= to) || (from <= heading + 360 && heading + 360 <= to);
                for (const auto& group : kGroups) {
                    LevelBand band{st->getText(group[0]), st->getText(group[1]), st->getText(group[2])};
                    // The first unused group ends the row, so later groups are not read.
                    if (band.from == "NULL") {
                        break;
                    }
                    // Copied here before the move below. Every course band thus goes into the full
                    // list as well, which combineLevelInfo builds on.
                    if (applies) {
                        course.bands.push_back(band);
                    }
                    all.bands.push_back(std::move(band));
                }
            }
        }
        courseBands.push_back(std::move(course));
        allBands.push_back(std::move(all));
    }
}

std::vector<CruiseLevelInfo> SystemConstraints::buildLevelInfo(const std::vector<PointLevelBands>& points) const {
    // Read once, so that all points share one ceiling even if it is set from another thread
    // meanwhile.
    const int ceiling = mLevelCeiling.load();
    std::vector<CruiseLevelInfo> result;
    result.reserve(points.size());
    for (const PointLevelBands& point : points) {
        CruiseLevelInfo info;
        info.altitude = point.altitude;
        // A point without bands still gets an entry, or the later ones would shift against the
        // plan.
        if (point.bands.empty()) {
            result.push_back(std::move(info));
            continue;
        }
        const int lower = altitudeTextToFeet(point.minAltitude, 0);
        const int upper = altitudeTextToFeet(point.maxAltitude, ceiling);
        for (const LevelBand& band : point.bands) {
            expandLevelRange(band, upper, ceiling, info.levels);
        }
        // Overlapping bands can give a level twice. unique drops equal neighbours alone, so the
        // sort must come first; set_difference in combineLevelInfo needs the order too.
        std::sort(info.levels.begin(), info.levels.end());
        info.levels.erase(std::unique(info.levels.begin(), info.levels.end()), info.levels.end());
        roundLevelsToThousands(info.levels);
        // The limits are widened to take in the planned altitude, but the upper one stops at the
        // ceiling. With limits 5000 and 24000, altitude 35000 and ceiling 41000, the result is
        // 5000 to 35000.
        info.lowerLimit = static_cast<int>(std::min(static_cast<float>(lower), point.altitude));
        info.upperLimit = static_cast<int>(
            std::min(std::max(static_cast<float>(upper), point.altitude), static_cast<float>(ceiling)));
        // Tested after rounding, on the levels as they will be offered. Whole feet of this size
        // are exact in a float, so comparing with == works.
        info.altitudeNotListed = std::none_of(info.levels.begin(), info.levels.end(), [&point](int level) {
            return static_cast<float>(level) == point.altitude;
        });
        result.push_back(std::move(info));
    }
    return result;
}

CruiseLevelLists SystemConstraints::combineLevelInfo(std::vector<CruiseLevelInfo> course,
                                                     std::vector<CruiseLevelInfo> all) {
    // Entries are paired by index, so lists of different length give an empty result.
    if (course.size() != all.size()) {
        return {};
    }
    for (std::size_t i = 0; i < course.size(); ++i) {
        CruiseLevelInfo& entry = course[i];
        const double altitude = entry.altitude;
        // A planned level off the table for its course gets the table's other levels offered.
        if (entry.altitudeNotListed && std::floor(altitude) == altitude && std::fmod(altitude, 10.0) == 0.0) {
            std::vector<int> others;
            std::set_difference(all[i].levels.begin(), all[i].levels.end(), entry.levels.begin(), entry.levels.end(),
                                std::back_inserter(others));
            entry.levels = std::move(others);
        }
    }
    return {std::move(course), std::move(all)};
}

}  // namespace nav

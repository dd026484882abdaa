/*
 * Turns the text of a route item into waypoints by walking it element by element. An opening speed
 * and level group sets the level in force; each later element is taken as a point, an airway, a
 * word or a procedure, depending on what stood before it. Points are looked up in the navigation
 * data or read as coordinates and are appended first; an airway waiting between two points is then
 * replaced by its fixes. The level in force, the waypoint list and the airways kept for the parse
 * are shared by these steps, so their order matters.
 */
#include "flightplan/parsers/IcaoRouteReader.h"

#include "flightplan/geodesy/Geodesy.h"
#include "flightplan/parsers/IcaoCoordinates.h"
#include "flightplan/parsers/IcaoFplException.h"
#include "flightplan/parsers/IcaoText.h"
#include "flightplan/parsers/PlanLimits.h"
#include "flightplan/records/TFlightPlanElements.h"
#include "navdata/airac/IAiracDataManager.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <iterator>
#include <stdexcept>
#include <string_view>
#include <utility>

namespace zuz::fplparser {

namespace {

using namespace icaotext;

IcaoFplException failure(int code, std::size_t position) {
    return IcaoFplException(code, static_cast<std::uint32_t>(position));
}

// How many digits must follow a level letter: "F350" and "A045" have three, "S1130" and "M0840"
// have four. Zero means that the letter opens no level, and callers test for it before they read
// any digits.
int levelDigits(char letter) {
    switch (letter) {
        case 'F':
        case 'A':
            return 3;
        case 'S':
        case 'M':
            return 4;
        default:
            return 0;
    }
}

// Codes 1 and 3 are the metric levels, which readGroup converts for the level in force. An unknown
// letter also gives 0, the code of 'F', so levelDigits has to accept the letter first.
int levelUnit(char letter) {
    switch (letter) {
        case 'S':
            return 1;
        case 'A':
            return 2;
        case 'M':
            return 3;
        default:
            return 0;
    }
}

/// The leading decimal number of the characters; a text without one is a broken number.
double leadingNumber(const std::string& text, std::size_t from, std::size_t count) {
    double value = 0.0;
    std::size_t i = from;
    // The scan ends at the first character that is no digit. There is no check against the text's
    // length here: callers make sure that from + count stays within it.
    for (; i < from + count && isDigit(text[i]); ++i) {
        value = value * 10.0 + (text[i] - '0');
    }
    if (i == from) {
        throw std::invalid_argument("level is not a number: " + text.substr(from, count));
    }
    return value;
}

bool inRange(char c, char low, char high) {
    return c >= low && c <= high;
}

/// Closer than this, two points of one name are the same place.
constexpr double kSamePlaceKm = 1.0;

/// The point part of an element: without a leading "C/" and without what follows a "/".
std::string pointPart(std::string text) {
    // The prefix has to go first, or the search for the slash would stop at the one in "C/".
    // Example: "C/48N050W/M082F290F350" becomes "48N050W".
    if (text.rfind("C/", 0) == 0) {
        text.erase(0, 2);
    }
    return text.substr(0, text.find('/'));
}

}  // namespace

// All four arguments are kept as references, so they must outlive the reader. The level read last
// stays visible to the caller through currentLevel, and points are added behind the waypoints that
// the record already holds.
IcaoRouteReader::IcaoRouteReader(const std::string& text, TFlightPlanElements& record, double& currentLevel,
                                 nav::IAiracDataManager& navigation)
    : mText(text), mRecord(record), mCurrentLevel(currentLevel), mNavigation(navigation) {}

IcaoRouteReader::Element IcaoRouteReader::elementAt(std::size_t pos) const {
    return Element{pos, tokenEnd(mText, pos)};
}

std::string IcaoRouteReader::textOf(const Element& element) const {
    return mText.substr(element.begin, element.end - element.begin);
}

std::size_t IcaoRouteReader::read(std::size_t start) {
    const std::size_t length = mText.size();
    if (start > length) {
        throw failure(kIcaoMissingDash, start);
    }
    std::size_t pos = start;
    // Where reading goes on as after a point: an opening point with its group is followed by a
    // route word or an airway like any other point.
    std::optional<std::size_t> resumeAfterPoint;
    // Remembered for the error code alone: once a group has been read, a first element that cannot
    // be read is reported as a bad route element and no longer as a bad speed and level.
    bool groupRead = false;
    const Element opening = elementAt(start);
    if (const auto group = readGroup(start, opening.end)) {
        readOpeningGroup(*group);
        groupRead = true;
        pos = group->end;
    } else {
        const std::string first = textOf(opening);
        // The route does not open with a bare group, so a point with the group attached is tried,
        // as in "LNZ/N0450F350". The point is resolved before the group is read and therefore
        // keeps the level that was in force until then.
        const std::size_t slash = first.find('/');
        if (slash != std::string::npos && slash + 1 < first.size()) {
            bool placed = false;
            if (const auto waypoint = resolvePoint(first.substr(0, slash), start)) {
                appendPoint(*waypoint, start);
                mPointRead = true;
                placed = true;
            }
            const std::size_t groupStart = start + slash + 1;
            if (const auto openingGroup = readGroup(groupStart, opening.end)) {
                readOpeningGroup(*openingGroup);
                groupRead = true;
                pos = openingGroup->end;
                if (placed) {
                    resumeAfterPoint = pos;
                }
            } else {
                pos = groupStart;
            }
        }
    }

    std::size_t current = skipSpace(mText, resumeAfterPoint.value_or(pos));
    // The closing search for the dash starts here, so this has to follow each element that is
    // consumed. It starts at the opening group's end when a point came with it, which covers a
    // route that holds nothing more.
    std::size_t lastEnd = resumeAfterPoint.value_or(current);
    if (current >= length) {
        return length;
    }
    const std::size_t firstElement = current;
    {
        std::vector<std::string> procedure;
        mNavigation.findDepartureProcedure(textOf(elementAt(current)), procedure);
    }

    // Whether the element before the current one was a point (not a route word, an airway or
    // a procedure): only then may an airway, a track word or an arrival procedure follow.
    bool afterPoint = resumeAfterPoint.has_value();
    bool departureProcedurePassed = false;
    while (current < length && mText[current] != '-') {
        const Element element = elementAt(current);
        const std::size_t following = skipSpace(mText, element.end);
        // An element counts as last when only the end of the text or the closing dash follows. An
        // arrival procedure is accepted in that place alone, and a final point needs no airway
        // before it.
        const bool last = following >= length || mText[following] == '-';
        lastEnd = element.end;
        if (isTruncation(element)) {
            // What follows the truncation indicator is not part of the route.
            break;
        }
        // Rule words are accepted anywhere, track and stay words only after a point. Either kind
        // drops an airway that opened the route, so in "L610 DCT LNZ" the point is reached
        // directly and no fixes of L610 are inserted.
        if (isRuleWord(element) || (afterPoint && isRouteWord(element))) {
            mOpeningAirway = nullptr;
            afterPoint = false;
            current = following;
            continue;
        }
        if (afterPoint) {
            // After a point the airway reading is tried before the point reading, so a name that
            // is both counts as an airway here. The previous point must be one of the airway's
            // fixes, compared by identifier; otherwise the route is refused at the airway and not
            // at the point behind it.
            if (const Legs* legs = airwayLegs(element)) {
                const std::string& previous = mRecord.waypoints.back().identifier;
                const bool joins = std::any_of(legs->begin(), legs->end(), [&previous](const nav::AirwayLeg& leg) {
                    return leg.fixIdent == previous;
                });
                if (!joins) {
                    throw failure(kIcaoAirway, element.begin);
                }
                // The airway cannot be expanded until its far end is known, so it waits for the
                // next point. Clearing afterPoint keeps a second airway from being taken directly
                // behind it.
                mPendingAirway = legs;
                afterPoint = false;
                current = following;
                continue;
            }
            // Two points side by side are allowed only when both are given by coordinates; a
            // last element may be a point that ends the route.
            if (!last && !isCoordinatePair(element)) {
                throw failure(kIcaoAirway, element.begin);
            }
        }
        // The point is already in the waypoint list when this returns. Both expansions below
        // depend on that: they take the last waypoint as the airway's end and the one before it as
        // its start.
        if (const auto next = readPointElement(element)) {
            if (mOpeningAirway != nullptr) {
                // An airway that cannot be joined is passed over: the point follows the departure.
                joinOpeningAirway(*std::exchange(mOpeningAirway, nullptr), element.begin);
            } else if (mPendingAirway != nullptr && !expandPendingAirway(element.begin)) {
                throw failure(kIcaoAirway, element.begin);
            }
            mPointRead = true;
            afterPoint = true;
            // Reading goes on where the group ended, which may lie before the end of the element.
            // In "LNZ/N0450F350IFR" the rest, "IFR", is read as the next element.
            lastEnd = *next;
            current = skipSpace(mText, *next);
            continue;
        }
        // No point: a departure procedure before the first point, or an arrival procedure
        // ending the route right after a point. Anything else is a mistyped element.
        const bool departure = !mPointRead && !departureProcedurePassed;
        const bool arrival = afterPoint && last;
        // An airway with nothing behind it has no point to lead to, so the last element is not
        // considered as an opening airway.
        if (departure && !last) {
            // A route may open with an airway that the departure aerodrome lies on or is joined to.
            if (const Legs* legs = airwayLegs(element)) {
                mOpeningAirway = legs;
                departureProcedurePassed = true;
                current = following;
                continue;
            }
        }
        if (!isProcedureDesignator(element) || !(departure || arrival)) {
            // Chooses the more helpful error: a route that starts with something like "X0420F350"
            // is told that its speed and level are wrong, not that an unknown point was found.
            if (element.begin == firstElement && !groupRead && looksLikeSpeedLevel(element)) {
                throw failure(kIcaoBadSpeedLevel, element.begin);
            }
            throw failure(kIcaoBadRouteElement, element.begin);
        }
        if (arrival) {
            std::vector<std::string> procedure;
            mNavigation.findArrivalProcedure(textOf(element), procedure);
        }
        departureProcedurePassed = true;
        afterPoint = false;
        current = following;
    }
    // The search starts behind the last element read. After a truncation indicator this also
    // passes over the text that was left unread.
    return nextDash(mText, lastEnd);
}

// Only the group that opens the route reaches the record's initial level; later groups change
// nothing but the level in force. The number is stored as written, with its unit code: "S1130" is
// kept as 1130 with unit 1, while the level in force becomes 370.
void IcaoRouteReader::readOpeningGroup(const Group& group) {
    // A VFR cruising level has no number; the plan keeps no initial level then.
    if (group.number) {
        mRecord.route.initialAltitude = *group.number;
        mRecord.route.initialAltitudeUnit = group.unit;
    }
}

std::optional<IcaoRouteReader::Group> IcaoRouteReader::readGroup(std::size_t pos, std::size_t limit) {
    if (pos >= limit) {
        return std::nullopt;
    }
    const char speed = mText[pos];
    // Length of the speed with its letter: "N0450" and "K0830" take five characters, "M082" four.
    // The test below asks for at least one more character, so that the level letter can be read
    // within the limit.
    const std::size_t speedLength = (speed == 'K' || speed == 'N') ? 5 : (speed == 'M' ? 4 : 0);
    if (speedLength == 0 || limit - pos <= speedLength) {
        return std::nullopt;
    }
    const std::size_t level = pos + speedLength;
    // The text may match beyond the limit, so the length is tested as well. This return comes
    // before mCurrentLevel is touched.
    if (holdsAt(mText, level, "VFR") && limit - level >= 3) {
        // Flown under visual rules: no level to keep, the level in force stays.
        return Group{level + 3, std::nullopt, 0};
    }
    const auto digits = static_cast<std::size_t>(levelDigits(mText[level]));
    // In "N0450F350" the level letter is at offset 5, three digits follow, and the group ends at
    // offset 9. A group that is too short is turned down before the level in force changes, so
    // callers need not restore it.
    if (digits == 0 || limit - (level + 1) < digits) {
        return std::nullopt;
    }
    const double number = leadingNumber(mText, level + 1, digits);
    const int unit = levelUnit(mText[level]);
    // Metric levels are tens of metres; the level in force is in hundreds of feet.
    mCurrentLevel = (unit == 0 || unit == 2) ? number : std::floor(number * 10.0 * 3.28084 / 100.0);
    return Group{level + 1 + digits, number, unit};
}

// Only the end of the second level is returned; its value is not kept, and the level in force
// stays at the first level of the cruise climb. "PLUS" stands in place of a number.
std::optional<std::size_t> IcaoRouteReader::readSecondLevel(std::size_t pos, std::size_t limit) {
    if (pos >= limit) {
        return std::nullopt;
    }
    if (holdsAt(mText, pos, "PLUS") && limit - pos >= 4) {
        return pos + 4;
    }
    if (holdsAt(mText, pos, "VFR")) {
        throw failure(kIcaoVfr, pos + 1);
    }
    const auto digits = static_cast<std::size_t>(levelDigits(mText[pos]));
    if (digits == 0 || limit - (pos + 1) < digits) {
        return std::nullopt;
    }
    // Called for its check alone: it throws when no digit follows the level letter.
    leadingNumber(mText, pos + 1, digits);
    return pos + 1 + digits;
}

// Handles three forms: "C/point/group" with a second level, "point/group", and a plain point. In
// each the point is resolved before its group is read, so it carries the level flown up to it, and
// the new level applies from the next point on. The waypoint is appended as the last step, so an
// element that turns out to be no point leaves the list untouched.
std::optional<std::size_t> IcaoRouteReader::readPointElement(const Element& element) {
    const std::string text = textOf(element);
    const bool cruiseClimb = text.rfind("C/", 0) == 0;
    // The search skips the slash of the "C/" prefix. In "C/48N050W/M082F290F350" it finds offset
    // 9, so the point is the seven characters from offset 2.
    const std::size_t slash = text.find('/', cruiseClimb ? 2 : 0);
    const double levelBefore = mCurrentLevel;

    if (cruiseClimb) {
        if (slash == std::string::npos) {
            return std::nullopt;
        }
        const auto waypoint = resolvePoint(text.substr(2, slash - 2), element.begin + 2);
        if (!waypoint) {
            return std::nullopt;
        }
        const std::size_t groupStart = element.begin + slash + 1;
        const auto group = readGroup(groupStart, element.end);
        if (!group) {
            throw failure(kIcaoBadRouteElement, groupStart);
        }
        if (!group->number) {
            // A cruise climb is flown under instrument rules.
            throw failure(kIcaoVfr, group->end - 2);
        }
        const auto end = readSecondLevel(group->end, element.end);
        if (!end) {
            // readGroup has already changed the level in force. As the element is not accepted as
            // a point, the old level is put back for whatever reading is tried next.
            mCurrentLevel = levelBefore;
            return std::nullopt;
        }
        appendPoint(*waypoint, element.begin);
        return element.end;
    }

    if (slash != std::string::npos && slash + 1 < text.size()) {
        const auto waypoint = resolvePoint(text.substr(0, slash), element.begin);
        if (!waypoint) {
            return std::nullopt;
        }
        const auto group = readGroup(element.begin + slash + 1, element.end);
        if (!group) {
            // Nothing to restore here: a group that was not recognised has left the level alone.
            return std::nullopt;
        }
        appendPoint(*waypoint, element.begin);
        return group->end;
    }

    const auto waypoint = resolvePoint(text, element.begin);
    if (!waypoint) {
        return std::nullopt;
    }
    appendPoint(*waypoint, element.begin);
    return element.end;
}

// Tries the navigation data first, then coordinates in degrees, coordinates in degrees and
// minutes, and last a bearing and distance from a named point. The result is not added to the
// route, so a caller can still turn the element down. An identifier that fits none of these forms
// gives nothing and is no error by itself.
std::optional<FlightPlanWaypoint> IcaoRouteReader::resolvePoint(const std::string& ident,
                                                                std::size_t position) const {
    if (ident.empty()) {
        return std::nullopt;
    }
    FlightPlanWaypoint waypoint;
    waypoint.identifier = ident;
    waypoint.name = ident;
    waypoint.geometry.positionValid = true;
    waypoint.geometry.altitude = mCurrentLevel;

    std::vector<nav::NavPointInfo> candidates;
    mNavigation.findAllFixesByIdent(ident, candidates);
    if (!candidates.empty()) {
        const nav::NavPointInfo* best = &candidates.front();
        // Names are not unique, so the candidate nearest to the last waypoint wins; at equal
        // distance the earlier one stays. On an empty route there is nothing to measure from and
        // the first candidate is taken.
        if (!mRecord.waypoints.empty()) {
            const LatLon& previous = mRecord.waypoints.back().geometry.position;
            double bestKm = haversineKm(previous, best->position);
            for (const nav::NavPointInfo& candidate : candidates) {
                const double km = haversineKm(previous, candidate.position);
                if (km < bestKm) {
                    best = &candidate;
                    bestKm = km;
                }
            }
        }
        waypoint.identifier = best->ident;
        waypoint.name = best->ident;
        waypoint.countryIcaoCode = best->label;
        waypoint.geometry.position = best->position;
        return waypoint;
    }
    if (const auto position = icaocoord::parseDegrees(ident)) {
        // The identifier stays as written in the text. isCoordinatePair depends on this when it
        // tests whether the last waypoint was given by coordinates.
        waypoint.geometry.position = *position;
        return waypoint;
    }
    if (const auto position = icaocoord::parseDegreesMinutes(ident)) {
        waypoint.geometry.position = *position;
        return waypoint;
    }
    if (const auto offset = icaocoord::parseBearingDistance(ident)) {
        // 360 itself is accepted. A larger bearing refuses the whole route, while an unknown base
        // point below only means that the element is no point.
        if (offset->bearingDeg > 360.0) {
            throw failure(kIcaoBadBearing, position);
        }
        std::vector<nav::NavPointInfo> bases;
        mNavigation.findAllFixesByIdent(offset->baseIdent, bases);
        if (bases.empty()) {
            return std::nullopt;
        }
        destinationPointNm(bases.front().position, offset->bearingDeg, offset->distanceNm,
                           waypoint.geometry.position);
        waypoint.countryIcaoCode = bases.front().label;
        return waypoint;
    }
    return std::nullopt;
}

// Takes the number of waypoints that the plan would then have, so callers add the new one before
// they ask. A plan exactly at the bound passes.
void IcaoRouteReader::refuseBeyondWaypointBound(std::size_t waypoints, std::size_t position) const {
    if (waypoints > kMaxPlanWaypoints) {
        throw failure(kIcaoPlanTooLarge, position);
    }
}

void IcaoRouteReader::appendPoint(const FlightPlanWaypoint& waypoint, std::size_t position) {
    // A route that names the departure aerodrome as its first point does not fly it twice.
    if (!mPointRead && !mRecord.waypoints.empty()) {
        const FlightPlanWaypoint& previous = mRecord.waypoints.back();
        // Both name and place must agree: a fix that shares its name with the departure but lies a
        // kilometre or more away is still added. Callers set mPointRead only after this call,
        // which limits the test to the first point.
        if (previous.identifier == waypoint.identifier &&
            haversineKm(previous.geometry.position, waypoint.geometry.position) < kSamePlaceKm) {
            return;
        }
    }
    refuseBeyondWaypointBound(mRecord.waypoints.size() + 1, position);
    mRecord.waypoints.push_back(waypoint);
}

// Expects the first point to be appended already, behind the departure. The airway's fix nearest
// to the departure is put between the two, and the normal expansion then runs from that fix to the
// point. With departure D, nearest fix B and point E, the list goes from D, E to D, B, E and ends
// as D, B, C, E.
bool IcaoRouteReader::joinOpeningAirway(const Legs& legs, std::size_t position) {
    std::vector<FlightPlanWaypoint>& waypoints = mRecord.waypoints;
    if (waypoints.size() < 2) {
        // No departure aerodrome to join from.
        return false;
    }
    const LatLon departure = waypoints[waypoints.size() - 2].geometry.position;
    // Refers into the waypoint list, so it must not be used after the insertion below, which may
    // move the elements.
    const FlightPlanWaypoint& to = waypoints.back();
    std::optional<FlightPlanWaypoint> entry;
    double entryKm = 0.0;
    for (const nav::AirwayLeg& leg : legs) {
        nav::NavPointInfo fix;
        if (!mNavigation.findFixBySection(leg.fixIdent, leg.fixIcaoCode, leg.fixSection, fix)) {
            // A fix that the navigation data does not hold is passed over here, since another one
            // may serve as entry. In the expansion itself a missing fix makes the whole airway
            // fail.
            continue;
        }
        const double km = haversineKm(departure, fix.position);
        if (!entry || km < entryKm) {
            entryKm = km;
            entry.emplace();
            entry->identifier = leg.fixIdent;
            entry->name = leg.fixIdent;
            entry->geometry.position = fix.position;
            entry->geometry.positionValid = true;
            entry->geometry.altitude = to.geometry.altitude;
        }
    }
    // When the nearest fix is the point itself, there is no stretch of airway to follow and the
    // direct leg stays.
    if (!entry || entry->identifier == to.identifier) {
        return false;
    }
    refuseBeyondWaypointBound(waypoints.size() + 1, position);
    waypoints.insert(waypoints.end() - 1, *entry);
    mPendingAirway = &legs;
    if (!expandPendingAirway(position)) {
        // A failed expansion has left the list as it was, so the inserted entry is still the last
        // but one. The pending airway must be cleared too, or the next point would be taken as its
        // end.
        waypoints.erase(waypoints.end() - 2);
        mPendingAirway = nullptr;
        return false;
    }
    return true;
}

bool IcaoRouteReader::looksLikeSpeedLevel(const Element& element) const {
    const std::string text = textOf(element);
    const auto isLetter = [](char c) { return inRange(c, 'A', 'Z') || inRange(c, 'a', 'z'); };
    // Used only to choose an error code. A leading digit, or a letter followed by a digit, is
    // enough: "N0450f350" fits, "LNZ" does not.
    return !text.empty() && (isDigit(text[0]) || (text.size() > 1 && isLetter(text[0]) && isDigit(text[1])));
}

bool IcaoRouteReader::isRouteWord(const Element& element) const {
    const std::size_t length = element.end - element.begin;
    const std::size_t p = element.begin;
    // The tests may look one character past a three-letter element; the text must hold it.
    auto at = [&](std::size_t offset) {
        if (p + offset >= mText.size()) {
            throw failure(kIcaoBadRouteElement, p);
        }
        return mText[p + offset];
    };
    if (length == 3 || length == 4) {
        if (length == 3 && (holdsAt(mText, p, "DCT") || holdsAt(mText, p, "IFR"))) {
            return true;
        }
        const char c0 = at(0);
        const char c1 = at(1);
        const char c2 = at(2);
        if (c0 == 'N' && c1 == 'A' && c2 == 'T') {
            // For a bare "NAT" this reads the separator behind the element, which lies in neither
            // range, so the word is not accepted. "NATA" is accepted, "NATK" is not.
            const char c3 = at(3);
            return inRange(c3, 'A', 'J') || inRange(c3, 'R', 'Z');
        }
        if (c0 == 'N' && c1 == 'P' && (c2 == 'E' || c2 == 'W')) {
            return true;
        }
        if (c0 == 'N' && c1 == 'O' && c2 == 'R') {
            return true;
        }
        if (c0 == 'P' && c1 == 'A' && c2 == 'C') {
            const char c3 = at(3);
            return inRange(c3, 'A', 'J') || c3 == 'M';
        }
        return false;
    }
    // "STAY" needs at least one more character, as in "STAY1"; the bare word is not taken.
    return length >= 5 && holdsAt(mText, p, "STAY");
}

bool IcaoRouteReader::isRuleWord(const Element& element) const {
    static constexpr std::array<std::string_view, 7> kWords = {"DCT", "IFR",     "VFR",     "OAT",
                                                               "GAT", "IFPSTOP", "IFPSTART"};
    const std::string_view text(mText.data() + element.begin, element.end - element.begin);
    return std::find(kWords.begin(), kWords.end(), text) != kWords.end();
}

bool IcaoRouteReader::isTruncation(const Element& element) const {
    return element.end - element.begin == 1 && mText[element.begin] == 'T';
}

bool IcaoRouteReader::isProcedureDesignator(const Element& element) const {
    // A standard departure or arrival is named by its basic indicator (two to six letters), a
    // validity digit and an optional route letter ("LNZ1A", "CHPPR1"); "SID" and "STAR" stand
    // for an unnamed one.
    const std::string text = textOf(element);
    if (text == "SID" || text == "STAR") {
        return true;
    }
    const auto isLetter = [](char c) { return c >= 'A' && c <= 'Z'; };
    const std::size_t letters =
        static_cast<std::size_t>(std::find_if_not(text.begin(), text.end(), isLetter) - text.begin());
    // The length is compared before text[letters] is read, so a name made only of letters never
    // reads past its end. Airway names mostly fall out here or below: "L610" has one letter, and
    // "UL610" leaves two characters after its first digit.
    if (letters < 2 || letters > 6 || letters == text.size() || !inRange(text[letters], '1', '9')) {
        return false;
    }
    const std::size_t rest = text.size() - letters - 1;
    return rest == 0 || (rest == 1 && isLetter(text.back()));
}

bool IcaoRouteReader::isCoordinatePair(const Element& element) const {
    return !mRecord.waypoints.empty() && icaocoord::isCoordinateShape(mRecord.waypoints.back().identifier) &&
           icaocoord::isCoordinateShape(pointPart(textOf(element)));
}

// The returned pointer stays valid while further airways are added, because a std::map does not
// move its elements; the pending and the opening airway rely on that. A name that is no airway is
// not stored, so it is asked for again if it returns.
const IcaoRouteReader::Legs* IcaoRouteReader::airwayLegs(const Element& element) {
    std::string ident = textOf(element);
    const auto named = mAirways.find(ident);
    if (named != mAirways.end()) {
        return &named->second;
    }
    Legs legs;
    mNavigation.getAirwayLegs(ident, legs);
    if (legs.empty()) {
        return nullptr;
    }
    // The bound covers all airways of the route together, and it is tested before the new legs are
    // stored.
    mAirwayLegs += legs.size();
    if (mAirwayLegs > kMaxAirwayLegs) {
        throw failure(kIcaoPlanTooLarge, element.begin);
    }
    return &mAirways.emplace(std::move(ident), std::move(legs)).first->second;
}

// Replaces the last waypoint with the airway's fixes, from the one after the previous waypoint up
// to the point itself. Needs mPendingAirway set and the new point appended. Example: with legs A,
// B, C, D open both ways, going from D to B walks C and B, and the list ends D, C, B. False means
// that the stretch cannot be flown or a fix is unknown.
bool IcaoRouteReader::expandPendingAirway(std::size_t position) {
    std::vector<FlightPlanWaypoint>& waypoints = mRecord.waypoints;
    if (waypoints.size() < 2) {
        return false;
    }
    const FlightPlanWaypoint& to = waypoints.back();
    const std::string& from = waypoints[waypoints.size() - 2].identifier;
    const Legs& legs = *mPendingAirway;

    auto legOf = [&legs](const std::string& ident) -> std::ptrdiff_t {
        for (std::size_t i = 0; i < legs.size(); ++i) {
            if (legs[i].fixIdent == ident) {
                return static_cast<std::ptrdiff_t>(i);
            }
        }
        return -1;
    };
    const std::ptrdiff_t fromLeg = legOf(from);
    if (fromLeg < 0) {
        return false;
    }
    // The restriction is taken from the leg where the airway is joined. Zero allows both
    // directions, 'F' only forward and 'B' only backward; any other value fails.
    const char restriction = legs[static_cast<std::size_t>(fromLeg)].directionRestriction;
    std::ptrdiff_t toLeg = -1;
    std::ptrdiff_t step = 1;
    if (restriction == 0) {
        toLeg = legOf(to.identifier);
        if (toLeg < 0) {
            return false;
        }
        // With both directions open, the sequence numbers decide which way to walk: a lower number
        // at the target means backward through the legs.
        step = legs[static_cast<std::size_t>(toLeg)].sequenceNumber <
                       legs[static_cast<std::size_t>(fromLeg)].sequenceNumber
                   ? -1
                   : 1;
    } else if (restriction == 'B') {
        step = -1;
    } else if (restriction != 'F') {
        return false;
    }

    // The fixes are collected apart and replace the new point only when the walk reaches it,
    // so a failed expansion leaves the route as it was, at a cost of the segment alone.
    std::vector<FlightPlanWaypoint> segment;
    const auto count = static_cast<std::ptrdiff_t>(legs.size());
    for (std::ptrdiff_t k = fromLeg + step; k >= 0 && k < count; k += step) {
        // The fixes take the new point's place: counted as they are walked, so that an airway
        // walked back and forth is refused at the bound and not once the whole route is built.
        refuseBeyondWaypointBound(waypoints.size() + segment.size(), position);
        const nav::AirwayLeg& leg = legs[static_cast<std::size_t>(k)];
        nav::NavPointInfo fix;
        if (!mNavigation.findFixBySection(leg.fixIdent, leg.fixIcaoCode, leg.fixSection, fix)) {
            return false;
        }
        FlightPlanWaypoint waypoint;
        waypoint.identifier = leg.fixIdent;
        waypoint.name = leg.fixIdent;
        waypoint.geometry.position = fix.position;
        waypoint.geometry.positionValid = true;
        // The fixes in between are flown at the level of the point that ends the airway.
        waypoint.geometry.altitude = to.geometry.altitude;
        segment.push_back(std::move(waypoint));
        // toLeg stays -1 on a one-way airway and then never equals k, so the identifier alone ends
        // the walk.
        if (leg.fixIdent == to.identifier || k == toLeg) {
            // The target is taken off first because the segment ends with the same fix; otherwise
            // it would stand in the route twice.
            waypoints.pop_back();
            waypoints.insert(waypoints.end(), std::make_move_iterator(segment.begin()),
                             std::make_move_iterator(segment.end()));
            mPendingAirway = nullptr;
            return true;
        }
    }
    // The walk left the airway without meeting the point: the point is not on it that way.
    return false;
}

}  // namespace zuz::fplparser

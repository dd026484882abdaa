/*
 * Produces route text from a plan's waypoints and prepares stored route text for reading. When no
 * waypoint names its airway, the inference finds runs of points that share one and stores it,
 * which has to happen before the text is generated. The writer works on a copy of the waypoints,
 * trims the aerodromes and the terminal parts, and then walks the rest, folding stretches along
 * one airway into its name and end point. Navigation data is optional: without it, points are
 * written by coordinates and no airway is named.
 */
#include "flightplan/parsers/IcaoRouteText.h"

#include "flightplan/records/TFlightPlanElements.h"
#include "navdata/airac/IAiracDataManager.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <sstream>

namespace zuz::fplparser::routetext {

namespace {

using Pairs = std::vector<std::pair<std::string, std::string>>;

/// The pairs of `candidates` whose airway is among those of `pairs`, in candidate order. Only
/// the first candidate and whether any remain are ever used, so each is kept once: keeping one
/// copy per matching pair would change nothing but could multiply the list along the route.
Pairs keepShared(const Pairs& candidates, const Pairs& pairs) {
    Pairs kept;
    for (const auto& candidate : candidates) {
        const bool shared = std::any_of(pairs.begin(), pairs.end(),
                                        [&candidate](const auto& pair) { return candidate.second == pair.second; });
        if (shared) {
            kept.push_back(candidate);
        }
    }
    return kept;
}

std::string padLeft(std::string text, std::size_t width) {
    // Longer text is left as it is, so the width is a minimum: "85" becomes "085" for width 3,
    // while "1130" is not cut.
    if (text.size() < width) {
        text.insert(0, width - text.size(), '0');
    }
    return text;
}

// Stream formatting drops trailing zeros, so 350.0 gives "350", where std::to_string would give
// "350.000000". A fraction is kept, as in "450.5".
std::string defaultNotation(double value) {
    std::ostringstream out;
    out << value;
    return out.str();
}

std::string wholeLevel(double altitude) {
    // Not-a-number or huge levels from a foreign plan must not reach an integer conversion.
    if (!std::isfinite(altitude) || std::fabs(altitude) > 1e15) {
        altitude = 0.0;
    }
    // The conversion drops the fraction: 99.9 is written as "099".
    return padLeft(std::to_string(static_cast<long long>(altitude)), 3);
}

bool hasDigit(const std::string& text) {
    return std::any_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::string beforeFirstDigit(const std::string& text) {
    // "DELIN5A" gives "DELIN". Without a digit the whole text is returned, since the search then
    // yields npos.
    return text.substr(0, text.find_first_of("0123456789"));
}

/// Navigation look-ups of one generation, each asked once.
class PointFacts {
public:
    // The pointer may be null; both questions are then answered with false and no look-up is made.
    explicit PointFacts(nav::IAiracDataManager* navigation) : mNavigation(navigation) {}

    bool isKnown(const FlightPlanWaypoint& waypoint) {
        const std::string ident = displayIdentifier(waypoint);
        if (mNavigation == nullptr || ident.empty()) {
            return false;
        }
        const auto found = mKnown.find(ident);
        if (found != mKnown.end()) {
            return found->second;
        }
        nav::NavPointInfo info;
        const bool known = mNavigation->findNavPoint(ident, info, {nav::kWaypoint, nav::kNavaid});
        // Misses are stored as well, so an unknown point is not looked up again however often the
        // writer asks.
        mKnown.emplace(ident, known);
        return known;
    }

    bool isOnAirway(const FlightPlanWaypoint& waypoint) {
        const std::string& airway = waypoint.geometry.airway;
        if (mNavigation == nullptr || airway.empty()) {
            return false;
        }
        auto found = mLegs.find(airway);
        if (found == mLegs.end()) {
            // An airway without legs is stored with an empty list, which makes every later
            // question about it false without another query.
            std::vector<nav::AirwayLeg> legs;
            mNavigation->getAirwayLegs(airway, legs);
            found = mLegs.emplace(airway, std::move(legs)).first;
        }
        const std::string ident = displayIdentifier(waypoint);
        return std::any_of(found->second.begin(), found->second.end(),
                           [&ident](const nav::AirwayLeg& leg) { return leg.fixIdent == ident; });
    }

private:
    nav::IAiracDataManager* mNavigation;
    std::map<std::string, bool> mKnown;
    std::map<std::string, std::vector<nav::AirwayLeg>> mLegs;
};

}  // namespace

std::string displayIdentifier(const FlightPlanWaypoint& waypoint) {
    // "N/A" counts as no identifier, and the name takes its place. The trimming, the look-ups and
    // the written text all use this result, so they agree on what a point is called.
    if (waypoint.identifier.empty() || waypoint.identifier == "N/A") {
        return waypoint.name;
    }
    return waypoint.identifier;
}

// Recognises "TOC", "TOD", "T_O_C" and "T_O_D" in either the identifier or the name. They mark
// changes of the flight profile, and the writer steps over them between route points.
bool isPseudoWaypoint(const FlightPlanWaypoint& waypoint) {
    auto pseudo = [](const std::string& text) {
        return (text.size() == 3 && text.compare(0, 2, "TO") == 0 && (text[2] == 'C' || text[2] == 'D')) ||
               (text.size() == 5 && text.compare(0, 4, "T_O_") == 0 && (text[4] == 'C' || text[4] == 'D'));
    };
    return pseudo(waypoint.identifier) || pseudo(waypoint.name);
}

// Walks the inner waypoints and keeps the airways shared by the current run; when none is left,
// the run is closed and its first remaining airway is stored in its points. Example: points with
// {L1, L2}, {L2}, {L2, L3}, {L3} give L2 to the first three and L3 to the fourth. One waypoint
// that already names an airway stops the inference for the whole plan.
void inferAirways(TFlightPlanElements& record) {
    std::vector<FlightPlanWaypoint>& waypoints = record.waypoints;
    if (waypoints.size() < 2) {
        return;
    }
    for (const FlightPlanWaypoint& waypoint : waypoints) {
        if (!waypoint.geometry.airway.empty()) {
            return;
        }
    }
    bool open = false;
    std::size_t openedAt = 0;
    Pairs candidates;
    // Writes to the points from openedAt up to, but not including, at. The run is over in any
    // case, even when nothing was written.
    auto close = [&](std::size_t at) {
        if (open && !candidates.empty()) {
            for (std::size_t k = openedAt; k < at; ++k) {
                waypoints[k].geometry.geometryText1 = candidates.front().first;
                waypoints[k].geometry.airway = candidates.front().second;
            }
        }
        open = false;
    };
    for (std::size_t i = 1; i + 1 < waypoints.size(); ++i) {
        const Pairs& pairs = waypoints[i].geometry.geometryValues;
        if (pairs.empty()) {
            close(i);
        } else if (!open) {
            open = true;
            openedAt = i;
            candidates = pairs;
        } else {
            Pairs kept = keepShared(candidates, pairs);
            if (!kept.empty()) {
                candidates = std::move(kept);
            } else {
                close(i);
                // The point before belongs to the closed run but may also lie on the next airway.
                // A new run opens here only with an airway that this point and the one before have
                // in common.
                Pairs restart = keepShared(waypoints[i - 1].geometry.geometryValues, pairs);
                if (!restart.empty()) {
                    open = true;
                    openedAt = i;
                    candidates = std::move(restart);
                }
            }
        }
    }
    // Closes a run that reaches the end of the loop. The last waypoint is left out, just as the
    // loop leaves out the first.
    close(waypoints.size() - 1);
}

std::string cleanStoredRoute(const TFlightPlanElements& record, std::string route) {
    auto removeCode = [&route](const std::string& code) {
        if (code.empty()) {
            return;
        }
        const std::size_t found = route.find(code);
        if (found != std::string::npos) {
            // The separator behind the code goes with it, so no double blank remains; the minimum
            // covers a code at the very end of the text.
            route.erase(found, std::min(code.size() + 1, route.size() - found));
        }
    };
    removeCode(record.departureArrival.departureAirport.airportIcaoCode);
    removeCode(record.departureArrival.arrivalAirport.airportIcaoCode);
    // Two passes, enough for one runway word at each end: "RWY29 LNZ RWY07" becomes "LNZ RWY07"
    // and then "LNZ ".
    for (int word = 0; word < 2; ++word) {
        const std::size_t found = route.find("RWY");
        if (found == std::string::npos) {
            break;
        }
        const std::size_t space = route.find(' ', found);
        route.erase(found, space == std::string::npos ? std::string::npos : space - found + 1);
    }
    return route;
}

std::string wrapAsMessage(const std::string& fragment) {
    const auto dashes = static_cast<std::size_t>(std::count(fragment.begin(), fragment.end(), '-'));
    // Needed before the subtraction below, which is unsigned and would wrap around. A fragment
    // with two dashes gets six in front; one with more than eight gives an empty text.
    if (dashes > 8) {
        return {};
    }
    return "(FPL" + std::string(8 - dashes, '-') + fragment + ")";
}

void generateFromWaypoints(TFlightPlanElements& record, nav::IAiracDataManager* navigation) {
    if (record.waypoints.size() < 2) {
        return;
    }
    // A copy, because the trimming below removes points from the text only and must not touch the
    // record's waypoints.
    std::vector<FlightPlanWaypoint> w = record.waypoints;
    const AirportData& departure = record.departureArrival.departureAirport;
    const AirportData& arrival = record.departureArrival.arrivalAirport;
    auto isAirport = [](const FlightPlanWaypoint& waypoint, const AirportData& airport) {
        const std::string ident = displayIdentifier(waypoint);
        return ident == airport.airportIcaoCode || ident == airport.airportIataCode;
    };
    if (!w.empty() && isAirport(w.front(), departure)) {
        w.erase(w.begin());
    }
    if (!w.empty() && isAirport(w.back(), arrival)) {
        w.pop_back();
    }
    if (!record.departureProcedure.empty() && hasDigit(record.departureProcedure)) {
        const std::string lastFix = beforeFirstDigit(record.departureProcedure);
        const auto found = std::find_if(w.begin(), w.end(), [&](const FlightPlanWaypoint& waypoint) {
            return displayIdentifier(waypoint) == lastFix;
        });
        // Drops what lies before the fix that names the departure and keeps the fix itself. If the
        // fix is not in the list, the range is empty and nothing is removed.
        w.erase(w.begin(), found == w.end() ? w.begin() : found);
    }
    if (!record.arrivalProcedure.empty() && hasDigit(record.arrivalProcedure)) {
        const std::string firstFix = beforeFirstDigit(record.arrivalProcedure);
        const auto found = std::find_if(w.rbegin(), w.rend(), [&](const FlightPlanWaypoint& waypoint) {
            return displayIdentifier(waypoint) == firstFix;
        });
        if (found != w.rend()) {
            // The search runs from the end, so base() is the position just behind the fix: A, FIX,
            // B, C is cut to A, FIX.
            w.erase(found.base(), w.end());
        }
    }

    double level = 0.0;
    double speed = 0.0;
    if (!w.empty()) {
        const auto highest = std::max_element(w.begin(), w.end(), [](const auto& a, const auto& b) {
            return a.geometry.altitude < b.geometry.altitude;
        });
        level = highest->geometry.altitude;
        speed = highest->geometry.trueAirSpeed;
    }
    // An initial level in the record takes precedence over the highest waypoint; zero means that
    // none was given. The speed still comes from the highest waypoint.
    if (record.route.initialAltitude != 0.0) {
        level = record.route.initialAltitude;
    }
    std::string text = "N" + padLeft(defaultNotation(speed), 4) + "F" + padLeft(defaultNotation(level), 3) + " DCT";

    const std::size_t count = w.size();
    // The index of the next point worth writing, or count when there is none. Pseudo-waypoints in
    // between are skipped, but the last point is returned whatever it is, so the route keeps its
    // end: for A1, TOC, A2 the step from 0 leads to 2.
    auto next = [&](std::size_t i) {
        if (i + 1 >= count) {
            return count;
        }
        std::size_t j = i + 1;
        while (j + 1 < count && isPseudoWaypoint(w[j])) {
            ++j;
        }
        return j;
    };
    PointFacts facts(navigation);
    std::size_t i = 0;
    while (i < count) {
        const bool known = facts.isKnown(w[i]);
        const bool onAirway = known && facts.isOnAirway(w[i]);
        text += " " + (known ? displayIdentifier(w[i]) : w[i].geometry.position.toIcaoText(true));
        const std::string cur = w[i].geometry.airway;
        const std::size_t j = next(i);
        // The point has been written by now. A point whose airway is the arrival procedure starts
        // the arrival, so nothing behind it belongs in the text.
        if (j == count || (!cur.empty() && cur == record.arrivalProcedure)) {
            break;
        }
        // The change is attached to the point where it begins, and it gives the level of the next
        // point.
        if (w[i].geometry.altitude != w[j].geometry.altitude) {
            text += "/M000F" + wholeLevel(w[j].geometry.altitude);
        }
        if (onAirway) {
            // Looks for the furthest point that is still on the same airway at the same level.
            // With A, B, C, D on L1 and levels 100, 100, 100, 200 the text becomes "A L1
            // C/M000F200 L1 D": the stretch has to stop at C, because a level can only be written
            // at a point.
            std::size_t k = i;
            while (next(k) != count) {
                const FlightPlanWaypoint& candidate = w[next(k)];
                if (candidate.geometry.airway != cur || !facts.isKnown(candidate) || !facts.isOnAirway(candidate) ||
                    candidate.geometry.altitude != w[j].geometry.altitude) {
                    break;
                }
                k = next(k);
            }
            if (k == i) {
                text += " DCT";
                i = next(i);
            } else {
                text += " " + cur;
                // The points in between are implied by the airway; the next round writes the end
                // point.
                i = k;
            }
        } else {
            // Two points given by coordinates stand side by side without "DCT"; the word is
            // written as soon as one of them is known by name.
            if (known || facts.isKnown(w[j])) {
                text += " DCT";
            }
            i = next(i);
        }
    }
    record.route.routeDescription = text;
}

}  // namespace zuz::fplparser::routetext

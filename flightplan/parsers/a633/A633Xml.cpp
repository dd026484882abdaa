/*
 * Supplies stateless helpers that walk a libxml2 tree and turn element text into numbers, codes
 * and times. The walking helpers skip text and comment nodes and return pointers into the
 * document's own tree, so a result lives no longer than the document. Text that cannot be
 * converted gives 0 or a neutral code, and an unknown unit leaves the value unchanged, so one bad
 * field need not end a read.
 */
#include "flightplan/parsers/a633/A633Xml.h"
#include "flightplan/geodesy/GeoConstants.h"

#include "flightplan/records/FlightPlanWaypoint.h"
#include "framework/logger/LogModules.h"
#include "framework/logger/Logger.h"
#include "framework/time/DateTimeText.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <map>

namespace zuz::fplparser::a633 {

namespace {

using zuz::modules::A633;

// Accepts null, which lets findElement test its argument in one step; hasChildElement and named do
// not.
bool isElement(const xmlNode* node) { return node != nullptr && node->type == XML_ELEMENT_NODE; }

bool hasChildElement(const xmlNode* element) {
    for (const xmlNode* child = element->children; child != nullptr; child = child->next) {
        if (isElement(child)) {
            return true;
        }
    }
    return false;
}

// Compares the whole name, case included. libxml2 keeps a bound namespace prefix apart from the
// name, so a prefixed element still matches its plain name.
bool named(const xmlNode* element, const char* name) {
    return element->name != nullptr && std::strcmp(reinterpret_cast<const char*>(element->name), name) == 0;
}

}  // namespace

xmlNode* firstChildElement(const xmlNode* element) {
    xmlNode* child = element->children;
    while (child != nullptr && !isElement(child)) {
        child = child->next;
    }
    return child;
}

xmlNode* nextSiblingElement(const xmlNode* element) {
    xmlNode* next = element->next;
    while (next != nullptr && !isElement(next)) {
        next = next->next;
    }
    return next;
}

// A bare DOCTYPE that declares nothing does not count, although libxml2 creates an intSubset for
// it; a single entity declaration does.
bool declaresDtd(const xmlDoc* document) {
    const xmlDtd* dtd = document->intSubset;
    const bool internal =
        dtd != nullptr && (dtd->children != nullptr || dtd->entities != nullptr || dtd->pentities != nullptr ||
                           dtd->elements != nullptr || dtd->attributes != nullptr || dtd->notations != nullptr);
    return internal || document->extSubset != nullptr;
}

xmlNode* findElement(xmlNode* element, const char* name) {
    // A starting element without child elements is never a match, even under the right name:
    // searching <Value>5</Value> for "Value" gives null. Leaves are still found, because their
    // parent tests them in the loop below.
    if (!isElement(element) || !hasChildElement(element)) {
        return nullptr;
    }
    if (named(element, name)) {
        return element;
    }
    for (xmlNode* child = element->children; child != nullptr; child = child->next) {
        if (!isElement(child)) {
            continue;
        }
        // Testing the child before descending gives document order, not nearest first: in
        // <A><B><C/></B><C/></A>, a search from A for "C" returns the one inside B.
        if (named(child, name)) {
            return child;
        }
        if (xmlNode* found = findElement(child, name)) {
            return found;
        }
    }
    return nullptr;
}

// Reads the leading number and ignores the rest, so "12.5x" gives 12.5; text without a number
// gives 0.0, with no log line.
double numberOf(const std::string& text) { return std::strtod(text.c_str(), nullptr); }

int integerOf(const std::string& text, const char* what) {
    const char* begin = text.c_str();
    char* end = nullptr;
    // strtol sets errno on overflow but never clears it, so an old ERANGE would reject a good
    // number.
    errno = 0;
    const long value = std::strtol(begin, &end, 10);
    // The INT limits matter where long is wider than int: 3000000000 then fits a long but not the
    // result. Trailing text is accepted, so "350.7" gives 350.
    if (end == begin || errno == ERANGE || value < INT_MIN || value > INT_MAX) {
        // An unreadable number must not end the reading of the whole plan.
        ZUZ_LOG(zuz::LOG_WARN, A633, "Parsing: " << what << " \"" << text << "\" is not an integer, using 0");
        return 0;
    }
    return static_cast<int>(value);
}

// Metres are scaled to hundreds before the feet factor: 1000 "m" becomes 10, then 32.8084. With
// "ft/1000", 35 becomes 350.
double altitudeToHundredsOfFeet(double value, const std::string& unit) {
    if (unit == "ft/100") return value;
    if (unit == "ft/1000") return value * 10.0;
    if (unit == "ft") return value / 100.0;
    if (unit == "m/100") return value * 3.28084;
    if (unit == "m/10") return value / 10.0 * 3.28084;
    if (unit == "m") return value / 100.0 * 3.28084;
    return value;
}

// For example, 185.2 "km/h" gives 100 knots.
double speedToKnots(double value, const std::string& unit) {
    if (unit == "kt") return value;
    if (unit == "m/s") return value * geo::kKnotsPerMetrePerSecond;
    if (unit == "km/h") return value * 0.5399568034557235;
    if (unit == "ft/min") return value * 0.009874729705692404;
    return value;
}

// Unknown text gives 0, the same as "NONE", so callers cannot tell the two apart.
int constraintTypeOf(const std::string& text) {
    static const std::map<std::string, int> types{{"NONE", 0}, {"AT", 1}, {"AT_ABOVE", 2}, {"AT_BELOW", 3}, {"LIST", 4}};
    const auto found = types.find(text);
    return found == types.end() ? 0 : found->second;
}

int functionOf(const std::string& text) {
    static const std::map<std::string, int> functions{{"Climb", kFunctionClimb},
                                                      {"Cruise", kFunctionCruise},
                                                      {"Descent", kFunctionDescent},
                                                      {"TopOfClimb", kFunctionTopOfClimb},
                                                      {"TopOfDescent", kFunctionTopOfDescent}};
    const auto found = functions.find(text);
    return found == functions.end() ? kFunctionNone : found->second;
}

std::int64_t isoDateTimeOrZero(const std::string& text) {
    // The length test comes first so that the indexes exist. Only the separators are checked here,
    // so a bare "10:20" gives 0 without reaching parseIsoDateTime.
    const bool shaped =
        text.size() >= 19 && text[4] == '-' && text[7] == '-' && text[10] == 'T' && text[13] == ':' && text[16] == ':';
    return shaped ? parseIsoDateTime(text, true) : 0;
}

std::string isoDateTimeText(std::int64_t seconds) {
    std::string text = formatUtcDateTime(seconds);
    // Only a 19-character result has its date and time separator at index 10; text of another
    // length is returned untouched.
    if (text.size() == 19) {
        text[10] = 'T';
        text += 'Z';
    }
    return text;
}

}  // namespace zuz::fplparser::a633

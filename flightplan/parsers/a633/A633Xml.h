#pragma once

#include <libxml/tree.h>

#include <cstdint>
#include <string>

/// Read-only navigation of an ARINC 633 document tree.
namespace zuz::fplparser::a633 {

/// Whether the document's type declaration declares anything of its own (entities, elements,
/// attributes, notations, or anything else in an internal subset). A bare external reference
/// is not: it is never loaded.
bool declaresDtd(const xmlDoc* document);
/// The element's first child element; null when it has none.
xmlNode* firstChildElement(const xmlNode* element);
/// The first element after this one among its siblings; null when there is none.
xmlNode* nextSiblingElement(const xmlNode* element);
/// The first element below (or, when it has child elements, equal to) `element` whose
/// local name is `name`, in document order; null when there is none.
xmlNode* findElement(xmlNode* element, const char* name);
/// The leading decimal number of the text; 0 when there is none.
double numberOf(const std::string& text);
/// The leading base-10 integer of the text; 0 (logged) when there is none or it does not fit.
int integerOf(const std::string& text, const char* what);
/// Hundreds of feet from a value in the named unit.
double altitudeToHundredsOfFeet(double value, const std::string& unit);
double speedToKnots(double value, const std::string& unit);
int constraintTypeOf(const std::string& text);
int functionOf(const std::string& text);
/// Seconds of an extended ISO 8601 date-time ("2017-04-28T14:00:00Z"); 0 when the text is none.
std::int64_t isoDateTimeOrZero(const std::string& text);
/// "YYYY-MM-DDThh:mm:ssZ", the form of the plan's own times.
std::string isoDateTimeText(std::int64_t seconds);

}  // namespace zuz::fplparser::a633

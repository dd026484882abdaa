#include "flightplan/parsers/a633/XmlMarkupLimit.h"

#include "flightplan/parsers/a633/XmlCharacters.h"

#include <algorithm>
#include <vector>

namespace zuz::fplparser::a633 {

namespace {

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

/// Follows the quoted values of markup, character by character.
class Quotes {
public:
    /// Whether the character opens, closes or stands in a quoted value.
    bool take(char c) {
        if (mQuote != 0) {
            mQuote = c == mQuote ? 0 : mQuote;
            return true;
        }
        if (c == '"' || c == '\'') {
            mQuote = c;
            return true;
        }
        return false;
    }

private:
    char mQuote = 0;
};

/// Whether the characters just before `at`, less any whitespace, are the whole name `name`.
bool namedBefore(std::string_view text, std::size_t at, std::string_view name) {
    std::size_t end = at;
    while (end > 0 && isSpace(text[end - 1])) {
        --end;
    }
    if (end < name.size() + 1 || text.substr(end - name.size(), name.size()) != name) {
        return false;
    }
    const char before = text[end - name.size() - 1];
    return isSpace(before) || before == '"' || before == '\'';
}

/// What one start tag holds. Its attributes end at the first '>' outside quotes; an attribute
/// value cannot hold '<', so a tag never reaches past the next '<' either.
struct StartTag {
    std::string_view localName;
    std::size_t attributes = 0;
    std::size_t namespaces = 0;
    std::size_t xmlIds = 0;
    /// Where its first reference ('&') stands; none when it holds none.
    std::size_t reference = std::string_view::npos;
    bool empty = false;
    std::size_t end = 0;
};

StartTag readStartTag(std::string_view text, std::size_t at) {
    StartTag tag;
    Quotes quotes;
    std::size_t i = at;
    while (i < text.size() && !isSpace(text[i]) && text[i] != '/' && text[i] != '>' && text[i] != '<') {
        ++i;
    }
    const std::string_view name = text.substr(at, i - at);
    const std::size_t colon = name.rfind(':');
    tag.localName = colon == std::string_view::npos ? name : name.substr(colon + 1);
    for (; i < text.size() && text[i] != '<'; ++i) {
        const char c = text[i];
        if (c == '&' && tag.reference == std::string_view::npos) {
            tag.reference = i;
        }
        if (quotes.take(c)) {
            continue;
        }
        if (c == '=') {
            ++tag.attributes;
            tag.xmlIds += namedBefore(text, i, "xml:id") ? 1 : 0;
        } else if (c == '>') {
            tag.empty = text[i - 1] == '/';
            ++i;
            break;
        } else if (isSpace(text[i - 1]) && text.substr(i, 5) == "xmlns") {
            ++tag.namespaces;
        }
    }
    tag.end = i;
    return tag;
}

/// Just after `terminator`, the first one from `at`; none when the construct never ends there.
std::size_t after(std::string_view text, std::size_t at, std::string_view terminator) {
    const std::size_t found = text.find(terminator, at);
    return found == std::string_view::npos ? found : found + terminator.size();
}

/// How the document type declaration at `at` ends: just after its '[' or '>' (outside quotes),
/// or nowhere when it never ends.
struct DoctypeEnd {
    bool internalSubset = false;
    std::size_t end = 0;
};

DoctypeEnd doctypeEnd(std::string_view text, std::size_t at) {
    Quotes quotes;
    for (std::size_t i = at; i < text.size(); ++i) {
        const char c = text[i];
        if (!quotes.take(c) && (c == '[' || c == '>')) {
            return DoctypeEnd{c == '[', i + 1};
        }
    }
    return DoctypeEnd{false, std::string_view::npos};
}

/// What the look keeps of an element it is inside.
struct OpenElement {
    /// The namespaces it declares, as libxml2 keeps them while it reads inside.
    std::size_t namespaces = 0;
    /// Whether libxml2 has built a node inside it yet.
    bool hasChild = false;
};

/// The entities every XML document has, which libxml2 reads as the one character each stands for.
bool isPredefinedEntity(std::string_view name) {
    return name == "lt" || name == "gt" || name == "amp" || name == "quot" || name == "apos";
}

bool endsEntityName(char c) {
    return isSpace(c) || c == ';' || c == '&' || c == '<' || c == '>' || c == '"' || c == '\'' || c == '=' || c == '/';
}

/// Why the reference that the '&' at `at` begins must not reach libxml2; empty when it may: a
/// complete character reference to a character XML allows, or a predefined entity.
std::string referenceRefusal(std::string_view text, std::size_t at) {
    constexpr std::size_t kShown = 40;
    const std::string_view rest = text.substr(at + 1);
    if (rest.starts_with('#')) {
        return XmlCharacters::referenceRefusal(text.substr(at));
    }
    std::size_t end = 0;
    while (end < rest.size() && end <= kShown && !endsEntityName(rest[end])) {
        ++end;
    }
    const std::string_view name = rest.substr(0, std::min(end, kShown));
    if (end < rest.size() && rest[end] == ';' && isPredefinedEntity(name)) {
        return {};
    }
    if (name.empty()) {
        return "the document holds an '&' that begins no reference";
    }
    std::string shown;
    for (const char c : name) {
        shown += c > ' ' && c < '\x7F' ? c : '?';
    }
    return "the document refers to the entity \"" + shown + (end > kShown ? "...\"" : "\"") +
           "; a plan refers to no entity but lt, gt, amp, quot and apos";
}

/// Why a reference among the characters from `at` to `end` must not reach libxml2; empty when none.
std::string referencesRefusal(std::string_view text, std::size_t at, std::size_t end) {
    end = std::min(end, text.size());
    for (std::size_t amp = at; amp < end; ++amp) {
        if (text[amp] == '&') {
            if (std::string refusal = referenceRefusal(text, amp); !refusal.empty()) {
                return refusal;
            }
        }
    }
    return {};
}

bool isBlank(std::string_view characters) {
    return std::ranges::all_of(characters, isSpace);
}

/// Whether libxml2 builds a text node of the characters between two pieces of markup, in the
/// element open last: whitespace only as an element's first child (see XmlTree). Outside the
/// root it builds none, and refuses the document for anything but whitespace.
bool buildsText(std::string_view characters, const std::vector<OpenElement>& open) {
    if (!isBlank(characters)) {
        return true;
    }
    return !open.empty() && !open.back().hasChild;
}

}  // namespace

std::string XmlMarkupLimit::refusal(std::string_view text) {
    std::size_t nodes = 0;
    return look(text, nodes);
}

std::size_t XmlMarkupLimit::nodes(std::string_view text) {
    std::size_t nodes = 0;
    look(text, nodes);
    return nodes;
}

std::string XmlMarkupLimit::look(std::string_view text, std::size_t& nodes) {
    std::vector<OpenElement> open;
    std::size_t inScope = 0;
    std::size_t waypoints = 0;
    const auto unended = [](const char* what) { return std::string(what) + " never ends"; };
    // A node built inside the element open last.
    const auto built = [&open, &nodes](std::size_t count) {
        nodes += count;
        if (!open.empty()) {
            open.back().hasChild = true;
        }
    };
    if (std::string refusal = XmlCharacters::refusal(text); !refusal.empty()) {
        return refusal;
    }
    std::size_t xmlIds = 0;
    std::size_t at = text.find('<');
    if (std::string refusal = referencesRefusal(text, 0, at); !refusal.empty()) {
        return refusal;
    }
    while (at != std::string_view::npos) {
        const std::string_view rest = text.substr(at);
        if (rest.starts_with("<!--")) {
            at = after(text, at + 4, "-->");
            if (at == std::string_view::npos) {
                return unended("a comment");
            }
            built(kNodesPerMarkupText);
        } else if (rest.starts_with("<![CDATA[")) {
            at = after(text, at + 9, "]]>");
            if (at == std::string_view::npos) {
                return unended("a CDATA section");
            }
            built(kNodesPerMarkupText);
        } else if (rest.starts_with("<?")) {
            // The XML declaration, first in the text, is no node.
            const bool declaration = at == 0 && rest.size() > 5 && rest.starts_with("<?xml") && isSpace(rest[5]);
            at = after(text, at + 2, "?>");
            if (at == std::string_view::npos) {
                return unended("a processing instruction");
            }
            built(declaration ? 0 : kNodesPerMarkupText);
        } else if (rest.starts_with("<!DOCTYPE")) {
            const DoctypeEnd doctype = doctypeEnd(text, at + 9);
            if (doctype.internalSubset) {
                return "the document declares its own DTD";
            }
            if (doctype.end == std::string_view::npos) {
                return unended("the document type declaration");
            }
            at = doctype.end;
            built(1);
        } else if (rest.starts_with("</")) {
            if (!open.empty()) {
                inScope -= open.back().namespaces;
                open.pop_back();
            }
            const std::size_t close = text.find('>', at);
            at = close == std::string_view::npos ? text.size() : close + 1;
        } else if (rest.starts_with("<!")) {
            // Nothing libxml2 reads: it refuses the document there.
            at = text.find('<', at + 2);
            continue;
        } else {
            const StartTag tag = readStartTag(text, at + 1);
            if (tag.attributes > kMaxAttributesPerElement) {
                return "an element has more than " + std::to_string(kMaxAttributesPerElement) + " attributes";
            }
            if (open.size() + 1 > kMaxDepth) {
                return "elements are nested more than " + std::to_string(kMaxDepth) + " deep";
            }
            if (tag.reference != std::string_view::npos) {
                if (std::string refusal = referencesRefusal(text, tag.reference, tag.end); !refusal.empty()) {
                    return refusal;
                }
            }
            xmlIds += tag.xmlIds;
            if (xmlIds > kMaxXmlIds) {
                return "the document holds more than " + std::to_string(kMaxXmlIds) + " xml:id attributes";
            }
            // libxml2 builds each attribute as two nodes: the attribute and its value's text.
            built(1 + 2 * tag.attributes);
            // Every element libxml2 builds has a start tag here, so this bounds the route's.
            if (tag.localName == "Waypoint") {
                if (++waypoints > kMaxWaypoints) {
                    return "the plan holds more than " + std::to_string(kMaxWaypoints) + " waypoints";
                }
                nodes += kNodesPerWaypoint;
            }
            if (!tag.empty) {
                open.push_back(OpenElement{tag.namespaces, false});
                inScope += tag.namespaces;
            }
            if (inScope + (tag.empty ? tag.namespaces : 0) > kMaxNamespacesInScope) {
                return "more than " + std::to_string(kMaxNamespacesInScope) + " namespaces are declared around one element";
            }
            at = tag.end;
        }
        const std::size_t next = text.find('<', at);
        if (std::string refusal = referencesRefusal(text, at, next); !refusal.empty()) {
            return refusal;
        }
        // Characters between two pieces of markup are one text node at most, however many references they hold.
        if (next != at && at < text.size() && buildsText(text.substr(at, next - at), open)) {
            built(1);
        }
        if (nodes > kMaxNodes) {
            return "the document holds more elements, attributes and texts than any plan (over " +
                   std::to_string(kMaxNodes) + ")";
        }
        at = next;
    }
    return {};
}

}  // namespace zuz::fplparser::a633

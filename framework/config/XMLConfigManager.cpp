/*
 * Keeps a settings file as a libxml2 tree and turns typed reads and writes into the text of its
 * elements. The constructor and `reload` parse the file or, failing that, start a tree with just
 * the root element. Getters and setters resolve a section path with `lookupSection`, then search
 * below it with `findElement`; the typed variants only convert text around `getString` and
 * `setString`. Changes stay in the tree until `save` dumps it. Node pointers belong to the tree,
 * so they become invalid when `parse` or `createEmpty` replaces it.
 */
#include "framework/config/XMLConfigManager.h"

#include "framework/files/FileContents.h"
#include "framework/files/TempFile.h"
#include "framework/logger/Logger.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <climits>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <locale>
#include <sstream>

namespace zuz {
namespace {

const ModuleId kCfg = moduleId("CFG ");

const xmlChar* xml(const std::string& text) {
    return reinterpret_cast<const xmlChar*>(text.c_str());
}

// The type check matters because libxml2 names text nodes "text": without it, whitespace between
// elements would match a key of that name.
bool hasName(const xmlNode* node, const std::string& name) {
    return node->type == XML_ELEMENT_NODE && std::strcmp(reinterpret_cast<const char*>(node->name), name.c_str()) == 0;
}

/// Numbers are read and written the same way whatever locale the program runs in.
locale_t cLocale() {
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return locale;
}

/// The text with every character XML 1.0 cannot hold (control characters other than
/// tab, line feed and carriage return; bytes that are no UTF-8) replaced by U+FFFD.
/// Otherwise the writer would drop the whole value when the file is saved.
std::string xmlSafeText(const std::string& text) {
    static const std::string replacement = "\xEF\xBF\xBD";
    std::string safe;
    safe.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        // `length` is the sequence length announced by the lead byte and `code` gathers the
        // payload bits; a length of 0 marks a byte that cannot start a sequence. For the bytes C3
        // A9 the lead gives 3, then 3 * 64 + 0x29 makes 0xE9.
        std::size_t length = 0;
        char32_t code = 0;
        if (lead < 0x80) {
            length = 1;
            code = lead;
        } else if ((lead & 0xE0) == 0xC0) {
            length = 2;
            code = lead & 0x1F;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3;
            code = lead & 0x0F;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4;
            code = lead & 0x07;
        }
        bool valid = length > 0 && i + length <= text.size();
        for (std::size_t k = 1; valid && k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            valid = (next & 0xC0) == 0x80;
            code = (code << 6) | (next & 0x3F);
        }
        // Indexed by length: the smallest code that needs that many bytes. This rejects overlong
        // forms, such as C0 80, which decodes to 0 and so lies below 0x80. Surrogates, U+FFFE and
        // U+FFFF are refused as well.
        static const char32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
        valid = valid && code >= smallest[length] && code <= 0x10FFFF && !(code >= 0xD800 && code <= 0xDFFF) &&
                code != 0xFFFE && code != 0xFFFF && (code >= 0x20 || code == '\t' || code == '\n' || code == '\r');
        if (valid) {
            safe.append(text, i, length);
            i += length;
        } else {
            safe += replacement;
            // Only one byte is skipped, so a good character after a broken lead byte survives: E0
            // 41 becomes U+FFFD followed by "A".
            i += 1;
        }
    }
    return safe;
}

}  // namespace

void XMLConfigManager::DocFree::operator()(_xmlDoc* doc) const {
    xmlFreeDoc(doc);
}

XMLConfigManager::XMLConfigManager(const std::string& path, const std::string& rootName)
    : mPath(path), mRootName(rootName) {
    ZUZ_LOG(LOG_DEBG, kCfg, "XMLConfigManager: init config file: " << mPath);
    if (!parse()) {
        ZUZ_LOG(LOG_DEBG, kCfg, "XMLConfigManager: create new config (file: " << mPath << ")");
        createEmpty();
    }
}

// Saving here writes changes that were not saved explicitly; a failure can only be logged, as the
// result is dropped.
XMLConfigManager::~XMLConfigManager() {
    ZUZ_LOG(LOG_DEBG, kCfg, "~XMLConfigManager: Destroy config manager (file: " << mPath << ")");
    save();
}

// The old tree goes first, so unsaved changes are lost whatever the outcome, and callers must
// follow a false result with `createEmpty`. A missing file leaves nothing to keep, whereas one
// that is there but unusable is set aside before a save can overwrite it.
bool XMLConfigManager::parse() {
    mDoc.reset();
    std::string text;
    const Zava::BoundedRead read = Zava::ReadRegularFile(mPath, kMaxFileBytes, text);
    if (read == Zava::BoundedRead::Ok && text.size() <= static_cast<std::size_t>(INT_MAX)) {
        // Parser messages stay quiet: a broken file is reported by the line below.
        mDoc.reset(xmlReadMemory(text.data(), static_cast<int>(text.size()), mPath.c_str(), nullptr,
                                 XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_NONET));
        if (mDoc && !xmlDocGetRootElement(mDoc.get())) {
            mDoc.reset();
        }
    }
    if (!mDoc) {
        ZUZ_LOG(LOG_ERROR, kCfg, "Failed to parse " << mPath << Zava::failedReadDetail(read, kMaxFileBytes));
        if (read != Zava::BoundedRead::Missing) {
            setAsideUnreadable();
        }
        return false;
    }
    mSaveBlocked = false;
    return true;
}

void XMLConfigManager::setAsideUnreadable() {
    // The user's settings may still be in there: keep them for a look or a repair
    // instead of writing the defaults over them.
    char stamp[32] = "";
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    std::strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%SZ", &utc);
    const std::string base = mPath + ".bad-" + stamp;
    // A taken name must be avoided because `rename` would silently replace the file there.
    // `symlink_status` does not follow links, so a dangling link counts as taken, and so does a
    // name whose status cannot be read.
    const auto taken = [](const std::string& name) {
        std::error_code error;
        return std::filesystem::symlink_status(name, error).type() != std::filesystem::file_type::not_found;
    };
    std::string target = base;
    for (int n = 1; !target.empty() && taken(target); ++n) {
        // Tries the plain name, then the suffixes "-1" to "-100"; when all 101 names are taken the
        // target becomes empty, which ends the loop and means that no move is tried.
        target = n <= 100 ? base + "-" + std::to_string(n) : std::string();
    }
    if (!target.empty() && std::rename(mPath.c_str(), target.c_str()) == 0) {
        ZUZ_LOG(LOG_WARN, kCfg, "Settings reset to defaults; the unreadable file is kept as " << target);
        mSetAside = target;
        mSaveBlocked = false;
        return;
    }
    ZUZ_LOG(LOG_ERROR, kCfg, "The unreadable file " << mPath << " cannot be moved aside; settings will not be saved");
    mSetAside = mPath;
    mSaveBlocked = true;
}

void XMLConfigManager::createEmpty() {
    mDoc.reset(xmlNewDoc(reinterpret_cast<const xmlChar*>("1.0")));
    xmlNode* root = xmlNewDocNode(mDoc.get(), nullptr, xml(mRootName), nullptr);
    xmlDocSetRootElement(mDoc.get(), root);
}

bool XMLConfigManager::reload() {
    if (parse()) {
        return true;
    }
    createEmpty();
    return false;
}

bool XMLConfigManager::save() {
    ZUZ_LOG(LOG_DEBG, kCfg, "Save config file: " << mPath);
    bool saved = false;
    if (mDoc && !mSaveBlocked) {
        xmlChar* text = nullptr;
        int size = 0;
        // The final 1 asks for indented output. The buffer is allocated by libxml2 and has to be
        // released with `xmlFree`.
        xmlDocDumpFormatMemory(mDoc.get(), &text, &size, 1);
        if (text && size >= 0) {
            // Written beside the file and renamed over it, so a failed save never leaves half a file.
            Zava::TempFile out(mPath);
            saved = out.write(text, static_cast<std::size_t>(size)) && out.commit();
        }
        xmlFree(text);
    }
    if (!saved) {
        ZUZ_LOG(LOG_WARN, kCfg, "Save config file failed! (" << mPath << ")");
    }
    return saved;
}

XMLConfigManager::Node* XMLConfigManager::rootElement() const {
    return mDoc ? xmlDocGetRootElement(mDoc.get()) : nullptr;
}

// Walks the path one name at a time among direct children only: "A/B" takes head "A" with rest
// "B", then head "B" with an empty rest, and returns that element. An empty head matches nothing
// and is not created, so an empty path or a leading "/" gives null. The method is const yet can
// add nodes, because `mDoc` is a pointer and its constness does not reach the tree.
XMLConfigManager::Node* XMLConfigManager::lookupSection(const std::string& section, bool create) const {
    xmlNode* current = rootElement();
    std::string rest = section;
    while (current) {
        const auto slash = rest.find('/');
        const std::string head = rest.substr(0, slash);
        rest = slash == std::string::npos ? std::string() : rest.substr(slash + 1);
        xmlNode* found = nullptr;
        for (xmlNode* child = current->children; child && !found; child = child->next) {
            if (hasName(child, head)) {
                found = child;
            }
        }
        if (!found) {
            if (!create || head.empty()) {
                return nullptr;
            }
            found = xmlNewChild(current, nullptr, xml(head), nullptr);
        }
        current = found;
        if (rest.empty()) {
            return current;
        }
    }
    return nullptr;
}

// Returns the first match in document order, at whatever depth. A key is therefore also found
// inside nested sections: when section "A" holds a child "B" with the key "K", looking for "K" in
// "A" finds it.
XMLConfigManager::Node* XMLConfigManager::findElement(Node* from, const std::string& name, bool includeSelf) {
    if (!from) {
        return nullptr;
    }
    if (includeSelf && hasName(from, name)) {
        return from;
    }
    for (xmlNode* child = from->children; child; child = child->next) {
        if (child->type != XML_ELEMENT_NODE) {
            continue;
        }
        if (xmlNode* found = findElement(child, name, true)) {
            return found;
        }
    }
    return nullptr;
}

std::vector<XMLConfigManager::Node*> XMLConfigManager::childElements(Node* parent, const std::string& name) {
    std::vector<Node*> children;
    for (xmlNode* child = parent ? parent->children : nullptr; child; child = child->next) {
        if (hasName(child, name)) {
            children.push_back(child);
        }
    }
    return children;
}

bool XMLConfigManager::readText(Node* parent, const std::string& key, std::string& value) {
    xmlNode* element = findElement(parent, key, false);
    if (!element) {
        return false;
    }
    xmlChar* content = xmlNodeGetContent(element);
    value = content ? reinterpret_cast<const char*>(content) : "";
    xmlFree(content);
    return true;
}

void XMLConfigManager::replaceText(Node* element, const std::string& value) {
    // A text node holds its bytes literally: "&" and "<" are escaped when the file is written.
    xmlNode* child = element->children;
    while (child) {
        // Fetched before the node is freed, as `child->next` cannot be read afterwards.
        xmlNode* next = child->next;
        xmlUnlinkNode(child);
        xmlFreeNode(child);
        child = next;
    }
    const std::string safe = xmlSafeText(value);
    if (!safe.empty()) {
        xmlAddChild(element, xmlNewDocTextLen(element->doc, xml(safe), static_cast<int>(safe.size())));
    }
}

XMLConfigManager::Node* XMLConfigManager::appendElement(Node* parent, const std::string& name,
                                                        const std::string& text) {
    // The element is created without content because `xmlNewChild` would interpret entity
    // references in that argument; `replaceText` then adds the text literally.
    xmlNode* element = xmlNewChild(parent, nullptr, xml(name), nullptr);
    replaceText(element, text);
    return element;
}

bool XMLConfigManager::getString(const std::string& key, std::string& value, const std::string& section) const {
    return readText(findSection(section), key, value);
}

bool XMLConfigManager::getInt(const std::string& key, int& value, const std::string& section) const {
    std::string text;
    if (!getString(key, text, section)) {
        return false;
    }
    // Once the key exists the answer is true even if the text is no number: "abc" gives 0 and
    // "12x" gives 12.
    value = parseInt(text);
    return true;
}

bool XMLConfigManager::getDouble(const std::string& key, double& value, const std::string& section) const {
    std::string text;
    if (!getString(key, text, section)) {
        return false;
    }
    value = parseDouble(text);
    return true;
}

bool XMLConfigManager::getBool(const std::string& key, bool& value, const std::string& section) const {
    std::string text;
    // Only the exact texts "Yes" and "No" count; anything else acts like a missing key and leaves
    // `value` alone.
    if (!getString(key, text, section) || (text != "Yes" && text != "No")) {
        return false;
    }
    value = text == "Yes";
    return true;
}

bool XMLConfigManager::setString(const std::string& key, const std::string& value, const std::string& section) {
    xmlNode* parent = createSection(section);
    if (!parent) {
        return false;
    }
    if (xmlNode* element = findElement(parent, key, false)) {
        replaceText(element, value);
        return true;
    }
    appendElement(parent, key, value);
    return false;
}

bool XMLConfigManager::setInt(const std::string& key, int value, const std::string& section) {
    return setString(key, std::to_string(value), section);
}

bool XMLConfigManager::setDouble(const std::string& key, double value, const std::string& section) {
    return setString(key, formatDouble(value), section);
}

bool XMLConfigManager::setBool(const std::string& key, bool value, const std::string& section) {
    return setString(key, value ? "Yes" : "No", section);
}

// A key that exists with empty text counts as present and is left as it is.
bool XMLConfigManager::setIfMissing(const std::string& key, const std::string& value, const std::string& section) {
    xmlNode* parent = createSection(section);
    if (!parent) {
        return false;
    }
    if (findElement(parent, key, false)) {
        return true;
    }
    appendElement(parent, key, value);
    return false;
}

// The classic locale fixes "." as the decimal sign, without digit grouping. The default precision
// keeps six significant digits, so 3.14159265 becomes "3.14159".
std::string XMLConfigManager::formatDouble(double value) {
    std::ostringstream out;
    out.imbue(std::locale::classic());
    out << value;
    return out.str();
}

int XMLConfigManager::parseInt(const std::string& text) {
    // `strtoll` itself stops at the limits of long long, and the checks below narrow that to int:
    // "3000000000" gives `INT_MAX`.
    const long long number = std::strtoll(text.c_str(), nullptr, 10);
    // Out-of-range texts saturate instead of wrapping.
    if (number > INT_MAX) {
        return INT_MAX;
    }
    if (number < INT_MIN) {
        return INT_MIN;
    }
    return static_cast<int>(number);
}

double XMLConfigManager::parseDouble(const std::string& text) {
    return strtod_l(text.c_str(), nullptr, cLocale());
}

}  // namespace zuz

#include "PeltoCore/PeltoSer/include/JsonUtils.h"

#include "PeltoCore/PeltoSer/include/BaseException.h"

#include <rapidjson/document.h>

#include <fstream>
#include <iterator>

namespace zuz {

void loadJsonFile(const std::string& path, rapidjson::Document& doc) {
    std::string content;
    {
        std::ifstream in(path, std::ios::binary);
        if (!in) {
            ZUZ_RAISE("Cannot open: " << "fname=\"" << path << "\" ");
        }
        // A folder opens but fails its first read, and the stream reports that by
        // throwing instead of setting a state.
        bool readFailed = false;
        try {
            content.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        } catch (const std::ios_base::failure&) {
            readFailed = true;
        }
        if (readFailed || in.bad()) {
            ZUZ_RAISE("Cannot open: " << "fname=\"" << path << "\" ");
        }
    }
    // Parsed up to the first NUL, as a C text; the document copies its strings.
    doc.Parse(content.c_str());
    if (doc.HasParseError()) {
        ZUZ_RAISE("Json parse error: " << "emsg=\"" << static_cast<int>(doc.GetParseError()) << "\" "
                                        << "eoffset=\"" << doc.GetErrorOffset() << "\" ");
    }
}

}  // namespace zuz

rapidjson::Value& addJsonStringMember(rapidjson::Value& object, const std::string& name, const std::string& value,
                                      zuz::JsonAllocator& allocator) {
    rapidjson::Value jsonName(name.c_str(), static_cast<rapidjson::SizeType>(name.size()), allocator);
    rapidjson::Value jsonValue(value.c_str(), static_cast<rapidjson::SizeType>(value.size()), allocator);
    object.AddMember(jsonName, jsonValue, allocator);
    return object;
}

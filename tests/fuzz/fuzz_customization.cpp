// A customization reply from the ground service, the stored customization and the JSON
// property files (a briefing document's meta file among them) must survive any text:
// the bounded parse, the customization's flattening and the conversion to property values.
#include "PeltoCore/PeltoSer/include/BaseException.h"
#include "PeltoCore/PeltoSer/include/JsonProps.h"
#include "framework/json/BoundedJson.h"
#include "services/customization/CustomizationFlattening.h"

#include <rapidjson/document.h>

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    rapidjson::Document document;
    if (!zuz::parseJson(text, document).ok()) {
        return 0;
    }
    std::map<std::string, std::string> entries;
    std::string refusal;
    zuz::flattenJson(document, entries, refusal);
    try {
        (void)zuz::jsonToAny(document);
    } catch (const zuz::BaseException&) {
        // A null is refused by raising.
    }
    return 0;
}

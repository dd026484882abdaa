/*
 * Translates between source types and codes through one table in which a code's position is its
 * id, so reordering entries would change what existing ids mean.
 */
#include "framework/config/WxProductCodes.h"

#include <array>

namespace zuz {
namespace {

const std::array<std::string, wxProductCodeCount>& codes() {
    static const std::array<std::string, wxProductCodeCount> table{
        "CONV",      "DATIS", "NEXRAD", "METARS", "LIGHTNING", "SAT",     "SIGMETS",  "TAFS",         "CAT",    "WINDS",
        "EUROPE", "AUSTRALIA", "ICING",  "PIREPS", "TEMP_HR",   "WINDS_HR", "CBNOWCASTING", "CONRAD", "JAPAN"};
    return table;
}

}  // namespace

const std::string& wxProductCode(std::int32_t productId) {
    // Static because the function returns a reference, which must stay valid after the call.
    static const std::string empty;
    return productId >= 0 && productId < wxProductCodeCount ? codes()[static_cast<std::size_t>(productId)] : empty;
}

std::int32_t wxProductIdOfCode(const std::string& code) {
    for (std::int32_t id = 0; id < wxProductCodeCount; ++id) {
        if (codes()[static_cast<std::size_t>(id)] == code) {
            return id;
        }
    }
    return wxProductCodeCount;
}

}  // namespace zuz

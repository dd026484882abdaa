#pragma once

#include <cstdint>
#include <string>

// The codes under which the application state stores the weather sources, by source
// type. They mirror the source keys of the weather product catalogue, which sits
// above the framework; the catalogue's tests check that both agree.
namespace zuz {

constexpr std::int32_t wxProductCodeCount = 19;

/// The code of a source type; empty when there is none.
const std::string& wxProductCode(std::int32_t productId);
/// The source type of a code (exact, case-sensitive); `wxProductCodeCount` when unknown.
std::int32_t wxProductIdOfCode(const std::string& code);

}  // namespace zuz

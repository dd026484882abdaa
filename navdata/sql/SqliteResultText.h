#pragma once

#include <string>

namespace sql {

/// The text of a SQLite result code; empty for the codes that are no problem (0, 100, 101).
std::string sqliteResultText(int code);

}  // namespace sql

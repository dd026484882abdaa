#pragma once

#include <string>

/// "No error" for 0, otherwise the C library's message for the error number
/// (possibly empty), or "Unknown error" when it has none.
std::string errorNumberText(int errorNumber);

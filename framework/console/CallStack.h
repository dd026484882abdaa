#pragma once

#include <string>

/// Logs the calling thread's call stack as one ERROR line (module "UTIL"), up to
/// 100 frames, starting with this function itself; the outermost frame carries 0.
/// Names of the program's own functions resolve only when it is linked with -rdynamic.
void printCallStack();

/// The text printCallStack logs for the given return addresses, innermost first:
/// "Call stack:\n", then per frame "\n    <number>:<symbol> - 0x<symbol address>".
std::string callStackText(void* const* frames, int count);

#pragma once

#include <string>

namespace kivtest {

/// The checkout the tests were built from: configurations, shaders and data are read from it.
const std::string& sourceDir();
/// The build folder: built programs, generated data and test output.
const std::string& binaryDir();

}  // namespace kivtest

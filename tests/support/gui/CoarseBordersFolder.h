#pragma once

#include <string>

namespace kivtest {

/// A resource folder that reads as the build folder's, except that its eight
/// border files all hold the coarsest level. Tests that build the whole map
/// but look at no border read it: the detailed levels (20 MB) took most of
/// their time, several times over under the sanitizers. Made once per process
/// of links into the build folder, removed at exit.
const std::string& coarseBordersFolder();

}  // namespace kivtest

#pragma once

#include <string>

namespace kivtest {

/// A resource folder that reads as the build folder's, except that its eight
/// border files all hold the coarsest level and the world pictures under the
/// terrain show open sea only. Tests that build the whole map but look at no
/// border and no terrain read it: the detailed levels (20 MB) took most of
/// their time, several times over under the sanitizers, and decoding the world
/// pictures a third of what remained. Made once per process, of links into the
/// build folder and two small pictures, removed at exit.
const std::string& coarseBordersFolder();

}  // namespace kivtest

#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace kivplatform {

/// Keeps the shared libraries that are loaded at the moment of the call mapped
/// until the process ends.
///
/// A GL driver makes one-time allocations whose only reference lives in the
/// driver's own data. SDL_Quit unloads the driver, after which the leak check at
/// exit finds those blocks unreferenced and blames them on the program. Pinned,
/// the driver stays mapped and its allocations stay reachable, so that check
/// still reports every block that is really lost.
class LoadedLibraryPin {
public:
    /// Pins every library loaded now and returns how many were pinned; call it
    /// once the GL context exists, so that the driver is among them.
    static std::size_t pinAll();
    /// The file names of the libraries loaded now, the program itself left out.
    static std::vector<std::string> loadedNow();
};

}  // namespace kivplatform

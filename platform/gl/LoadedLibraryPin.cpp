#include "platform/gl/LoadedLibraryPin.h"

#include <dlfcn.h>
#include <link.h>

namespace kivplatform {

namespace {

int collectName(dl_phdr_info* info, std::size_t, void* names) {
    if (info->dlpi_name != nullptr && info->dlpi_name[0] != '\0') {
        static_cast<std::vector<std::string>*>(names)->emplace_back(info->dlpi_name);
    }
    return 0;
}

}  // namespace

std::vector<std::string> LoadedLibraryPin::loadedNow() {
    std::vector<std::string> names;
    dl_iterate_phdr(collectName, &names);
    return names;
}

std::size_t LoadedLibraryPin::pinAll() {
    // The names are gathered first: dlopen must not run inside dl_iterate_phdr,
    // which holds the loader's lock.
    std::size_t pinned = 0;
    for (const std::string& name : loadedNow()) {
        // RTLD_NOLOAD never loads anything new: it only marks the loaded object as
        // never to be unmapped. The extra reference it takes is given back at once.
        if (void* handle = dlopen(name.c_str(), RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE)) {
            dlclose(handle);
            ++pinned;
        }
    }
    return pinned;
}

}  // namespace kivplatform

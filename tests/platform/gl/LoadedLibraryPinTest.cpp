/*
 * Checks the list of shared libraries in the running process, and that pinning them leaves that
 * list as it was.
 */
#include "platform/gl/LoadedLibraryPin.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

using kivplatform::LoadedLibraryPin;

bool hasLibrary(const std::vector<std::string>& names, const std::string& part) {
    return std::any_of(names.begin(), names.end(),
                       [&](const std::string& name) { return name.find(part) != std::string::npos; });
}

TEST(LoadedLibraryPinTest, ListsTheLibrariesOfTheProcessButNotTheProgram) {
    const auto names = LoadedLibraryPin::loadedNow();
    EXPECT_TRUE(hasLibrary(names, "libc.so"));
    EXPECT_TRUE(hasLibrary(names, "libSDL2"));
    // The dynamic linker lists the program itself under an empty name, so an empty entry would
    // mean it was not filtered out.
    EXPECT_TRUE(std::none_of(names.begin(), names.end(), [](const std::string& name) { return name.empty(); }));
}

TEST(LoadedLibraryPinTest, PinsWhatIsLoadedAndLoadsNothingNew) {
    const auto before = LoadedLibraryPin::loadedNow();
    const std::size_t pinned = LoadedLibraryPin::pinAll();
    EXPECT_GT(pinned, 0u);
    EXPECT_LE(pinned, before.size());
    // Compares the whole list, order included, so a library loaded by the pinning would show.
    EXPECT_EQ(LoadedLibraryPin::loadedNow(), before);
}

}  // namespace

#include "tests/support/TestPaths.h"

// The folders are given to this file alone, so that no other compilation
// depends on where the checkout lies and the compiler cache serves them to
// every clone and build folder.
#if !defined(KIV_TEST_SOURCE_DIR) || !defined(KIV_TEST_BINARY_DIR)
#error "KIV_TEST_SOURCE_DIR and KIV_TEST_BINARY_DIR must be defined for this file"
#endif

namespace kivtest {

const std::string& sourceDir() {
    static const std::string folder = KIV_TEST_SOURCE_DIR;
    return folder;
}

const std::string& binaryDir() {
    static const std::string folder = KIV_TEST_BINARY_DIR;
    return folder;
}

}  // namespace kivtest

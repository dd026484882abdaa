/*
 * Checks the text parsing behind OpenGL capability queries: reading a version string and finding a
 * name in an extension list. Two tables feed parameterized tests, and the PrintTo overloads give
 * GoogleTest readable text for a case. Plain tests add the null, empty and multi-name inputs.
 */
#include "Zava/Graphics/Drawer/GlExtensions.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

struct VersionCase {
    const char* version;
    bool has15;
    bool has20;
};

void PrintTo(const VersionCase& c, std::ostream* os) {
    *os << '"' << c.version << '"';
}

class GlVersionTest : public ::testing::TestWithParam<VersionCase> {};

TEST_P(GlVersionTest, ReadsTheDigitsAroundTheFirstPoint) {
    const VersionCase& c = GetParam();
    EXPECT_EQ(GlExtensions::versionAtLeast(c.version, 1, 5), c.has15) << c.version;
    EXPECT_EQ(GlExtensions::versionAtLeast(c.version, 2, 0), c.has20) << c.version;
}

// The digits right beside the first point count, so "10.1" reads as 0.1 and fails both checks,
// while the later "304.0" in the NVIDIA string is ignored. "4" has no point and ".5" no digit
// before it, so both fail.
INSTANTIATE_TEST_SUITE_P(Versions, GlVersionTest,
                         ::testing::Values(VersionCase{"1.4.0", false, false}, VersionCase{"1.5.0", true, false},
                                           VersionCase{"2.1.2 NVIDIA 304.0", true, true},
                                           VersionCase{"4.6.0", true, true},
                                           VersionCase{"4.5 (Compatibility Profile) Mesa 22.3.6", true, true},
                                           VersionCase{"10.1", false, false}, VersionCase{"4", false, false},
                                           VersionCase{".5", false, false}, VersionCase{"", false, false}));

// Sharing the fixture's name is fine, because the parameterized tests register as
// Versions/GlVersionTest.
TEST(GlVersionTest, NullVersionFails) {
    EXPECT_FALSE(GlExtensions::versionAtLeast(nullptr, 1, 0));
}

struct ExtensionCase {
    const char* list;
    const char* name;
    bool listed;
};

void PrintTo(const ExtensionCase& c, std::ostream* os) {
    *os << c.name << " in \"" << c.list << '"';
}

class GlExtensionListTest : public ::testing::TestWithParam<ExtensionCase> {};

TEST_P(GlExtensionListTest, MatchesWholeBlankSeparatedNames) {
    const ExtensionCase& c = GetParam();
    EXPECT_EQ(GlExtensions::extensionListed(c.list, c.name), c.listed) << c.list << " / " << c.name;
}

// A hit inside a longer name must not end the search: in "GL_ABC GL_AB" the first hit is followed
// by C, and the real entry comes after it.
INSTANTIATE_TEST_SUITE_P(
    Lists, GlExtensionListTest,
    ::testing::Values(
        ExtensionCase{"GL_ARB_framebuffer_object_x GL_ARB_texture_rectangle", "GL_ARB_framebuffer_object", false},
        ExtensionCase{"GL_ARB_framebuffer_object_x GL_ARB_texture_rectangle", "GL_ARB_texture_rectangle", true},
        ExtensionCase{"xGL_ARB_pixel_buffer_object", "GL_ARB_pixel_buffer_object", false},
        ExtensionCase{"GL_A GL_AB GL_ABC", "GL_AB", true}, ExtensionCase{"GL_ABC GL_AB", "GL_AB", true},
        ExtensionCase{"GL_ABC GL_ABD", "GL_AB", false}, ExtensionCase{"GL_AB ", "GL_AB", true},
        ExtensionCase{"", "GL_AB", false}));

// A name holding a blank could otherwise match two neighbouring entries at once.
TEST(GlExtensionNameTest, EmptyOrBlankNamesAreNeverSupported) {
    EXPECT_FALSE(GlExtensions::isExtensionSupported(""));
    EXPECT_FALSE(GlExtensions::isExtensionSupported("GL_ARB_a GL_ARB_b"));
    EXPECT_FALSE(GlExtensions::isExtensionSupported(nullptr));
}

}  // namespace

/*
 * Finds out which OpenGL feature sets the current context offers and fills the gl:: function
 * pointers that go with them. init walks featureTable, tests each row by version or by extension
 * name, runs the row's load function and records the outcome in gFeatures, which the whole process
 * shares. It needs a current context and can be called again until something is found; after that
 * it returns at once. reset clears flags and pointers together, so that the next init probes a new
 * context from scratch.
 */
#include "Zava/Graphics/Drawer/GlExtensions.h"

#include "Zava/Graphics/Drawer/GlEntryPoints.h"
#include "framework/logger/LogModules.h"
#include "framework/logger/Logger.h"
#include "platform/gl/GlPlatform.h"

#include <cstring>

namespace gl {

// Each listed function becomes a pointer variable that starts as null. The same lists are expanded
// again for fetching and clearing, so a function added to a list is defined, loaded and reset
// without further edits.
#define KIV_GL_DEFINE_POINTER(type, name) type name = nullptr;
KIV_GL_FUNCTIONS_1_5(KIV_GL_DEFINE_POINTER)
KIV_GL_FUNCTIONS_VERTEX_ARRAY_OBJECT(KIV_GL_DEFINE_POINTER)
KIV_GL_FUNCTIONS_SHADER_OBJECTS(KIV_GL_DEFINE_POINTER)
KIV_GL_FUNCTIONS_2_0(KIV_GL_DEFINE_POINTER)
KIV_GL_FUNCTIONS_FRAMEBUFFER_OBJECT(KIV_GL_DEFINE_POINTER)
#undef KIV_GL_DEFINE_POINTER

}  // namespace gl

namespace {

using zuz::modules::DRAW;

GlFeatures gFeatures;

// The pointer is overwritten even on a miss, so a function that cannot be found ends up null and
// can be tested before a call.
template <typename Pointer>
bool fetch(Pointer& pointer, const char* name) {
    pointer = reinterpret_cast<Pointer>(kivplatform::glPlatform().getProcAddress(name));
    return pointer != nullptr;
}

// Each fetch runs even after a miss, so every pointer the driver has is loaded.
#define KIV_GL_FETCH(type, name) found = fetch(gl::name, #name) && found;

// Since two of the fetched functions do not count, hasGl15 can be true while glActiveTexture is
// null. Code that calls it has to test the pointer itself, as GlShaders::activeTexture does.
bool loadGl15() {
    bool found = true;
    KIV_GL_FUNCTIONS_1_5(KIV_GL_FETCH)
    // glActiveTexture and glBlendFuncSeparate are fetched with the buffer functions but do not decide the flag.
    return gl::glBindBuffer && gl::glBufferData && gl::glBufferSubData && gl::glDeleteBuffers && gl::glGenBuffers &&
           gl::glGetBufferParameteriv && gl::glGetBufferPointerv && gl::glGetBufferSubData && gl::glIsBuffer &&
           gl::glMapBuffer && gl::glUnmapBuffer;
}

// One miss makes found false for good, so the feature's flag stays off even though the functions
// that were found keep their pointers.
bool loadVertexArrayObject() {
    bool found = true;
    KIV_GL_FUNCTIONS_VERTEX_ARRAY_OBJECT(KIV_GL_FETCH)
    return found;
}

bool loadShaderObjects() {
    bool found = true;
    KIV_GL_FUNCTIONS_SHADER_OBJECTS(KIV_GL_FETCH)
    return found;
}

bool loadGl20() {
    bool found = true;
    KIV_GL_FUNCTIONS_2_0(KIV_GL_FETCH)
    return found;
}

bool loadFramebufferObject() {
    bool found = true;
    KIV_GL_FUNCTIONS_FRAMEBUFFER_OBJECT(KIV_GL_FETCH)
    return found;
}

#undef KIV_GL_FETCH

// Fills the load column for rows without functions of their own, because init calls load without a
// null test.
bool noEntryPoints() {
    return true;
}

// One row of the probe: how to test for a feature, what to log and how to load it. The pointer to
// member lets a single loop write a different GlFeatures field for each row. The extension may be
// null only when major is above 0.
struct Feature {
    bool GlFeatures::*flag;
    int major;  // version test when > 0, else the extension test
    int minor;
    const char* extension;
    const char* availableText;
    const char* missingText;
    int missingLevel;
    bool (*load)();
    bool listedIsEnough;  // no entry points: the test alone decides
};

// The GL 1.5 row has major 1, so its version is tested and its extension stays null; the vertex
// array row has major 0 and is tested by name. A missing memory info extension is logged as
// information, the other features as errors.
const Feature featureTable[] = {
    {&GlFeatures::hasGl15, 1, 5, nullptr, "GL_VERSION_1_5 available.", "GL version 1.5. not available.",
     zuz::LOG_ERROR, loadGl15, false},
    {&GlFeatures::hasVertexArrayObject, 0, 0, "GL_ARB_vertex_array_object",
     "GL_ARB_vertex_array_object extension available.", "GL_ARB_vertex_array_object extension not available.",
     zuz::LOG_ERROR, loadVertexArrayObject, false},
    {&GlFeatures::hasPixelBufferObject, 0, 0, "GL_ARB_pixel_buffer_object",
     "GL_ARB_pixel_buffer_object extension available.", "GL_ARB_pixel_buffer_object extension not available.",
     zuz::LOG_ERROR, noEntryPoints, true},
    {&GlFeatures::hasAtiMeminfo, 0, 0, "GL_ATI_meminfo", "GL_ATI_meminfo extension available.",
     "GL_ATI_meminfo extension not available.", zuz::LOG_INFO, noEntryPoints, true},
    {&GlFeatures::hasNvxGpuMemoryInfo, 0, 0, "GL_NVX_gpu_memory_info", "GL_NVX_gpu_memory_info extension available.",
     "GL_NVX_gpu_memory_info extension not available.", zuz::LOG_INFO, noEntryPoints, true},
    {&GlFeatures::hasShaderObjects, 0, 0, "GL_ARB_shader_objects", "GL_ARB_shader_objects available.",
     "GL_ARB_shader_objects not available.", zuz::LOG_ERROR, loadShaderObjects, false},
    {&GlFeatures::hasGl20, 2, 0, nullptr, "GL_VERSION_2_0 available.", "GL_VERSION_2_0 not available.",
     zuz::LOG_ERROR, loadGl20, false},
    {&GlFeatures::hasFramebufferObject, 0, 0, "GL_ARB_framebuffer_object",
     "GL_ARB_framebuffer_object extension available.", "GL_ARB_framebuffer_object extension not available.",
     zuz::LOG_ERROR, loadFramebufferObject, false},
    {&GlFeatures::hasTextureRectangle, 0, 0, "GL_ARB_texture_rectangle",
     "GL_ARB_texture_rectangle extension available.", "GL_ARB_texture_rectangle extension not available.",
     zuz::LOG_ERROR, noEntryPoints, true},
};

}  // namespace

// If no context is current yet this only logs a warning, and init has to be called again later, as
// GlShaders::ensureBuilt does.
GlExtensions::GlExtensions() {
    init();
}

GlExtensions::~GlExtensions() = default;

bool GlExtensions::init() {
    if (gFeatures.initialized) {
        return true;
    }
    // Version and extension strings can only be read from a current context. Returning before any
    // flag is touched leaves a later call free to probe.
    if (!kivplatform::glPlatform().isContextCurrent()) {
        ZUZ_LOG(zuz::LOG_WARN, DRAW, "OpenGL context not yet initialized.");
        return false;
    }
    bool anyFound = false;
    for (const Feature& feature : featureTable) {
        bool& flag = gFeatures.*(feature.flag);
        if (!flag) {
            const bool passed = feature.major > 0 ? isVersionAvailable(feature.major, feature.minor)
                                                  : isExtensionSupported(feature.extension);
            if (passed) {
                // Logged before fetching: a feature can be reported available and still miss entry points.
                ZUZ_LOG(zuz::LOG_INFO, DRAW, feature.availableText);
                const bool loaded = feature.load();
                flag = feature.listedIsEnough || loaded;
            } else {
                ZUZ_LOG(feature.missingLevel, DRAW, feature.missingText);
            }
        }
        // A single feature is enough for success, so a true result does not promise GL 2.0 or
        // framebuffers; callers check the flag they need. Features missing at that point are not
        // probed again until reset.
        anyFound = anyFound || flag;
    }
    gFeatures.initialized = anyFound;
    return gFeatures.initialized;
}

bool GlExtensions::versionAtLeast(const char* version, int major, int minor) {
    if (version == nullptr) {
        return false;
    }
    // Only the digit on each side of the first point is read, so text before the number does no
    // harm. "3.3.0" passes a test for 2.0 because 3 > 2, while "1.4" fails one for 1.5 because the
    // majors match and 4 < 5.
    const char* point = std::strchr(version, '.');
    // A point in first place has no digit before it, and point[-1] would read outside the string.
    if (point == nullptr || point == version) {
        return false;
    }
    const int contextMajor = point[-1] - '0';
    const int contextMinor = point[1] - '0';
    return contextMajor > major || (contextMajor == major && contextMinor >= minor);
}

// Looks for the name as a whole entry, not as part of a longer one: "GL_ARB_shader" is found
// inside "GL_ARB_shader_objects", but the next character is '_', so the search goes on behind it.
// The name must not be empty, since the search advances by its length.
bool GlExtensions::extensionListed(const char* list, const char* name) {
    const std::size_t length = std::strlen(name);
    const char* start = list;
    for (;;) {
        const char* found = std::strstr(start, name);
        if (found == nullptr) {
            return false;
        }
        const char* end = found + length;
        if ((found == start || found[-1] == ' ') && (*end == ' ' || *end == '\0')) {
            return true;
        }
        start = end;
    }
}

bool GlExtensions::isVersionAvailable(int major, int minor) {
    return versionAtLeast(reinterpret_cast<const char*>(glGetString(GL_VERSION)), major, minor);
}

bool GlExtensions::isExtensionSupported(const char* name) {
    // A name with a space could match two neighbouring entries, and an empty one would keep
    // extensionListed from advancing.
    if (name == nullptr || *name == '\0' || std::strchr(name, ' ') != nullptr) {
        return false;
    }
    const char* list = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    if (list == nullptr) {
        ZUZ_LOG(zuz::LOG_ERROR, DRAW, "No GL_EXTENSIONS detected. Probably initialized a wrong GL context.");
        return false;
    }
    return extensionListed(list, name);
}

bool GlExtensions::isGl20Available() {
    return gFeatures.hasGl20;
}

bool GlExtensions::isFramebufferAvailable() {
    return gFeatures.hasFramebufferObject;
}

// The reference is to the live flags, so what it shows changes with init and reset.
const GlFeatures& GlExtensions::features() {
    return gFeatures;
}

// GL objects should be deleted before this runs: once the pointers are null,
// GlShaders::deleteObjects merely forgets its names.
void GlExtensions::reset() {
    gFeatures = GlFeatures{};
#define KIV_GL_CLEAR_POINTER(type, name) gl::name = nullptr;
    KIV_GL_FUNCTIONS_1_5(KIV_GL_CLEAR_POINTER)
    KIV_GL_FUNCTIONS_VERTEX_ARRAY_OBJECT(KIV_GL_CLEAR_POINTER)
    KIV_GL_FUNCTIONS_SHADER_OBJECTS(KIV_GL_CLEAR_POINTER)
    KIV_GL_FUNCTIONS_2_0(KIV_GL_CLEAR_POINTER)
    KIV_GL_FUNCTIONS_FRAMEBUFFER_OBJECT(KIV_GL_CLEAR_POINTER)
#undef KIV_GL_CLEAR_POINTER
}

#pragma once

/// Which OpenGL feature sets the driver offers; process-wide, only ever false to true.
struct GlFeatures {
    bool initialized = false;
    bool hasGl15 = false;
    bool hasVertexArrayObject = false;
    bool hasPixelBufferObject = false;
    bool hasAtiMeminfo = false;
    bool hasNvxGpuMemoryInfo = false;
    bool hasShaderObjects = false;
    bool hasGl20 = false;
    bool hasFramebufferObject = false;
    bool hasTextureRectangle = false;
};

/// Base of every class that calls OpenGL newer than 1.1: constructing one loads
/// the entry points (gl::glName, GlEntryPoints.h) once a context is current.
class GlExtensions {
public:
    GlExtensions();
    virtual ~GlExtensions();
    GlExtensions(const GlExtensions&) = default;
    GlExtensions& operator=(const GlExtensions&) = default;

    /// Probes and loads what the current context offers; true once anything was found.
    static bool init();
    static bool isVersionAvailable(int major, int minor);
    static bool isExtensionSupported(const char* name);
    static bool isGl20Available();
    static bool isFramebufferAvailable();

    static const GlFeatures& features();

    /// The version test on a given GL_VERSION text (null fails).
    static bool versionAtLeast(const char* version, int major, int minor);
    /// The extension test on a given GL_EXTENSIONS list (the list must not be null).
    static bool extensionListed(const char* list, const char* name);

    /// Forgets every flag and entry point, for a context that is replaced by another.
    static void reset();
};

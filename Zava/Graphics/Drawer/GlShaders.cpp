/*
 * Builds a shader program from a vertex and a fragment source file when it is first needed, and
 * switches it on and off. enable goes through ensureBuilt to build, which loads both sources,
 * compiles and links them and then looks up the locations that variables() asks for; ready becomes
 * true only if all of that succeeds. Calls that change drawing state flush the pending quads of
 * GlShapes first, so that quads queued earlier do not pick up the new state.
 */
#include "Zava/Graphics/Drawer/GlShaders.h"

#include "Zava/Graphics/Drawer/GlEntryPoints.h"
#include "Zava/Graphics/Utils/ResourceFolder.h"
#include "framework/files/FileContents.h"
#include "framework/logger/LogModules.h"
#include "framework/logger/Logger.h"

#include <vector>

namespace {

using zuz::modules::DRAW;

/// Our shaders are a few kilobytes each.
constexpr std::size_t kMaxShaderBytes = 256 * 1024;

}  // namespace

void replaceAll(std::string& text, const std::string& pattern, const std::string& replacement) {
    // An empty pattern matches at every position, so the loop below would not end.
    if (pattern.empty()) {
        return;
    }
    std::size_t position = text.find(pattern);
    while (position != std::string::npos) {
        text.replace(position, pattern.size(), replacement);
        // Searching resumes behind the inserted text, so a replacement that contains the pattern
        // is not replaced again.
        position = text.find(pattern, position + replacement.size());
    }
}

// Precision qualifiers come from GLSL ES, and older desktop GLSL rejects them. A qualifier is
// removed only when a space follows it: "uniform lowp vec4" becomes "uniform  vec4".
void stripPrecisionQualifiers(std::string& source) {
    replaceAll(source, "lowp ", " ");
    replaceAll(source, "mediump ", " ");
    replaceAll(source, "highp ", " ");
}

GlShaders::GlShaders(std::string name, std::string vertexPath, std::string fragmentPath)
    : vertexPath(std::move(vertexPath)), fragmentPath(std::move(fragmentPath)), name(std::move(name)) {}

// The context that holds the objects has to be current here.
GlShaders::~GlShaders() {
    deleteObjects();
}

// Names are set to 0 even when the delete functions are null, so a second call does nothing. GL
// keeps a shader that is still attached until its program goes, so deleting the shaders first is
// fine. ready is left as it is.
void GlShaders::deleteObjects() {
    if (gl::glDeleteShader != nullptr) {
        if (vertexShader != 0) {
            gl::glDeleteShader(vertexShader);
        }
        if (fragmentShader != 0) {
            gl::glDeleteShader(fragmentShader);
        }
    }
    if (program != 0 && gl::glDeleteProgram != nullptr) {
        gl::glDeleteProgram(program);
    }
    vertexShader = 0;
    fragmentShader = 0;
    program = 0;
}

// On false no program is switched, so the one used before stays active and the caller should not
// draw with this shader.
bool GlShaders::enable() {
    GlShapes::flushPendingQuads();
    if (!ensureBuilt()) {
        return false;
    }
    gl::glUseProgram(program);
    return true;
}

void GlShaders::disable() {
    GlShapes::flushPendingQuads();
    // disable may be called when GL 2.0 was never loaded, and then there is no program to switch
    // off.
    if (gl::glUseProgram != nullptr) {
        gl::glUseProgram(0);
    }
}

// Failure is not remembered: each later call tries the whole build again, reads the files again
// and logs again.
bool GlShaders::ensureBuilt() {
    if (ready) {
        return true;
    }
    // The order matters: init fills the function pointers, the flag confirms the GL 2.0 set is
    // complete, and only then are the shapes prepared and shaders created.
    if (GlExtensions::init() && GlExtensions::isGl20Available() && shapes.ensureReady()) {
        // A failed earlier attempt leaves objects behind; each attempt starts afresh.
        deleteObjects();
        vertexShader = gl::glCreateShader(GL_VERTEX_SHADER);
        fragmentShader = gl::glCreateShader(GL_FRAGMENT_SHADER);
        ready = build() == STATUS_SUCCESS;
    } else {
        ZUZ_LOG(zuz::LOG_ERROR, DRAW, "Shader " << name << ": GlExtensions not initialized. You cannot use GlShaders.");
    }
    return ready;
}

int GlShaders::loadShader(unsigned int shader, const std::string& path, const char* kind) {
    std::string source;
    const Zava::BoundedRead read = Zava::ReadRegularFile(resourcePath(path), kMaxShaderBytes, source);
    if (read != Zava::BoundedRead::Ok) {
        ZUZ_LOG(zuz::LOG_ERROR, DRAW,
                "Shader " << name << ": " << kind << " Shader " << path << " loading ERROR."
                          << Zava::failedReadDetail(read, kMaxShaderBytes));
        return STATUS_FAILURE;
    }
    ZUZ_LOG(zuz::LOG_DEBG, DRAW, "Shader " << name << ": " << kind << " Shader " << path << " loaded.");
    stripPrecisionQualifiers(source);
    const char* text = source.c_str();
    // GL copies the text, so source may go out of scope afterwards. The null length array means
    // the text ends at its first zero byte.
    gl::glShaderSource(shader, 1, &text, nullptr);
    return STATUS_SUCCESS;
}

int GlShaders::loadVertexShader(const std::string& path) {
    return loadShader(vertexShader, path, "Vertex");
}

int GlShaders::loadFragmentShader(const std::string& path) {
    return loadShader(fragmentShader, path, "Fragment");
}

int GlShaders::compileAndLink() {
    struct Stage {
        unsigned int shader;
        const char* kind;
    };
    for (const Stage& stage : {Stage{vertexShader, "Vertex"}, Stage{fragmentShader, "Fragment"}}) {
        gl::glCompileShader(stage.shader);
        GLint compiled = GL_FALSE;
        gl::glGetShaderiv(stage.shader, GL_COMPILE_STATUS, &compiled);
        // The first stage that fails ends the attempt before a program is created, so program is
        // still 0.
        if (compiled != GL_TRUE) {
            ZUZ_LOG(zuz::LOG_ERROR, DRAW, "Shader " << name << ": " << stage.kind << " shader compilation ERROR:");
            logShaderInfoLog(stage.shader);
            return STATUS_FAILURE;
        }
        ZUZ_LOG(zuz::LOG_DEBG, DRAW, "Shader " << name << ": " << stage.kind << " shader compiled successfully.");
    }
    program = gl::glCreateProgram();
    gl::glAttachShader(program, vertexShader);
    gl::glAttachShader(program, fragmentShader);
    gl::glLinkProgram(program);
    GLint linked = GL_FALSE;
    gl::glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if (linked == GL_TRUE) {
        ZUZ_LOG(zuz::LOG_INFO, DRAW, "Shader " << name << " linked.");
        return STATUS_SUCCESS;
    }
    // The failed program keeps its name here, but ready stays false, so enable does not use it;
    // the next attempt or the destructor deletes it.
    ZUZ_LOG(zuz::LOG_ERROR, DRAW, "Shader " << name << ": Linking ERROR:");
    logProgramInfoLog(program);
    return STATUS_FAILURE;
}

void GlShaders::logShaderInfoLog(unsigned int shader) {
    GLint length = 0;
    gl::glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    // The reported length includes the closing zero and is 0 when there is no log. One zeroed byte
    // is then allocated, so that an empty string is printed.
    std::vector<char> log(static_cast<std::size_t>(length > 0 ? length : 1), '\0');
    gl::glGetShaderInfoLog(shader, static_cast<GLsizei>(log.size()), nullptr, log.data());
    ZUZ_LOG(zuz::LOG_ERROR, DRAW, log.data() << '\n');
}

void GlShaders::logProgramInfoLog(unsigned int programObject) {
    GLint length = 0;
    gl::glGetProgramiv(programObject, GL_INFO_LOG_LENGTH, &length);
    std::vector<char> log(static_cast<std::size_t>(length > 0 ? length : 1), '\0');
    gl::glGetProgramInfoLog(programObject, static_cast<GLsizei>(log.size()), nullptr, log.data());
    ZUZ_LOG(zuz::LOG_ERROR, DRAW, log.data() << '\n');
}

// Takes the GL enum, such as GL_TEXTURE0 + 1, not the bare index 1. Without the entry point the
// active unit stays unchanged.
void GlShaders::activeTexture(unsigned int textureUnit) {
    GlShapes::flushPendingQuads();
    if (gl::glActiveTexture != nullptr) {
        gl::glActiveTexture(textureUnit);
    }
}

void GlShaders::setLineWidth(float width) {
    GlShapes::flushPendingQuads();
    glLineWidth(width);
}

int GlShaders::loadAndLink() {
    int status = loadVertexShader(vertexPath);
    if (status != STATUS_SUCCESS) {
        return status;
    }
    status = loadFragmentShader(fragmentPath);
    if (status != STATUS_SUCCESS) {
        return status;
    }
    return compileAndLink();
}

// Locations exist only once the program is linked, so the lookup comes last.
int GlShaders::build() {
    const int status = loadAndLink();
    if (status != STATUS_SUCCESS) {
        return status;
    }
    return lookUpVariables(variables());
}

// Writes each location through the table's pointer and stops at the first one missing; entries
// before it have already been written.
int GlShaders::lookUpVariables(const std::vector<Variable>& table) {
    for (const Variable& variable : table) {
        *variable.location = variable.isAttribute ? gl::glGetAttribLocation(program, variable.name)
                                                  : gl::glGetUniformLocation(program, variable.name);
        // GL gives -1 also for a variable the linker dropped because the shader does not use it,
        // so each listed variable must really be used or the build fails.
        if (*variable.location < 0) {
            ZUZ_LOG(zuz::LOG_ERROR, DRAW,
                    "Shader variable " << variable.name << " cannot be found in shader: " << name);
            return STATUS_FAILURE;
        }
    }
    return STATUS_SUCCESS;
}

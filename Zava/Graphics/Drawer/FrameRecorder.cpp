/*
 * Captures the draws and clears of a frame instead of making them, writing each both as a
 * replayable command and as bytes in a record that can be compared with another frame's. begin()
 * starts a pass, beforeDraw() and clear() fill it, end() tells whether the record is whole, and
 * then drawHeld() replays the commands or dropHeld() discards them. Whatever cannot be captured
 * goes through stopHolding(), which first replays what is held so that the drawing order survives.
 * All of it shares one static State.
 */
#include "Zava/Graphics/Drawer/FrameRecorder.h"

#include "Zava/Graphics/Drawer/DrawWatch.h"
#include "Zava/Graphics/Drawer/GlEntryPoints.h"

#include <array>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>

namespace {

enum class Kind { FLOATS, MATRIX, INTS };

// One location to read and set; an array uniform takes one slot for each element.
struct UniformSlot {
    GLint location = -1;
    Kind kind = Kind::FLOATS;
    /// Values read back; a matrix's side for MATRIX.
    int count = 0;
    int side = 0;
    /// The binding and target of a sampler, else 0.
    GLenum samplerBinding = 0;
    GLenum samplerTarget = 0;
};

// The slot order is also the order of the values in Uniforms. Slots with a negative location stay
// in the list and are skipped by whoever walks it.
struct ProgramTable {
    GLint activeUniforms = -1;
    GLint activeAttributes = 0;
    std::vector<UniformSlot> slots;
    // False once a uniform has a type that describe() refuses; draws with such a program are not
    // held.
    bool known = true;
};

/// The fixed-function state a held draw depends on; all members four bytes, so no padding is written down.
struct Fixed {
    std::array<GLint, 4> viewport{};
    GLint scissor = 0;
    std::array<GLint, 4> scissorBox{};
    GLint blend = 0;
    // Source RGB, destination RGB, source alpha, destination alpha, then the RGB and alpha
    // equations. The reading and setting code index by this order.
    std::array<GLint, 6> blendFunctions{};
    std::array<GLint, 4> colorMask{};
    GLint lineSmooth = 0;
    GLint polygonSmooth = 0;
    GLfloat lineWidth = 1.0F;
    GLfloat pointSize = 1.0F;
};

// Where one vertex array lies in State::vertices, offset and size in bytes. An offset is kept
// rather than a pointer because the vector moves as it grows.
struct ArrayPlace {
    GLint location = 0;
    GLint components = 0;
    std::size_t offset = 0;
    std::size_t size = 0;
};

// Values of all slots packed end to end without locations, so they mean something only together
// with the table they were read by.
struct Uniforms {
    std::vector<GLfloat> floats;
    std::vector<GLint> ints;
    /// For each sampler, in slot order: its unit and texture.
    std::vector<std::pair<GLint, GLuint>> textures;
};

// A clear uses mask, clearColor and fixed; a draw uses the other fields and fixed.
struct Command {
    bool isClear = false;
    GLenum mode = 0;
    GLsizei count = 0;
    GLuint program = 0;
    GLbitfield mask = 0;
    std::array<GLfloat, 4> clearColor{};
    Fixed fixed;
    Uniforms uniforms;
    std::vector<ArrayPlace> arrays;
};

struct State {
    bool recording = false;
    bool holding = false;
    // True while the record covers everything drawn since begin().
    bool complete = false;
    int recordTarget = 0;
    // Tells beforeDraw() which draws belong to the frame, while recordTarget is where held
    // commands are replayed. No framebuffer has the name -1, so until setFrameTarget() is called
    // each draw counts as going elsewhere.
    int frameTarget = -1;
    std::uint64_t generation = 0;
    std::vector<unsigned char> record;
    std::vector<Command> held;
    std::vector<unsigned char> vertices;
    std::unordered_map<GLuint, ProgramTable> programs;
    GLuint replayBuffer = 0;
};

State& state() {
    static State instance;
    return instance;
}

void put(const void* data, std::size_t size) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    state().record.insert(state().record.end(), bytes, bytes + size);
}

// Copies the object's raw bytes, so T must be plain data without padding; stray padding bytes
// could make equal frames compare unequal.
template <typename T>
void put(const T& value) {
    put(&value, sizeof value);
}

template <typename T>
void putAll(const std::vector<T>& values) {
    // The length comes first so that neighbouring lists cannot run together: {1, 2} and {3} would
    // otherwise give the same bytes as {1} and {2, 3}.
    put(values.size());
    put(values.data(), values.size() * sizeof(T));
}

// How a uniform of each type is read back and set; false for a type a record cannot hold.
bool describe(GLenum type, UniformSlot& slot) {
    switch (type) {
    case GL_FLOAT: slot.count = 1; return true;
    case GL_FLOAT_VEC2: slot.count = 2; return true;
    case GL_FLOAT_VEC3: slot.count = 3; return true;
    case GL_FLOAT_VEC4: slot.count = 4; return true;
    case GL_FLOAT_MAT2: slot.kind = Kind::MATRIX; slot.side = 2; slot.count = 4; return true;
    case GL_FLOAT_MAT3: slot.kind = Kind::MATRIX; slot.side = 3; slot.count = 9; return true;
    case GL_FLOAT_MAT4: slot.kind = Kind::MATRIX; slot.side = 4; slot.count = 16; return true;
    case GL_INT:
    // Booleans are read back and set as integers, which OpenGL converts in both directions.
    case GL_BOOL: slot.kind = Kind::INTS; slot.count = 1; return true;
    case GL_INT_VEC2:
    case GL_BOOL_VEC2: slot.kind = Kind::INTS; slot.count = 2; return true;
    case GL_INT_VEC3:
    case GL_BOOL_VEC3: slot.kind = Kind::INTS; slot.count = 3; return true;
    case GL_INT_VEC4:
    case GL_BOOL_VEC4: slot.kind = Kind::INTS; slot.count = 4; return true;
    case GL_SAMPLER_2D:
        // A sampler's own value is a texture unit number. The binding name is for asking which
        // texture sits on that unit, the target for binding it there again.
        slot.kind = Kind::INTS;
        slot.count = 1;
        slot.samplerBinding = GL_TEXTURE_BINDING_2D;
        slot.samplerTarget = GL_TEXTURE_2D;
        return true;
    case GL_SAMPLER_2D_RECT:
        slot.kind = Kind::INTS;
        slot.count = 1;
        slot.samplerBinding = GL_TEXTURE_BINDING_RECTANGLE;
        slot.samplerTarget = GL_TEXTURE_RECTANGLE;
        return true;
    default: return false;
    }
}

ProgramTable buildTable(GLuint program, GLint activeUniforms) {
    ProgramTable table;
    table.activeUniforms = activeUniforms;
    gl::glGetProgramiv(program, GL_ACTIVE_ATTRIBUTES, &table.activeAttributes);
    GLint longest = 0;
    gl::glGetProgramiv(program, GL_ACTIVE_UNIFORM_MAX_LENGTH, &longest);
    // Leaves room for one character even when the program has no uniforms and the reported length
    // is 0.
    std::string name(static_cast<std::size_t>(longest) + 1, '\0');
    for (GLint i = 0; i < activeUniforms; ++i) {
        GLsizei length = 0;
        GLint size = 0;
        GLenum type = 0;
        gl::glGetActiveUniform(program, static_cast<GLuint>(i), static_cast<GLsizei>(name.size()), &length, &size,
                               &type, name.data());
        UniformSlot slot;
        if (!describe(type, slot)) {
            // The unfinished table is still cached, so later draws with this program are refused
            // without another scan.
            table.known = false;
            return table;
        }
        std::string base(name.data(), static_cast<std::size_t>(length));
        if (size <= 1) {
            slot.location = gl::glGetUniformLocation(program, base.c_str());
            table.slots.push_back(slot);
            continue;
        }
        // An array is read and set one element at a time.
        if (const auto bracket = base.find('['); bracket != std::string::npos) {
            // An array can be reported as "name[0]". Cut to "name", with size 3, it gives the
            // lookups "name[0]", "name[1]" and "name[2]" below.
            base.erase(bracket);
        }
        for (GLint element = 0; element < size; ++element) {
            slot.location = gl::glGetUniformLocation(program, (base + "[" + std::to_string(element) + "]").c_str());
            table.slots.push_back(slot);
        }
    }
    return table;
}

// Finds the program's table, or builds it at first use. The returned reference survives the
// insertion of other programs, since an unordered_map does not move its elements when it rehashes.
const ProgramTable& tableOf(GLuint program) {
    GLint activeUniforms = 0;
    gl::glGetProgramiv(program, GL_ACTIVE_UNIFORMS, &activeUniforms);
    auto& programs = state().programs;
    auto found = programs.find(program);
    // A program name used again for another program has another table.
    if (found == programs.end() || found->second.activeUniforms != activeUniforms) {
        found = programs.insert_or_assign(program, buildTable(program, activeUniforms)).first;
    }
    return found->second;
}

// Asks the program by name, so it need not be the one in use. The floats buffer holds the largest
// case, a 4 by 4 matrix, and only slot.count values of it are copied out.
Uniforms readUniforms(GLuint program, const ProgramTable& table) {
    Uniforms values;
    std::array<GLfloat, 16> floats{};
    std::array<GLint, 4> ints{};
    for (const UniformSlot& slot : table.slots) {
        if (slot.location < 0) {
            continue;
        }
        if (slot.kind != Kind::INTS) {
            gl::glGetUniformfv(program, slot.location, floats.data());
            values.floats.insert(values.floats.end(), floats.begin(), floats.begin() + slot.count);
            continue;
        }
        gl::glGetUniformiv(program, slot.location, ints.data());
        values.ints.insert(values.ints.end(), ints.begin(), ints.begin() + slot.count);
        if (slot.samplerBinding != 0) {
            GLint active = GL_TEXTURE0;
            glGetIntegerv(GL_ACTIVE_TEXTURE, &active);
            // A binding can be queried only on the active unit, so the unit is switched for the
            // query and switched back. A sampler value of 2 looks at GL_TEXTURE2.
            gl::glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + ints[0]));
            GLint texture = 0;
            glGetIntegerv(slot.samplerBinding, &texture);
            gl::glActiveTexture(static_cast<GLenum>(active));
            // One entry for each located sampler slot. readLive() and replay() count through the
            // same slots with the same condition, so a change to it must be made in all three.
            values.textures.emplace_back(ints[0], static_cast<GLuint>(texture));
        }
    }
    return values;
}

// Sets values on the program in use, so glUseProgram must come first. The two cursors advance as
// readUniforms() appended: for a vec4 followed by a mat4, the vector takes floats 0 to 3 and the
// matrix 4 to 19.
void setUniforms(const ProgramTable& table, const Uniforms& values) {
    std::size_t nextFloat = 0;
    std::size_t nextInt = 0;
    for (const UniformSlot& slot : table.slots) {
        if (slot.location < 0) {
            continue;
        }
        if (slot.kind == Kind::INTS) {
            const GLint* v = &values.ints[nextInt];
            nextInt += static_cast<std::size_t>(slot.count);
            switch (slot.count) {
            case 1: gl::glUniform1iv(slot.location, 1, v); break;
            case 2: gl::glUniform2iv(slot.location, 1, v); break;
            case 3: gl::glUniform3iv(slot.location, 1, v); break;
            default: gl::glUniform4iv(slot.location, 1, v); break;
            }
            continue;
        }
        const GLfloat* v = &values.floats[nextFloat];
        nextFloat += static_cast<std::size_t>(slot.count);
        if (slot.kind == Kind::MATRIX) {
            switch (slot.side) {
            // No transposing: matrices are read back in the column order in which they are set.
            case 2: gl::glUniformMatrix2fv(slot.location, 1, GL_FALSE, v); break;
            case 3: gl::glUniformMatrix3fv(slot.location, 1, GL_FALSE, v); break;
            default: gl::glUniformMatrix4fv(slot.location, 1, GL_FALSE, v); break;
            }
            continue;
        }
        switch (slot.count) {
        case 1: gl::glUniform1fv(slot.location, 1, v); break;
        case 2: gl::glUniform2fv(slot.location, 1, v); break;
        case 3: gl::glUniform3fv(slot.location, 1, v); break;
        default: gl::glUniform4fv(slot.location, 1, v); break;
        }
    }
}

GLint enabled(GLenum capability) {
    return glIsEnabled(capability) == GL_TRUE ? 1 : 0;
}

// False when the state holds something a held draw does not carry.
bool readFixed(Fixed& fixed) {
    // Fixed has no field for any of these, so a replay could not reproduce them. Both refusals
    // come before anything is written to fixed.
    for (const GLenum capability :
         {GL_DEPTH_TEST, GL_STENCIL_TEST, GL_CULL_FACE, GL_COLOR_LOGIC_OP, GL_POLYGON_OFFSET_FILL}) {
        if (glIsEnabled(capability) == GL_TRUE) {
            return false;
        }
    }
    std::array<GLfloat, 4> blendColor{};
    glGetFloatv(GL_BLEND_COLOR, blendColor.data());
    // All zeros is OpenGL's initial blend colour; another value might affect blending and is not
    // carried.
    if (blendColor != std::array<GLfloat, 4>{}) {
        return false;
    }
    glGetIntegerv(GL_VIEWPORT, fixed.viewport.data());
    fixed.scissor = enabled(GL_SCISSOR_TEST);
    glGetIntegerv(GL_SCISSOR_BOX, fixed.scissorBox.data());
    fixed.blend = enabled(GL_BLEND);
    const std::array<GLenum, 6> blendNames{GL_BLEND_SRC_RGB,     GL_BLEND_DST_RGB,       GL_BLEND_SRC_ALPHA,
                                           GL_BLEND_DST_ALPHA,   GL_BLEND_EQUATION_RGB, GL_BLEND_EQUATION_ALPHA};
    for (std::size_t i = 0; i < blendNames.size(); ++i) {
        glGetIntegerv(blendNames[i], &fixed.blendFunctions[i]);
    }
    std::array<GLboolean, 4> mask{};
    glGetBooleanv(GL_COLOR_WRITEMASK, mask.data());
    for (std::size_t i = 0; i < mask.size(); ++i) {
        // Widened from one byte to four, which keeps Fixed free of padding.
        fixed.colorMask[i] = mask[i] == GL_TRUE ? 1 : 0;
    }
    fixed.lineSmooth = enabled(GL_LINE_SMOOTH);
    fixed.polygonSmooth = enabled(GL_POLYGON_SMOOTH);
    glGetFloatv(GL_LINE_WIDTH, &fixed.lineWidth);
    glGetFloatv(GL_POINT_SIZE, &fixed.pointSize);
    return true;
}

void setEnabled(GLenum capability, GLint on) {
    if (on != 0) {
        glEnable(capability);
    } else {
        glDisable(capability);
    }
}

void setFixed(const Fixed& fixed) {
    glViewport(fixed.viewport[0], fixed.viewport[1], fixed.viewport[2], fixed.viewport[3]);
    setEnabled(GL_SCISSOR_TEST, fixed.scissor);
    // The box is set even with the scissor test off, so that enabling the test later finds the
    // expected box.
    glScissor(fixed.scissorBox[0], fixed.scissorBox[1], fixed.scissorBox[2], fixed.scissorBox[3]);
    setEnabled(GL_BLEND, fixed.blend);
    const auto& f = fixed.blendFunctions;
    gl::glBlendFuncSeparate(static_cast<GLenum>(f[0]), static_cast<GLenum>(f[1]), static_cast<GLenum>(f[2]),
                            static_cast<GLenum>(f[3]));
    gl::glBlendEquationSeparate(static_cast<GLenum>(f[4]), static_cast<GLenum>(f[5]));
    glColorMask(fixed.colorMask[0] != 0 ? GL_TRUE : GL_FALSE, fixed.colorMask[1] != 0 ? GL_TRUE : GL_FALSE,
                fixed.colorMask[2] != 0 ? GL_TRUE : GL_FALSE, fixed.colorMask[3] != 0 ? GL_TRUE : GL_FALSE);
    setEnabled(GL_LINE_SMOOTH, fixed.lineSmooth);
    setEnabled(GL_POLYGON_SMOOTH, fixed.polygonSmooth);
    glLineWidth(fixed.lineWidth);
    glPointSize(fixed.pointSize);
}

void putFixed(const Fixed& fixed) {
    put(fixed);
}

int drawFramebuffer() {
    GLint framebuffer = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &framebuffer);
    return framebuffer;
}

/// The state the program's own drawing left, put back after held draws were made.
struct LiveState {
    GLint program = 0;
    GLint activeTexture = GL_TEXTURE0;
    GLint arrayBuffer = 0;
    Fixed fixed;
    std::array<GLfloat, 4> clearColor{};
    std::array<GLfloat, 4> blendColor{};
    GLint depthTest = 0;
    GLint stencilTest = 0;
    GLint cullFace = 0;
    struct Texture {
        GLint unit;
        GLenum target;
        GLenum binding;
        GLint texture;
    };
    std::vector<Texture> textures;
    struct Attribute {
        GLuint location;
        GLint enabled, buffer, size, type, normalized, stride;
        void* pointer;
    };
    std::vector<Attribute> attributes;
    std::vector<std::pair<GLuint, Uniforms>> uniforms;
};

// Saves what replaying the commands will overwrite. Units, programs and attribute locations are
// collected in sets first, so those shared by many commands are read once. The fixed state is read
// here directly because readFixed() may refuse and return with nothing filled in.
LiveState readLive(const std::vector<Command>& commands) {
    LiveState live;
    glGetIntegerv(GL_CURRENT_PROGRAM, &live.program);
    glGetIntegerv(GL_ACTIVE_TEXTURE, &live.activeTexture);
    glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &live.arrayBuffer);
    glGetIntegerv(GL_VIEWPORT, live.fixed.viewport.data());
    live.fixed.scissor = enabled(GL_SCISSOR_TEST);
    glGetIntegerv(GL_SCISSOR_BOX, live.fixed.scissorBox.data());
    live.fixed.blend = enabled(GL_BLEND);
    const std::array<GLenum, 6> blendNames{GL_BLEND_SRC_RGB,   GL_BLEND_DST_RGB,       GL_BLEND_SRC_ALPHA,
                                           GL_BLEND_DST_ALPHA, GL_BLEND_EQUATION_RGB, GL_BLEND_EQUATION_ALPHA};
    for (std::size_t i = 0; i < blendNames.size(); ++i) {
        glGetIntegerv(blendNames[i], &live.fixed.blendFunctions[i]);
    }
    std::array<GLboolean, 4> mask{};
    glGetBooleanv(GL_COLOR_WRITEMASK, mask.data());
    for (std::size_t i = 0; i < mask.size(); ++i) {
        live.fixed.colorMask[i] = mask[i] == GL_TRUE ? 1 : 0;
    }
    live.fixed.lineSmooth = enabled(GL_LINE_SMOOTH);
    live.fixed.polygonSmooth = enabled(GL_POLYGON_SMOOTH);
    glGetFloatv(GL_LINE_WIDTH, &live.fixed.lineWidth);
    glGetFloatv(GL_POINT_SIZE, &live.fixed.pointSize);
    glGetFloatv(GL_COLOR_CLEAR_VALUE, live.clearColor.data());
    live.depthTest = enabled(GL_DEPTH_TEST);
    live.stencilTest = enabled(GL_STENCIL_TEST);
    live.cullFace = enabled(GL_CULL_FACE);

    std::set<std::pair<GLint, GLenum>> units;
    std::set<GLuint> programs;
    std::set<GLint> locations;
    for (const Command& command : commands) {
        if (command.isClear) {
            continue;
        }
        programs.insert(command.program);
        // The table exists because beforeDraw() built it before holding the command.
        const ProgramTable& table = state().programs.at(command.program);
        std::size_t sampler = 0;
        for (const UniformSlot& slot : table.slots) {
            if (slot.location >= 0 && slot.samplerBinding != 0) {
                units.emplace(command.uniforms.textures[sampler++].first, slot.samplerTarget);
            }
        }
        for (const ArrayPlace& array : command.arrays) {
            locations.insert(array.location);
        }
    }
    for (const auto& [unit, target] : units) {
        gl::glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + unit));
        const GLenum binding = target == GL_TEXTURE_2D ? GL_TEXTURE_BINDING_2D : GL_TEXTURE_BINDING_RECTANGLE;
        GLint texture = 0;
        glGetIntegerv(binding, &texture);
        live.textures.push_back({unit, target, binding, texture});
    }
    gl::glActiveTexture(static_cast<GLenum>(live.activeTexture));
    for (const GLint location : locations) {
        LiveState::Attribute attribute{static_cast<GLuint>(location), 0, 0, 0, 0, 0, 0, nullptr};
        gl::glGetVertexAttribiv(attribute.location, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &attribute.enabled);
        // The buffer belongs to each attribute separately from the current GL_ARRAY_BUFFER
        // binding, so both are saved.
        gl::glGetVertexAttribiv(attribute.location, GL_VERTEX_ATTRIB_ARRAY_BUFFER_BINDING, &attribute.buffer);
        gl::glGetVertexAttribiv(attribute.location, GL_VERTEX_ATTRIB_ARRAY_SIZE, &attribute.size);
        gl::glGetVertexAttribiv(attribute.location, GL_VERTEX_ATTRIB_ARRAY_TYPE, &attribute.type);
        gl::glGetVertexAttribiv(attribute.location, GL_VERTEX_ATTRIB_ARRAY_NORMALIZED, &attribute.normalized);
        gl::glGetVertexAttribiv(attribute.location, GL_VERTEX_ATTRIB_ARRAY_STRIDE, &attribute.stride);
        gl::glGetVertexAttribPointerv(attribute.location, GL_VERTEX_ATTRIB_ARRAY_POINTER, &attribute.pointer);
        live.attributes.push_back(attribute);
    }
    for (const GLuint program : programs) {
        // Uniform values live in the program object, so a replay changes them even for programs
        // that are not in use afterwards.
        live.uniforms.emplace_back(program, readUniforms(program, state().programs.at(program)));
    }
    return live;
}

// Puts back what readLive() saved. Uniforms go first, since setting them means using each program
// in turn; the program that was live is selected after that.
void restoreLive(const LiveState& live) {
    for (const auto& [program, values] : live.uniforms) {
        gl::glUseProgram(program);
        setUniforms(state().programs.at(program), values);
    }
    gl::glUseProgram(static_cast<GLuint>(live.program));
    for (const LiveState::Texture& texture : live.textures) {
        gl::glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + texture.unit));
        glBindTexture(texture.target, static_cast<GLuint>(texture.texture));
    }
    gl::glActiveTexture(static_cast<GLenum>(live.activeTexture));
    for (const LiveState::Attribute& attribute : live.attributes) {
        // glVertexAttribPointer takes the buffer bound at the time of the call, so each
        // attribute's buffer is bound before it and the general binding is restored after the
        // loop.
        gl::glBindBuffer(GL_ARRAY_BUFFER, static_cast<GLuint>(attribute.buffer));
        gl::glVertexAttribPointer(attribute.location, attribute.size, static_cast<GLenum>(attribute.type),
                                  attribute.normalized != 0 ? GL_TRUE : GL_FALSE, attribute.stride, attribute.pointer);
        if (attribute.enabled != 0) {
            gl::glEnableVertexAttribArray(attribute.location);
        } else {
            gl::glDisableVertexAttribArray(attribute.location);
        }
    }
    gl::glBindBuffer(GL_ARRAY_BUFFER, static_cast<GLuint>(live.arrayBuffer));
    setFixed(live.fixed);
    glClearColor(live.clearColor[0], live.clearColor[1], live.clearColor[2], live.clearColor[3]);
    setEnabled(GL_DEPTH_TEST, live.depthTest);
    setEnabled(GL_STENCIL_TEST, live.stencilTest);
    setEnabled(GL_CULL_FACE, live.cullFace);
}

void replay(const Command& command) {
    State& s = state();
    // Needed for clears too, as glClear obeys the scissor box and the colour mask.
    setFixed(command.fixed);
    if (command.isClear) {
        glClearColor(command.clearColor[0], command.clearColor[1], command.clearColor[2], command.clearColor[3]);
        glClear(command.mask);
        return;
    }
    const ProgramTable& table = s.programs.at(command.program);
    gl::glUseProgram(command.program);
    setUniforms(table, command.uniforms);
    std::size_t sampler = 0;
    for (const UniformSlot& slot : table.slots) {
        if (slot.location >= 0 && slot.samplerBinding != 0) {
            const auto& [unit, texture] = command.uniforms.textures[sampler++];
            gl::glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + unit));
            glBindTexture(slot.samplerTarget, texture);
        }
    }
    if (s.replayBuffer == 0) {
        // Made at the first replayed draw and used again for later ones; glBufferData replaces its
        // contents each time.
        gl::glGenBuffers(1, &s.replayBuffer);
    }
    gl::glBindBuffer(GL_ARRAY_BUFFER, s.replayBuffer);
    std::size_t total = 0;
    for (const ArrayPlace& array : command.arrays) {
        total += array.size;
    }
    // beforeDraw() appends a command's arrays one after another, so a single upload covers them.
    // With offsets 800 and 960 and sizes 160 and 80, 240 bytes are sent from 800 on, and the
    // arrays start at 0 and 160 in the buffer.
    const std::size_t first = command.arrays.empty() ? 0 : command.arrays.front().offset;
    gl::glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(total), s.vertices.data() + first, GL_STREAM_DRAW);
    for (const ArrayPlace& array : command.arrays) {
        const auto location = static_cast<GLuint>(array.location);
        gl::glEnableVertexAttribArray(location);
        gl::glVertexAttribPointer(location, array.components, GL_FLOAT, GL_FALSE, 0,
                                  reinterpret_cast<const void*>(array.offset - first));
    }
    // Calls OpenGL directly, because DrawWatch already heard of this draw in beforeDraw().
    glDrawArrays(command.mode, 0, command.count);
    for (const ArrayPlace& array : command.arrays) {
        // An array left enabled would still be read by a later command that does not supply that
        // location.
        gl::glDisableVertexAttribArray(static_cast<GLuint>(array.location));
    }
}

// Makes the held draws and stops holding: the rest of the frame draws straight.
void drawHeldNow() {
    State& s = state();
    s.holding = false;
    if (s.held.empty()) {
        return;
    }
    // Must come before the first replay, which overwrites the state saved here.
    const LiveState live = readLive(s.held);
    // Held until now, they still go where they were aimed: the frame, whatever is bound at this point.
    GLint framebuffer = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &framebuffer);
    gl::glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(s.recordTarget));
    for (const Command& command : s.held) {
        replay(command);
    }
    gl::glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(framebuffer));
    restoreLive(live);
    s.held.clear();
    s.vertices.clear();
}

// Gives up on the record in the middle of a frame: later draws will not enter it, so it no longer
// describes the whole picture. Does nothing once holding has ended.
void stopHolding() {
    State& s = state();
    if (s.holding) {
        s.complete = false;
        drawHeldNow();
    }
}

}  // namespace

// Discards leftovers of an earlier pass. The program tables, the generation and the frame target
// carry over.
void FrameRecorder::begin(int framebuffer) {
    State& s = state();
    s.recording = true;
    s.holding = true;
    s.complete = true;
    s.recordTarget = framebuffer;
    s.record.clear();
    s.held.clear();
    s.vertices.clear();
}

// Reports whether the record is whole, and resets that answer, so a second call returns false.
// Holding is not ended here; drawHeld() or dropHeld() does that.
bool FrameRecorder::end() {
    State& s = state();
    s.recording = false;
    return std::exchange(s.complete, false);
}

bool FrameRecorder::isRecording() {
    return state().recording;
}

// Unlike stopHolding(), this leaves the completeness of the record as it is.
void FrameRecorder::drawHeld() {
    drawHeldNow();
}

// The record itself is untouched, so takeRecord() still returns it afterwards.
void FrameRecorder::dropHeld() {
    State& s = state();
    s.holding = false;
    s.held.clear();
    s.vertices.clear();
}

void FrameRecorder::spoil() {
    State& s = state();
    // Set here as well because stopHolding() clears it only while draws are being held.
    s.complete = false;
    stopHolding();
}

// Moves the bytes out and leaves an empty record, so a second call before new draws returns
// nothing.
std::vector<unsigned char> FrameRecorder::takeRecord() {
    return std::exchange(state().record, {});
}

void FrameRecorder::setFrameTarget(int framebuffer) {
    state().frameTarget = framebuffer;
}

// Returns true when the caller must make the draw itself and false when it was captured. Vertex
// data is copied, so the caller may reuse its arrays at once.
bool FrameRecorder::beforeDraw(unsigned int mode, int vertexCount, std::initializer_list<Array> arrays) {
    State& s = state();
    const int framebuffer = drawFramebuffer();
    DrawWatch::noteDraw(mode, vertexCount, framebuffer);
    if (framebuffer != s.frameTarget) {
        // Drawing into a texture: what is held must be drawn before the texture changes under it.
        stopHolding();
        // The draw may change a texture's pixels while its name stays the same. The new generation
        // keeps frames from before and after apart.
        ++s.generation;
        return true;
    }
    if (!s.holding) {
        return true;
    }
    Command command;
    command.mode = mode;
    command.count = vertexCount;
    GLint program = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    command.program = static_cast<GLuint>(program);
    const ProgramTable* table = program != 0 ? &tableOf(command.program) : nullptr;
    // The fixed-function pipeline, unknown uniforms, attributes the draw does not feed or state the
    // record does not carry: drawn straight.
    if (table == nullptr || !table->known || table->activeAttributes > static_cast<GLint>(arrays.size()) ||
        !readFixed(command.fixed)) {
        // Replays the earlier draws first, so the caller's own draw lands on top of them. For
        // example, two arrays given to a program with three active attributes lead here.
        stopHolding();
        return true;
    }
    command.uniforms = readUniforms(command.program, *table);
    for (const Array& array : arrays) {
        const std::size_t offset = s.vertices.size();
        const auto* bytes = static_cast<const unsigned char*>(array.data);
        s.vertices.insert(s.vertices.end(), bytes, bytes + array.size);
        command.arrays.push_back({array.location, array.components, offset, array.size});
    }
    // A tag starts each entry, 'D' for a draw and 'C' for a clear.
    put('D');
    put(command.mode);
    put(command.count);
    // Programs and textures enter the record by name, not by content; changed texture content
    // shows in the generation instead.
    put(command.program);
    putFixed(command.fixed);
    putAll(command.uniforms.floats);
    putAll(command.uniforms.ints);
    putAll(command.uniforms.textures);
    for (const ArrayPlace& array : command.arrays) {
        put(array.location);
        put(array.components);
        // The size goes before the bytes, which marks where they end. The offset is left out of
        // the record because it only says where the copy lies.
        put(array.size);
        put(s.vertices.data() + array.offset, array.size);
    }
    s.held.push_back(std::move(command));
    return false;
}

// Holds the clear, or makes it at once when it is aimed at another framebuffer, nothing is being
// held or the state cannot be carried. In those cases held draws are made first, so the clear does
// not overtake them.
void FrameRecorder::clear(unsigned int mask) {
    State& s = state();
    Command command;
    if (!s.holding || drawFramebuffer() != s.recordTarget || !readFixed(command.fixed)) {
        stopHolding();
        glClear(mask);
        return;
    }
    command.isClear = true;
    command.mask = mask;
    // Read now, since the program may set another clear colour before the replay.
    glGetFloatv(GL_COLOR_CLEAR_VALUE, command.clearColor.data());
    put('C');
    put(command.mask);
    put(command.clearColor);
    putFixed(command.fixed);
    s.held.push_back(std::move(command));
}

// Call it before the content changes: the held draws are made during this call and still see the
// old pixels.
void FrameRecorder::noteTextureContent() {
    State& s = state();
    // Held draws read textures as they are now.
    stopHolding();
    ++s.generation;
}

std::uint64_t FrameRecorder::contentGeneration() {
    return state().generation;
}

// Forgets everything, including the replay buffer's name, so the next replayed draw generates a
// new one. The frame target returns to -1 and has to be set again.
void FrameRecorder::reset() {
    State& s = state();
    s = State{};
}

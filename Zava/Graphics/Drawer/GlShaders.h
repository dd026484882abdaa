#pragma once

#include "Zava/Graphics/Drawer/GlExtensions.h"
#include "Zava/Graphics/Drawer/GlShapes.h"

#include <string>
#include <vector>

/// A shader program: name, source files, the GL objects and the program's own
/// stream buffers. Built lazily at the first enable: load, compile and link, then
/// look up the table of variables each program class supplies.
class GlShaders : public GlExtensions {
public:
    static constexpr int STATUS_SUCCESS = 1;
    static constexpr int STATUS_FAILURE = 4;

    GlShaders(std::string name, std::string vertexPath, std::string fragmentPath);
    ~GlShaders() override;
    GlShaders(const GlShaders&) = delete;
    GlShaders& operator=(const GlShaders&) = delete;

    /// Builds on first use; selects the program when it is ready.
    virtual bool enable();
    virtual void disable();

    bool ensureBuilt();
    int loadVertexShader(const std::string& path);
    int loadFragmentShader(const std::string& path);
    int compileAndLink();
    void logShaderInfoLog(unsigned int shader);
    void logProgramInfoLog(unsigned int programObject);

    static void activeTexture(unsigned int textureUnit);
    static void setLineWidth(float width);

    bool isReady() const { return ready; }
    const std::string& getName() const { return name; }
    unsigned int getProgram() const { return program; }
    GlShapes& getShapes() { return shapes; }

protected:
    /// One variable of the program, looked up by the build.
    struct Variable {
        bool isAttribute;
        const char* name;
        int* location;
    };

    /// The program's variables in lookup order, each with the member that receives its location.
    virtual std::vector<Variable> variables() = 0;
    /// Loads and links, then looks up `variables()`.
    virtual int build();
    /// Looks the variables up in order; logs and fails at the first one missing.
    int lookUpVariables(const std::vector<Variable>& table);
    /// The load, compile and link steps every build starts with.
    int loadAndLink();

    GlShapes shapes;
    unsigned int program = 0;
    std::string vertexPath;
    std::string fragmentPath;
    bool ready = false;
    std::string name;
    unsigned int vertexShader = 0;
    unsigned int fragmentShader = 0;

private:
    int loadShader(unsigned int shader, const std::string& path, const char* kind);
    void deleteObjects();
};

/// Turns the precision qualifiers of OpenGL ES sources into blanks for desktop OpenGL.
void stripPrecisionQualifiers(std::string& source);
void replaceAll(std::string& text, const std::string& pattern, const std::string& replacement);

#include "Zava/Graphics/Drawer/SymbolShader.h"

SymbolShader::SymbolShader(std::string name, std::string vertexPath, std::string fragmentPath)
    : GlShaders(std::move(name), std::move(vertexPath), std::move(fragmentPath)) {}

int SymbolShader::build() {
    const int status = loadAndLink();
    if (status != STATUS_SUCCESS) {
        return status;
    }
    return lookUpVariables({{false, "MVP", &mvp},
                            {false, "symbolTexture", &symbolTexture},
                            {false, "iconSize", &iconSize},
                            {true, "vertexPosition", &vertexPosition},
                            {true, "vertexTexCoord", &vertexTexCoord}});
}

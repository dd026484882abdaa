/*
 * Loads the PNG files of a fixed list of folders into OpenGL textures and serves them by key. The
 * images live in a static registry apart from the SymbolManager object, so destroyInstance leaves
 * them and their textures in place. Constructing a manager reads the folders again and replaces
 * entries of the same key. resetRegistry alone does not bring a reload: while the old instance
 * exists, lookups find texture -1, so destroyInstance must be called as well before instance loads
 * anew.
 */
#include "Zava/Graphics/Utils/SymbolManager.h"

#include "Zava/Graphics/Drawer/FrameRecorder.h"
#include "Zava/Graphics/Utils/ImageLoader.h"
#include "Zava/Graphics/Utils/ResourceFolder.h"
#include "framework/files/FileFinder.h"
#include "framework/files/FileSystemUtils.h"
#include "framework/logger/LogModules.h"
#include "framework/logger/Logger.h"

#include <GL/gl.h>

#include <set>
#include <vector>

namespace {
using zuz::modules::CORE;

// The sub-folder becomes part of the key and the root does not: ClearAll in Data/GUI/ and Misc/ is
// Misc/ClearAll.png, while an image in Data/Images/Portrait/ has its bare file name as key.
struct ImageFolder {
    const char* root;
    const char* subFolder;
};

// Later folders replace earlier images of the same key (the three roots without a sub-folder share keys).
constexpr ImageFolder kFolders[] = {
    {"Data/Map/SymbolImages/", ""}, {"Data/Images/Eula/Kiv/", ""}, {"Data/GUI/", "FileBrowser/"},
    {"Data/GUI/", "Legend/"},       {"Data/GUI/", "Ziv/"},         {"Data/GUI/", "Misc/"},
    {"Data/GUI/", "Dispatcher/"},   {"Data/GUI/", "Metar/"},       {"Data/Images/Portrait/", ""},
};

std::unordered_map<std::string, SymbolImage>& registry() {
    static std::unordered_map<std::string, SymbolImage> images;
    return images;
}

std::unique_ptr<SymbolManager>& holder() {
    static std::unique_ptr<SymbolManager> manager;
    return manager;
}

void deleteTexture(const SymbolImage& image) {
    // The field is signed, and -1 and 0 both mean that there is no texture to delete.
    if (image.texture > 0) {
        const GLuint name = static_cast<GLuint>(image.texture);
        FrameRecorder::noteTextureContent();
        glDeleteTextures(1, &name);
    }
}
}  // namespace

SymbolManager::SymbolManager() {
    loadAllSymbols();
}

SymbolManager& SymbolManager::instance() {
    auto& manager = holder();
    if (!manager) {
        manager = std::make_unique<SymbolManager>();
    }
    return *manager;
}

void SymbolManager::destroyInstance() {
    holder().reset();
}

// Needs the context still current, since it deletes textures. References from getSymbol are
// invalid afterwards.
void SymbolManager::resetRegistry() {
    for (const auto& [key, image] : registry()) {
        deleteTexture(image);
    }
    registry().clear();
}

SymbolImage& SymbolManager::getSymbol(const std::string& key) {
    // The reference survives later insertions, because unordered_map keeps its elements in place
    // when it grows; a reload writes into the same entry, so a holder sees the new texture.
    return registry()[key];
}

void SymbolManager::loadAllSymbols() {
    for (const ImageFolder& folder : kFolders) {
        const std::string root = folder.root;
        const std::string subFolder = folder.subFolder;
        FileFinder finder;
        finder.setIncludeFiles(true);
        finder.setIncludeDirectories(false);
        std::vector<std::string> stems;
        finder.listBaseNames(resourcePath(root + subFolder), stems);
        // Two files with one stem (a.png, a.bmp) stand for the same image: load it once.
        std::set<std::string> seen;
        for (const std::string& stem : stems) {
            if (!seen.insert(stem).second) {
                continue;
            }
            const std::string relative = subFolder + stem;
            std::string path;
            // A stem without a usable png path is skipped before the registry is touched, so an
            // image from an earlier folder keeps its key.
            if (!Zava::ComposeFilePath(resourcePath(root), relative, "png", path)) {
                ZUZ_LOG(zuz::LOG_ERROR, CORE,
                        "ERROR: SymbolManager::loadAllSymbols(): File is missing!\t" << relative << "." << "png");
                continue;
            }
            int width = 0;
            int height = 0;
            const unsigned int texture = LoadOpenGLTexture(path, width, height);
            if (texture == 0) {
                ZUZ_LOG(zuz::LOG_ERROR, CORE,
                        "ERROR: SymbolManager::loadAllSymbols()::LoadOpenGLTexture(" << path
                                                                                      << "):\n\tFile couldn't be loaded.");
            }
            // A new key starts with texture -1, which deleteTexture passes over, so first loads
            // and replacements share this path.
            SymbolImage& entry = registry()[relative + ".png"];
            // A replaced image gives its texture back instead of leaking it.
            deleteTexture(entry);
            // A failed load is stored too, as 0 x 0 with texture 0, and displaces an earlier image
            // of the same key.
            entry = SymbolImage{texture == 0 ? 0 : width, texture == 0 ? 0 : height, static_cast<std::int32_t>(texture)};
        }
    }
}

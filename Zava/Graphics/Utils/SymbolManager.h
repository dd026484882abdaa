#pragma once

#include "Zava/Graphics/Utils/SymbolImage.h"

#include <memory>
#include <string>
#include <unordered_map>

/// The registry of the PNG images the interface and the map draw as textured
/// quads, keyed by sub-folder and file name ("Misc/ClearAll.png"). The first
/// instance loads every image folder; GUI thread only, context current.
class SymbolManager {
public:
    /// The process-wide registry, loading every folder on first use.
    static SymbolManager& instance();
    static void destroyInstance();

    /// The key's image; an unknown key is added as width 0, height 0, texture -1.
    SymbolImage& getSymbol(const std::string& key);

    /// Deletes every registry texture and forgets every key, for a context that goes away.
    static void resetRegistry();

    SymbolManager();

private:
    void loadAllSymbols();
};

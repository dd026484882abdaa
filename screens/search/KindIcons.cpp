#include "screens/search/KindIcons.h"

#include "Zava/Graphics/Utils/SymbolManager.h"

#include <array>

namespace Gui {

unsigned int kindIconTexture(int type) {
    static constexpr std::array<const char*, 3> NAMES{"arptNoData.png", "navaid.png", "waypt.png"};
    if (type < 0 || type >= static_cast<int>(NAMES.size())) {
        return 0;
    }
    const int texture = SymbolManager::instance().getSymbol(NAMES[static_cast<std::size_t>(type)]).texture;
    return texture < 0 ? 0U : static_cast<unsigned int>(texture);
}

}  // namespace Gui

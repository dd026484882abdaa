/*
 * Prepares what directory cells share: the converted label, the icon texture and the colour for
 * their state, leaving drawing and label splitting to subclasses.
 */
#include "Zava/Graphics/GUI/Components/DirectoryItem.h"

#include "Zava/Graphics/Drawer/Symbols/GuiColors.h"
#include "Zava/Graphics/Utils/SymbolManager.h"
#include "Zava/Zava_Main/interfaces/TextEncoding.h"

namespace Gui {

// Only the shown label is converted; mEntry keeps the original bytes.
DirectoryItem::DirectoryItem(const DirectoryEntry& entry, const std::string& iconName)
    : mEntry(entry), mShownLabel(utf8ToLatin1(entry.label)) {
    mIcon = SymbolManager::instance().getSymbol("FileBrowser/" + iconName + ".png").texture;
    mTextStyle.setColor(GuiColors::dlsText);
}

const Color& DirectoryItem::colourFor(bool selected, bool pressed) {
    return selected || pressed ? GuiColors::dlsBlue : GuiColors::dlsTextAction;
}

}  // namespace Gui

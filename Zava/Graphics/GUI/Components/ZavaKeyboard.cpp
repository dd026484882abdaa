/*
 * Builds an on-screen keyboard of four pages and fits it into its parent. Each layout pass works
 * out key sizes from millimetres, shrinks them to the space there is, and rebuilds the keys only
 * if that geometry or an icon changed; captions and shift keys are refreshed every time. The page
 * builders set the page under construction, which the key helpers read, and fill rows from left to
 * right through a cursor that moves on after each key. Pages 0 and 1 are the short capital letter
 * and digit pages, 2 and 3 the taller pair with Enter, space and arrows. Clicks end in the base
 * class's key, shift and page methods.
 */
#include "Zava/Graphics/GUI/Components/ZavaKeyboard.h"

#include "Zava/Graphics/Drawer/IconTextures.h"
#include "Zava/Graphics/Drawer/MmToPx.h"
#include "Zava/Graphics/GUI/Components/IconButton.h"
#include "Zava/Graphics/GUI/Components/KeyboardKeyStyles.h"
#include "Zava/Graphics/GUI/Components/TextButton.h"
#include "Zava/Graphics/Utils/SymbolManager.h"
#include "Zava/Zava_Main/interfaces/ApplicationMode.h"

namespace Gui {

namespace {

constexpr double KEY_SIZE_MM = 15.0;
constexpr double KEY_GAP_X_MM = 2.69;
constexpr double KEY_GAP_Y_MM = 2.31;
constexpr double BACKSPACE_ICON_SCALE = 0.5;
constexpr double ARROW_ICON_SCALE = 0.3;
constexpr double SHIFT_ICON_SCALE = 0.25;
constexpr double HIDE_ICON_SCALE = 0.6;

unsigned int textureOf(const std::string& key) {
    const int texture = SymbolManager::instance().getSymbol(key).texture;
    // Zero and negative numbers both become 0; a plain cast would turn -1 into a huge texture
    // number.
    return texture > 0 ? static_cast<unsigned int>(texture) : 0U;
}

// Rounds to the nearest whole pixel for the non-negative sizes used here: 15 at a factor of 0.5 is
// 7.5 and becomes 8.
int scaled(int value, float factor) {
    return static_cast<int>(static_cast<float>(value) * factor + 0.5f);
}

}  // namespace

// Example with keys of 100, gaps of 18 and 15, and a parent of 658 by 480. The row needs 1316, so
// everything is halved to 50, 9 and 8. Three rows then need 182 but may take 160, which gives 44,
// 8 and 7, a short page of 160, a full page of 211 and a left edge of 47.
void ZavaKeyboard::Layout::compute(int availableWidth, int availableHeight) {
    width = availableWidth;
    height = availableHeight;
    keyGapX = mmToPx(KEY_GAP_X_MM);
    keyGapY = mmToPx(KEY_GAP_Y_MM);
    keyWidth = mmToPx(KEY_SIZE_MM);
    keyHeight = keyWidth;
    cornerRadius = mmToPx(cornerRadiusMm);
    const auto shrink = [this](float factor) {
        keyGapX = scaled(keyGapX, factor);
        keyGapY = scaled(keyGapY, factor);
        keyWidth = scaled(keyWidth, factor);
        keyHeight = scaled(keyHeight, factor);
    };
    // Eleven columns with a gap on both outer sides as well, hence twelve gaps.
    const int rowWidth = 11 * keyWidth + 12 * keyGapX;
    if (width < rowWidth && rowWidth > 0) {
        // With no parent the width is 0, so the factor is 0 and all keys and gaps shrink to
        // nothing.
        shrink(static_cast<float>(width) / static_cast<float>(rowWidth));
    }
    // Three rows and four gaps, although the letter pages have four rows.
    const int threeRows = 3 * keyHeight + 4 * keyGapY;
    if (threeRows > height / 3 && threeRows > 0) {
        shrink(static_cast<float>(height / 3) / static_cast<float>(threeRows));
    }
    fullPageHeight = 5 * keyGapY + 4 * keyHeight;
    shortPageHeight = 4 * keyGapY + 3 * keyHeight;
    // Centres the eleven columns with their ten inner gaps; the remaining width is split between
    // the two sides.
    left = (width - 11 * keyWidth - 10 * keyGapX) / 2;
    column9X = 9 * (keyGapX + keyWidth) + left;
    column10X = 10 * (keyGapX + keyWidth) + left;
    backspaceIcon = textureOf("backspace.png");
    hideIcon = textureOf("HideKeyboard.png");
}

// Page heights, left edge and column positions are left out because they follow from the values
// compared. The icons count too, since a key keeps the texture number it was built with.
bool ZavaKeyboard::Layout::sameKeyGeometry(const Layout& other) const {
    return width == other.width && height == other.height && keyGapX == other.keyGapX &&
           keyGapY == other.keyGapY && keyWidth == other.keyWidth && keyHeight == other.keyHeight &&
           cornerRadius == other.cornerRadius && backspaceIcon == other.backspaceIcon &&
           hideIcon == other.hideIcon;
}

ZavaKeyboard::ZavaKeyboard() : mLayout(std::make_shared<Layout>()) {
    markLayoutDirty();
}

std::string ZavaKeyboard::className() const {
    return "ZavaKeyboard";
}

ZavaKeyboard::~ZavaKeyboard() {
    mLayout.reset();
}

void ZavaKeyboard::show() {
    // Dispatchers type on a hardware keyboard.
    if (!isDispatcherMode()) {
        Keyboard::show();
    }
}

int ZavaKeyboard::layout() {
    setPosition(0, 0);
    setSize(0, 0);
    // The base layout runs before the keys are built, and its result is passed on unchanged.
    const int preferred = Keyboard::layout();
    const WindowCollection* parent = getParent();
    mLayout->compute(parent != nullptr ? parent->width() : 0, parent != nullptr ? parent->height() : 0);
    // A key may run setPage from its own click: the keys survive a page change
    // and are rebuilt only for a new geometry, never under the key being clicked.
    if (!mBuiltFor || !mBuiltFor->sameKeyGeometry(*mLayout)) {
        buildKeys();
        // A copy and not the shared object: compute overwrites mLayout in place, so comparing it
        // with itself would hide every change.
        mBuiltFor = std::make_unique<Layout>(*mLayout);
    }
    // Shift state and mixed case can change while the keys stay, so these two steps run even when
    // nothing was rebuilt.
    updateKeyCaps();
    showShiftKeysWithMixedCase();
    return preferred;
}

void ZavaKeyboard::buildKeys() {
    clearKeys();
    // These are plain pointers to keys of the previous build, so they go together with those keys.
    mShiftKeyWindows.clear();
    const Layout& l = *mLayout;
    for (int page = 0; page < PAGE_COUNT; ++page) {
        // Pages 0 and 1 have three rows, 2 and 3 have four. The page's y is its own height, and
        // rowY counts downwards from there.
        const int pageHeight = page < 2 ? l.shortPageHeight : l.fullPageHeight;
        getPageWindow(page).setPosition(0, pageHeight);
        getPageWindow(page).setSize(l.width, pageHeight);
    }
    buildPage0();
    buildPage1();
    buildPage2();
    buildPage3();
    for (int page = 0; page < PAGE_COUNT; ++page) {
        // No key on these pages sends 127 or 9, so the two codes are registered separately for
        // every page.
        addKeyCode(page, 127);
        addKeyCode(page, 9);
    }
}

void ZavaKeyboard::buildPage0() {
    const Layout& l = *mLayout;
    mPageUnderConstruction = 0;
    Row row{l.left, rowY(1)};
    addCharacterKeys(row, "QWERTYUIOP");
    addBackspaceKey(row);
    row = {l.left + l.keyWidth / 2, rowY(2)};
    addCharacterKeys(row, "ASDFGHJKL");
    row = {l.left + l.keyWidth, rowY(3)};
    addCharacterKeys(row, "ZXCVBNM");
    // Jumps over the free space after the last letter, so the last two keys stand in the two
    // rightmost columns.
    row.x = l.column9X;
    addPageSwitchKey(row, "123", 1);
    addHideKey(row);
}

void ZavaKeyboard::buildPage1() {
    const Layout& l = *mLayout;
    mPageUnderConstruction = 1;
    // Four of eleven columns leave seven free, half of them 3.5. With keys of 44, gaps of 8 and a
    // left edge of 47 this gives 229; the four keys end at 429, centred in a width of 658. The
    // shorter rows start at the same x, so the digits line up in columns.
    const int x0 = l.left + static_cast<int>(3.5 * (l.keyGapX + l.keyWidth) + 0.5);
    Row row{x0, rowY(1)};
    addCharacterKeys(row, "7890");
    row.x = l.column10X;
    addBackspaceKey(row);
    row = {x0, rowY(2)};
    addCharacterKeys(row, "456");
    row = {x0, rowY(3)};
    addCharacterKeys(row, "123");
    row.x = l.column9X;
    addPageSwitchKey(row, "ABC", 0);
    addHideKey(row);
}

void ZavaKeyboard::buildPage2() {
    const Layout& l = *mLayout;
    mPageUnderConstruction = 2;
    Row row{l.left, rowY(1)};
    addLetterKeys(row, "qwertyuiop");
    addBackspaceKey(row);
    row = {l.left + l.keyWidth / 2, rowY(2)};
    addLetterKeys(row, "asdfghjkl");
    addEnterKey(row);
    // The shift keys exist on every build and are shown only on a mixed-case page.
    row = {l.left, rowY(3)};
    addShiftKeyAt(row, l.keyWidth);
    row.x = l.left + l.keyGapX + l.keyWidth;
    addLetterKeys(row, "zxcvbnm");
    addArrowKey(row, KEY_ARROW_UP);
    // Two keys and the gap between them: it fills the last two columns and ends level with the
    // backspace key above.
    addShiftKeyAt(row, static_cast<int>(l.keyGapX + 2 * l.keyWidth + 0.5));
    row = {l.left + l.keyGapX + l.keyWidth, rowY(4)};
    addPageSwitchKey(row, "123", 3);
    // Takes columns 2 to 6 counted from 0, which puts the left, down and right arrows in 7, 8 and
    // 9, with down right below the up arrow of the row above.
    addSpaceKey(row);
    addArrowKey(row, KEY_ARROW_LEFT);
    addArrowKey(row, KEY_ARROW_DOWN);
    addArrowKey(row, KEY_ARROW_RIGHT);
    addHideKey(row);
    // addArrowKey does not register its code, unlike the character, Enter and space helpers, so
    // the page does it here.
    for (const int code : {KEY_ARROW_UP, KEY_ARROW_LEFT, KEY_ARROW_DOWN, KEY_ARROW_RIGHT}) {
        addKeyCode(2, code);
    }
}

void ZavaKeyboard::buildPage3() {
    const Layout& l = *mLayout;
    mPageUnderConstruction = 3;
    Row row{l.left, rowY(1)};
    addCharacterKeys(row, "1234567890");
    addBackspaceKey(row);
    row = {l.left + l.keyWidth / 2, rowY(2)};
    addCharacterKeys(row, "-/:;()$&@");
    addEnterKey(row);
    // Starts one column in, where page 2 has its first letter after shift; seven characters then
    // put the up arrow in the same place on both pages.
    row = {l.left + l.keyGapX + l.keyWidth, rowY(3)};
    addCharacterKeys(row, ".,?!'\"_");
    addArrowKey(row, KEY_ARROW_UP);
    row = {l.left + l.keyGapX + l.keyWidth, rowY(4)};
    addPageSwitchKey(row, "ABC", 2);
    addSpaceKey(row);
    addArrowKey(row, KEY_ARROW_LEFT);
    addArrowKey(row, KEY_ARROW_DOWN);
    addArrowKey(row, KEY_ARROW_RIGHT);
    addHideKey(row);
    for (const int code : {KEY_ARROW_UP, KEY_ARROW_LEFT, KEY_ARROW_DOWN, KEY_ARROW_RIGHT}) {
        addKeyCode(3, code);
    }
}

// Negative because rows hang down from the top of the page. With keys of 44 and gaps of 7, row 1
// is at -7 and row 4 at -160; its lower edge at -204 leaves one gap in a page of 211.
int ZavaKeyboard::rowY(int row) const {
    return -((row - 1) * mLayout->keyHeight + row * mLayout->keyGapY);
}

Window* ZavaKeyboard::place(Row& row, std::unique_ptr<Window> key, int width, bool advance) {
    key->setPosition(row.x, row.y);
    key->setSize(width, mLayout->keyHeight);
    // The unchecked cast requires every key passed in to derive from ButtonBase, as the text and
    // icon buttons used here do.
    auto* button = static_cast<ButtonBase*>(key.get());
    button->setRoundCorners(true);
    button->setCornerRadius(mLayout->cornerRadius);
    // Ownership goes to the page; the returned plain pointer stays usable only until the keys are
    // next cleared.
    Window* added = addKey(mPageUnderConstruction, std::move(key));
    if (advance) {
        row.x += width + mLayout->keyGapX;
    }
    return added;
}

void ZavaKeyboard::addCharacterKey(Row& row, char lower, char upper) {
    // Goes through unsigned char so that a character above 127 does not become a negative code.
    const int lowerCode = static_cast<unsigned char>(lower);
    const int upperCode = static_cast<unsigned char>(upper);
    // Only letter keys follow shift; the others keep their face, as the keys
    // outlive the shift state they were built in.
    std::string label(1, upper);
    if (lowerCode != upperCode) {
        applyShiftCase(label);
    }
    auto key = std::make_unique<TextButton>(label, makeKeyboardKeyStyle(),
                                            [this, lowerCode, upperCode] { keyPressed(lowerCode, upperCode); });
    // Fetched before the key is moved into place; the button itself stays where it is, so the
    // pointer remains good for the letter entry below.
    TextButton* button = key.get();
    place(row, std::move(key), mLayout->keyWidth);
    addKeyCode(mPageUnderConstruction, upperCode);
    if (lowerCode != upperCode) {
        addLetterKey({button, [button] { return button->getText(); },
                      [button](const std::string& text) { button->setText(text); }});
    }
}

void ZavaKeyboard::addCharacterKeys(Row& row, const std::string& characters) {
    for (const char c : characters) {
        addCharacterKey(row, c, c);
    }
}

void ZavaKeyboard::addLetterKeys(Row& row, const std::string& lowerCase) {
    for (const char c : lowerCase) {
        // Holds for a to z only: 'q' is 113, minus 97 plus 65 is 81, which is 'Q'.
        addCharacterKey(row, c, static_cast<char>(c - 'a' + 'A'));
    }
}

// Callers give either a fixed texture with an empty provider or 0 with a provider function.
std::unique_ptr<Window> ZavaKeyboard::makeIconKey(unsigned int icon, std::function<unsigned int(int)> provider,
                                                  double scale, std::function<void()> onClick) {
    auto key = std::make_unique<IconButton>(icon, std::move(provider), makeKeyboardIconKeyStyle(), std::move(onClick));
    key->setIconScale(scale);
    return key;
}

void ZavaKeyboard::addBackspaceKey(Row& row) {
    place(row, makeIconKey(mLayout->backspaceIcon, {}, BACKSPACE_ICON_SCALE, [this] { keyPressed(8, 8); }),
          mLayout->keyWidth);
    addKeyCode(mPageUnderConstruction, 8);
}

void ZavaKeyboard::addEnterKey(Row& row) {
    place(row,
          std::make_unique<TextButton>("Enter", makeKeyboardSpecialKeyStyle(), [this] { keyPressed(13, 13); }),
          static_cast<int>(1.5 * mLayout->keyWidth + mLayout->keyGapX + 0.5));
    addKeyCode(mPageUnderConstruction, 13);
}

void ZavaKeyboard::addSpaceKey(Row& row) {
    place(row, std::make_unique<TextButton>("", makeKeyboardKeyStyle(), [this] { keyPressed(32, 32); }),
          5 * mLayout->keyWidth + 4 * mLayout->keyGapX);
    addKeyCode(mPageUnderConstruction, 32);
}

void ZavaKeyboard::addArrowKey(Row& row, int code) {
    std::function<unsigned int(int)> icon;
    switch (code) {
        case KEY_ARROW_UP:
            icon = getUpArrowIcon;
            break;
        case KEY_ARROW_DOWN:
            icon = getDownArrowIcon;
            break;
        case KEY_ARROW_LEFT:
            icon = getLeftArrowIcon;
            break;
        // Any code other than up, down or left gets the right arrow's icon.
        default:
            icon = getRightArrowIcon;
            break;
    }
    place(row, makeIconKey(0, std::move(icon), ARROW_ICON_SCALE, [this, code] { keyPressed(code, code); }),
          mLayout->keyWidth);
}

void ZavaKeyboard::addShiftKeyAt(Row& row, int width) {
    auto key = makeIconKey(0, getUpArrowBlockIcon, SHIFT_ICON_SCALE, [this] { toggleShift(); });
    auto* button = static_cast<IconButton*>(key.get());
    Window* added = place(row, std::move(key), width);
    addShiftKey({added, [button](bool selected) { button->setSelected(selected); }});
    // Remembered separately so that showShiftKeysWithMixedCase can show or hide the key without a
    // rebuild.
    mShiftKeyWindows.push_back(added);
}

void ZavaKeyboard::addPageSwitchKey(Row& row, const std::string& label, int targetPage) {
    Window* key = place(row, std::make_unique<TextButton>(label, makeKeyboardSpecialKeyStyle(), [this, targetPage] {
                            // Mixed case is read at the click, not when the key is built, so the
                            // new page keeps the mode in force at that moment.
                            setPage(targetPage, true, isMixedCase());
                        }),
                        mLayout->keyWidth);
    addPageKey(key);
}

void ZavaKeyboard::addHideKey(Row& row) {
    auto key = makeIconKey(mLayout->hideIcon, {}, HIDE_ICON_SCALE, [this] { detachObserver(); });
    static_cast<IconButton*>(key.get())->setFlip(true, false);
    // The last key of its row, so the cursor is not moved on.
    place(row, std::move(key), mLayout->keyWidth, false);
}

void ZavaKeyboard::showShiftKeysWithMixedCase() {
    for (Window* key : mShiftKeyWindows) {
        key->setVisible(isMixedCase());
    }
}

}  // namespace Gui

#pragma once

#include "Zava/Graphics/GUI/Components/Keyboard.h"

#include <functional>
#include <memory>
#include <string>

namespace Gui {

/// The application's on-screen keyboard: 15 mm square keys, shrunk to fit the
/// screen, on four pages (capitals, digits, letters, digits and symbols). Keys
/// are built when the key geometry changes and otherwise kept, so that a key
/// may switch the page or move the focus from inside its own click. Never shown
/// in dispatcher mode, where the pages still filter hardware keys.
class ZavaKeyboard : public Keyboard {
public:
    /// Key geometry in pixels for the space the keyboard has.
    struct Layout {
        double cornerRadiusMm = 1.54;
        int width = 0;
        int height = 0;
        int keyGapX = 0;
        int keyGapY = 0;
        int keyWidth = 0;
        int keyHeight = 0;
        int cornerRadius = 0;
        int fullPageHeight = 0;
        int shortPageHeight = 0;
        /// x of key column 0, centring eleven columns.
        int left = 0;
        int column9X = 0;
        int column10X = 0;
        unsigned int backspaceIcon = 0;
        unsigned int hideIcon = 0;

        void compute(int availableWidth, int availableHeight);
        bool sameKeyGeometry(const Layout& other) const;
    };

    ZavaKeyboard();
    std::string className() const override;
    ~ZavaKeyboard() override;
    /// Does nothing in dispatcher mode.
    void show() override;
    int layout() override;

    const Layout& getLayout() const { return *mLayout; }

private:
    /// A row of keys being placed from left to right.
    struct Row {
        int x;
        int y;
    };

    void buildKeys();
    void buildPage0();
    void buildPage1();
    void buildPage2();
    void buildPage3();
    int rowY(int row) const;
    Window* place(Row& row, std::unique_ptr<Window> key, int width, bool advance = true);
    void addCharacterKey(Row& row, char lower, char upper);
    void addCharacterKeys(Row& row, const std::string& characters);
    void addLetterKeys(Row& row, const std::string& lowerCase);
    void addBackspaceKey(Row& row);
    void addEnterKey(Row& row);
    void addSpaceKey(Row& row);
    void addArrowKey(Row& row, int code);
    void addShiftKeyAt(Row& row, int width);
    void addPageSwitchKey(Row& row, const std::string& label, int targetPage);
    void addHideKey(Row& row);
    std::unique_ptr<Window> makeIconKey(unsigned int icon, std::function<unsigned int(int)> provider, double scale,
                                        std::function<void()> onClick);
    void showShiftKeysWithMixedCase();

    std::shared_ptr<Layout> mLayout;
    /// The geometry the current keys were built for; none before the first build.
    std::unique_ptr<Layout> mBuiltFor;
    int mPageUnderConstruction = 0;
    std::vector<Window*> mShiftKeyWindows;
};

}  // namespace Gui

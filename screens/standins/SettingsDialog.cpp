/*
 * Shows Confirm and Cancel and turns either choice into a button press on the application
 * delegate, after hiding the dialog. Separately, it turns tile ids into a bitset of the 8 by 12
 * tile grid. Both buttons are members registered as children, so the destructor has to detach
 * them.
 */
#include "screens/standins/SettingsDialog.h"

#include "Zava/Graphics/GUI/Components/ButtonStylePresets.h"
#include "Zava/Zava_Main/interfaces/ApplicationDelegate.h"

#include <algorithm>
#include <charconv>
#include <string_view>

namespace Gui {

namespace {

// The controller's button identifiers of the crew's settings.
constexpr int kConfirmSettings = 0;
constexpr int kCancelSettings = 1;

// With no delegate instance the press is dropped silently.
void pressButton(int identifier) {
    if (ApplicationDelegate* delegate = ApplicationDelegate::getInstance()) {
        delegate->ButtonPressed(identifier);
    }
}

}  // namespace

SettingsDialog::SettingsDialog()
    : StandInDialog("SettingsDialog", 160.0, 110.0),
      mCancel("Cancel", makeButtonStyle(), [this] { cancel(); }),
      mConfirm("Confirm", makeMainButtonStyle(), [this] { confirm(); }) {
    for (TextButton* button : {&mCancel, &mConfirm}) {
        button->setRoundCorners(false);
        addChild(button);
    }
}

SettingsDialog::~SettingsDialog() {
    // Members are destroyed before the base class, so the buttons are detached while they still
    // exist.
    removeChild(&mConfirm);
    removeChild(&mCancel);
}

std::string SettingsDialog::className() const {
    return "SettingsDialog";
}

int SettingsDialog::layout() {
    const int preferred = StandInDialog::layout();
    // The row's place depends on the dialog's height, so it is set again on each layout.
    layoutBottomButtons({&mCancel, &mConfirm});
    return preferred;
}

void SettingsDialog::confirm() {
    hide();
    pressButton(kConfirmSettings);
}

void SettingsDialog::cancel() {
    hide();
    pressButton(kCancelSettings);
}

namespace {

/// The number a text of one or two digits spells, or -1.
int smallNumber(std::string_view text) {
    int value = -1;
    // Checking for digits first rules out signs and blanks, and the two-digit limit rules out
    // overflow: "07" gives 7, while "" and "123" give -1.
    if (text.empty() || text.size() > 2 ||
        !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return -1;
    }
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

}  // namespace

void SettingsDialog::setSelectedTiles(const std::vector<std::string>& ids) {
    // Each call replaces the earlier selection, and an empty list clears it.
    mTiles.reset();
    for (const std::string& id : ids) {
        const std::size_t dash = id.find('-');
        if (id.empty() || id.front() != '2' || dash == std::string::npos) {
            continue;
        }
        // The id starts with '2', so the dash is at index 1 or later and dash - 1 can't wrap.
        // "2-5" yields an empty row text and is skipped.
        const int row = smallNumber(std::string_view(id).substr(1, dash - 1));
        const int column = smallNumber(std::string_view(id).substr(dash + 1));
        if (row < 0 || row >= TILE_ROWS || column < 0 || column >= TILE_COLUMNS) {
            continue;
        }
        // Rows are stored in reverse, row 7 first: "23-5" sets bit (8 - 1 - 3) * 12 + 5 = 53, and
        // "27-0" sets bit 0.
        mTiles.set(static_cast<std::size_t>((TILE_ROWS - 1 - row) * TILE_COLUMNS + column));
    }
}

}  // namespace Gui

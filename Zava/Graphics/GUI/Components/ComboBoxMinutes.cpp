/*
 * Pairs each item of a combo box with a minute value held at the same index in mIndexToMinutes.
 * setItems() fills both sides together, getSelectedMinutes() turns the selection into minutes, and
 * nearestIndex() goes from minutes back to an index.
 */
#include "Zava/Graphics/GUI/Components/ComboBoxMinutes.h"

#include "framework/logger/LogModules.h"
#include "framework/logger/Logger.h"

#include <cstdlib>

namespace Gui {

namespace {
using zuz::modules::DRAW;
}  // namespace

ComboBoxMinutes::ComboBoxMinutes(bool hosted) : ComboBox(hosted) {}

std::string ComboBoxMinutes::className() const {
    return "ComboBoxMinutes";
}

void ComboBoxMinutes::setItems(const std::vector<std::string>& texts, const std::vector<int>& minutes) {
    std::vector<std::string> fitted = texts;
    if (texts.size() != minutes.size()) {
        ZUZ_LOG(zuz::LOG_ERROR, DRAW, "CheckCombo::setItems - different size of items and indexToMinutes.");
        // The minutes decide the length, so that each index has both a text and a value.
        fitted.resize(minutes.size());
    }
    ComboBox::setItems(fitted);
    mIndexToMinutes = minutes;
}

int ComboBoxMinutes::getSelectedMinutes() const {
    const int selected = getSelectedIndex();
    if (selected < 0 || selected >= static_cast<int>(mIndexToMinutes.size())) {
        return DEFAULT_MINUTES;
    }
    return mIndexToMinutes[static_cast<std::size_t>(selected)];
}

// With the table 5, 10, 15, 30, the value 12 is closest to 10 and then moves up to 15, while 40
// stays at 30, as nothing follows. An empty table gives index 0.
void ComboBoxMinutes::nearestIndex(int minutes) {
    const int count = static_cast<int>(mIndexToMinutes.size());
    int best = 0;
    int bestDistance = 100000;
    bool exact = false;
    for (int i = 0; i < count; ++i) {
        const int distance = std::abs(minutes - mIndexToMinutes[static_cast<std::size_t>(i)]);
        if (distance == 0) {
            best = i;
            exact = true;
            break;
        }
        if (distance < bestDistance) {
            bestDistance = distance;
            best = i;
        }
    }
    // Between two offered values the larger one wins, in an ascending table.
    if (!exact && best + 1 < count && std::abs(mIndexToMinutes[static_cast<std::size_t>(best)]) < std::abs(minutes)) {
        ++best;
    }
    setSelectedIndex(best, false);
}

}  // namespace Gui

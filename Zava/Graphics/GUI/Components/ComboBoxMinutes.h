#pragma once

#include "Zava/Graphics/GUI/Components/ComboBox.h"

#include <string>
#include <vector>

namespace Gui {

/// A combo box whose items each stand for a number of minutes.
class ComboBoxMinutes : public ComboBox {
public:
    /// What a selection outside the table stands for.
    static constexpr int DEFAULT_MINUTES = 1;

    explicit ComboBoxMinutes(bool hosted = false);

    std::string className() const override;

    /// The texts are cut or padded to the number of minute values.
    void setItems(const std::vector<std::string>& texts, const std::vector<int>& minutes);
    int getSelectedMinutes() const;
    /// Selects, without notification, the value itself or the next offered one above it.
    void nearestIndex(int minutes);
    const std::vector<int>& getMinutesTable() const { return mIndexToMinutes; }

private:
    std::vector<int> mIndexToMinutes;
};

}  // namespace Gui

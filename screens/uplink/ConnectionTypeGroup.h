#pragma once

#include "Zava/Graphics/GUI/Components/ComboBox.h"
#include "Zava/Graphics/GUI/Components/Group.h"

#include <string>
#include <vector>

namespace Gui {

/// "Connection Type": the ground connection the weather comes over, chosen
/// among the types the application offers (ids of the connection-type table).
class ConnectionTypeGroup : public Group {
public:
    static constexpr double WIDTH_MM = 36.0;
    static constexpr double ROW_HEIGHT_MM = 8.18;

    ConnectionTypeGroup();

    std::string className() const override;
    int width() const override;
    int height() const override;
    int layout() override;

    void addChildren();
    void attachPopup(Window* host);
    /// The combo can only be opened while there is a choice.
    void setAvailableTypes(const std::vector<int>& typeIds);
    void loadFromDownloadSettings();
    void saveToDownloadSettings();

    ComboBox& getTypes() { return mTypes; }

private:
    ComboBox mTypes;
};

}  // namespace Gui

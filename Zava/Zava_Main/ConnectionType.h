#pragma once

#include <array>
#include <string>

/// One row of the fixed table of ground connection types.
struct ConnectionType {
    int id;
    /// Shown in the connection status texts.
    std::string label;
    /// Used in settings ("ConnectionType" of section "Internet"), lists and messages.
    std::string name;

    bool operator==(const ConnectionType&) const = default;
};

/// The four rows in id order; the last is "Unknown".
const std::array<ConnectionType, 4>& connectionTypes();
/// Rows 0 to 2 by id; any other number gives "Unknown".
const ConnectionType& connectionTypeById(int id);
/// The row whose name is exactly the text, among rows 0 to 2; otherwise "Unknown".
const ConnectionType& connectionTypeByName(const std::string& name);

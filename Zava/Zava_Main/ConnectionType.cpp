/*
 * Looks up a connection type by id or by name in one constant table. Both searches fall back to
 * its last row, so callers have no failure case to handle.
 */
#include "Zava/Zava_Main/ConnectionType.h"

const std::array<ConnectionType, 4>& connectionTypes() {
    static const std::array<ConnectionType, 4> table = {{
        {0, "Broadband", "Broadband"},
        {1, "AID", "ACARS"},
        {2, "A/C COM", "A/C COM"},
        {3, "Unknown", "Unknown"},
    }};
    return table;
}

const ConnectionType& connectionTypeById(int id) {
    const auto& table = connectionTypes();
    // Id 2 gives row 2, while 3, 4 and -1 give row 3.
    return id >= 0 && id < 3 ? table[static_cast<std::size_t>(id)] : table[3];
}

const ConnectionType& connectionTypeByName(const std::string& name) {
    const auto& table = connectionTypes();
    for (std::size_t row = 0; row < 3; ++row) {
        if (table[row].name == name) {
            return table[row];
        }
    }
    return table[3];
}

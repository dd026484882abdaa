#include "platform/MachineId.h"

#include <gtest/gtest.h>

#include <regex>
#include <thread>

namespace {

const std::vector<std::uint8_t> ADAPTER_A = {0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E};
const std::vector<std::uint8_t> ADAPTER_B = {0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5F};

TEST(MachineIdTest, ComposesNameAndThreeHashes) {
    EXPECT_EQ(machineid::compose("PILOT-PC", 0x68ac, {ADAPTER_A, ADAPTER_B}), "PILOT-PC-68ac-b478-b578");
    EXPECT_EQ(machineid::compose("PILOT-PC", 0x68ac, {ADAPTER_B, ADAPTER_A}), "PILOT-PC-68ac-b478-b578");
}

TEST(MachineIdTest, MissingInterfacesCountAsZero) {
    EXPECT_EQ(machineid::compose("h", 1, {ADAPTER_A}), "h-0001-0000-b478");
    EXPECT_EQ(machineid::compose("h", 0, {}), "h-0000-0000-0000");
}

struct SumCase {
    std::vector<std::uint8_t> bytes;
    std::uint16_t sum;
};

TEST(MachineIdTest, WordSums) {
    const std::vector<SumCase> cases = {
        {ADAPTER_A, 0xb478},
        {{0xFF, 0xFF, 0x02, 0x00}, 0x0001},
        {{0x01, 0x02, 0x03}, 0x0204},
        {{}, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(machineid::wordSum(c.bytes), c.sum);
    }
}

TEST(MachineIdTest, MachineIdTextGivesSixteenBytes) {
    const auto bytes = machineid::machineIdBytes("0123456789abcdef0123456789ABCDEF\n");
    ASSERT_EQ(bytes.size(), 16u);
    EXPECT_EQ(bytes[0], 0x01);
    EXPECT_EQ(bytes[15], 0xEF);
    EXPECT_TRUE(machineid::machineIdBytes("0123").empty());
    EXPECT_TRUE(machineid::machineIdBytes("0123456789abcdef0123456789abcdeg").empty());
}

TEST(MachineIdTest, Masking) {
    EXPECT_EQ(machineid::mask("PILOT-PC-68ac-b478-b578"), "PILOT***-b578");
    EXPECT_EQ(machineid::mask("123456789"), "123456789");
    EXPECT_EQ(machineid::mask("1234567890"), "12345***67890");
}

TEST(MachineIdTest, ThisMachineHasAStableIdentifier) {
    std::string fromThread;
    std::thread other([&fromThread] { fromThread = getMachineId(); });
    const std::string id = getMachineId();
    other.join();
    EXPECT_EQ(id, fromThread);
    EXPECT_TRUE(std::regex_match(id, std::regex(".*-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}"))) << id;
    EXPECT_EQ(getMaskedMachineId(), machineid::mask(id));
}

}  // namespace

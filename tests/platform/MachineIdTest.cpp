/*
 * Checks how a machine identifier is built from a host name, a volume serial hash and the hashes
 * of two network adapters, and how it is shortened for display. Most tests feed fixed input to the
 * pure helper functions; the last one asks for the identifier of the machine it runs on.
 */
#include "platform/MachineId.h"

#include "tests/support/Regex.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

const std::vector<std::uint8_t> ADAPTER_A = {0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E};
const std::vector<std::uint8_t> ADAPTER_B = {0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5F};

TEST(MachineIdTest, ComposesNameAndThreeHashes) {
    // Byte pairs are added as little-endian words: 0x1A00 + 0x3C2B + 0x5E4D = 0xb478 for
    // ADAPTER_A. The smaller hash is written first, so the order in which adapters are listed does
    // not change the identifier.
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
    // Sums keep their low 16 bits: 0xFFFF + 0x0002 = 0x10001 becomes 0x0001.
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

TEST(MachineIdTest, VolumeSerialFromTheMachineIdText) {
    EXPECT_EQ(machineid::volumeSerial("12345678abcdef0123456789abcdef01\n"), 0x12345678u);
    EXPECT_EQ(machineid::volumeSerial("ABCDEF01"), 0xabcdef01u);
    // Eight leading hex digits are required; a shorter text, or another character among them,
    // gives 0.
    EXPECT_EQ(machineid::volumeSerial("1234567"), 0u);
    EXPECT_EQ(machineid::volumeSerial("1234567g89"), 0u);
    EXPECT_EQ(machineid::volumeSerial(""), 0u);
    // The two halves of the serial are added: 0x1234 + 0x5678 = 0x68ac.
    EXPECT_EQ(machineid::volumeHash(0x12345678), 0x68ac);
    EXPECT_EQ(machineid::volumeHash(0xFFFF0002), 0x0001);
    EXPECT_EQ(machineid::volumeHash(0), 0);
}

TEST(MachineIdTest, HostNameUpToItsFirstDot) {
    EXPECT_EQ(machineid::shortHostName("pilot-pc.example.org"), "pilot-pc");
    EXPECT_EQ(machineid::shortHostName("PILOT-PC"), "PILOT-PC");
    EXPECT_EQ(machineid::shortHostName(""), "");
}

TEST(MachineIdTest, ThreeAdaptersUseTheFirstTwo) {
    const std::vector<std::uint8_t> third = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    EXPECT_EQ(machineid::compose("h", 0, {ADAPTER_B, ADAPTER_A, third}), "h-0000-b478-b578");
    // An address of odd length adds its last byte unshifted.
    EXPECT_EQ(machineid::compose("h", 0, {{0x01, 0x02, 0x03}}), "h-0000-0000-0204");
}

TEST(MachineIdTest, Masking) {
    EXPECT_EQ(machineid::mask("PILOT-PC-68ac-b478-b578"), "PILOT***-b578");
    // Nine characters stay unchanged; from ten on, the first and last five are kept around three
    // asterisks.
    EXPECT_EQ(machineid::mask("123456789"), "123456789");
    EXPECT_EQ(machineid::mask("1234567890"), "12345***67890");
}

TEST(MachineIdTest, ThisMachineHasAStableIdentifier) {
    std::string fromThread;
    std::thread other([&fromThread] { fromThread = getMachineId(); });
    const std::string id = getMachineId();
    other.join();
    EXPECT_EQ(id, fromThread);
    EXPECT_TRUE(kivtest::Regex(".*-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}").matches(id)) << id;
    EXPECT_EQ(getMaskedMachineId(), machineid::mask(id));
}

}  // namespace

/*
 * Checks that UniqueQueueNameGenerator builds names from a prefix, the machine id and the number
 * of a slot it holds. Generators sharing one FakeInstanceSlots stand for several program instances
 * on a computer. The first generate takes the lowest free slot, later calls reuse it, and release
 * or destruction gives it back.
 */
#include "messaging/amqp/UniqueQueueNameGenerator.h"

#include "platform/MachineId.h"
#include "tests/messaging/amqp/FakeInstanceSlots.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace zuz::com {
namespace {

TEST(UniqueQueueNameGeneratorTest, NamesCarryPrefixMachineAndSlot) {
    kivtest::FakeInstanceSlots slots;
    UniqueQueueNameGenerator generator(&slots);
    EXPECT_EQ(generator.generate("AmqpAdapter1"), "AmqpAdapter1." + getMachineId() + "-0000");
    EXPECT_TRUE(slots.isHeld("ZavaAmqpClient_0000"));
}

TEST(UniqueQueueNameGeneratorTest, OneSlotServesEveryReconnection) {
    kivtest::FakeInstanceSlots slots;
    UniqueQueueNameGenerator generator(&slots);
    const std::string first = generator.generate("A");
    // If each call took a new slot, the name would change and slot 0001 would be held.
    for (int i = 0; i < 200; ++i) generator.generate("A");
    EXPECT_EQ(generator.generate("A"), first);
    EXPECT_EQ(generator.slot(), 0);
    EXPECT_FALSE(slots.isHeld("ZavaAmqpClient_0001"));
}

TEST(UniqueQueueNameGeneratorTest, ASecondInstanceTakesTheNextFreeSlotAndReleaseFreesIt) {
    kivtest::FakeInstanceSlots slots;
    UniqueQueueNameGenerator first(&slots);
    UniqueQueueNameGenerator second(&slots);
    first.generate("A");
    EXPECT_EQ(second.generate("A"), "A." + getMachineId() + "-0001");
    first.release();
    EXPECT_FALSE(slots.isHeld("ZavaAmqpClient_0000"));
    UniqueQueueNameGenerator third(&slots);
    // Slot 1 is still held by the second generator, so the freed slot 0 is the lowest one
    // available.
    EXPECT_EQ(third.generate("A"), "A." + getMachineId() + "-0000");
}

TEST(UniqueQueueNameGeneratorTest, SlotNamesCountInDecimalSuffixesInHex) {
    kivtest::FakeInstanceSlots slots;
    std::vector<std::unique_ptr<UniqueQueueNameGenerator>> holders;
    for (int i = 0; i < 10; ++i) {
        holders.push_back(std::make_unique<UniqueQueueNameGenerator>(&slots));
        holders.back()->generate("A");
    }
    // Ten holders occupy slots 0 to 9, so this one gets slot 10: "0010" in the slot name, "000a"
    // in the queue name.
    UniqueQueueNameGenerator tenth(&slots);
    EXPECT_EQ(tenth.generate("A"), "A." + getMachineId() + "-000a");
    EXPECT_TRUE(slots.isHeld("ZavaAmqpClient_0010"));
}

TEST(UniqueQueueNameGeneratorTest, WithEverySlotHeldNamesHaveNoSlotPart) {
    kivtest::FakeInstanceSlots slots;
    std::vector<std::unique_ptr<UniqueQueueNameGenerator>> holders;
    for (int i = 0; i < UniqueQueueNameGenerator::SLOT_COUNT; ++i) {
        holders.push_back(std::make_unique<UniqueQueueNameGenerator>(&slots));
        holders.back()->generate("A");
    }
    UniqueQueueNameGenerator late(&slots);
    // With no slot to be had, the name ends after the machine id and slot() gives -1.
    EXPECT_EQ(late.generate("A"), "A." + getMachineId());
    EXPECT_EQ(late.slot(), -1);
    // A generator without a slot tries again on its next call. Slot 42 is now free, and 42 in hex
    // is 2a.
    holders[42].reset();
    EXPECT_EQ(late.generate("A"), "A." + getMachineId() + "-002a");
}

}  // namespace
}  // namespace zuz::com

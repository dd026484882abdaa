/*
 * Checks a factory that maps keys to creators and makes a new object on each successful Create().
 * Creators are handed over as unique pointers, so the factory deletes them when they are replaced
 * or when the instance is destroyed. Each combination of base and key type has its own shared
 * instance, which outlives a test unless it is destroyed. The fixture does that for the
 * string-keyed one.
 */
#include "framework/factory/Factory.h"

#include <gtest/gtest.h>

#include <string>

namespace Zava {
namespace {

class Shape {
public:
    virtual ~Shape() = default;
    virtual std::string name() const = 0;
};

class Circle final : public Shape {
public:
    std::string name() const override { return "circle"; }
};

class Square final : public Shape {
public:
    std::string name() const override { return "square"; }
};

/// Counts its own destruction so the test sees which creators were deleted.
class CountingCreator final : public Creator<Shape> {
public:
    // The counter is held by reference and is written on destruction, so it must outlive the
    // factory's hold on this creator.
    CountingCreator(std::string made, int& deleted) : mMade(std::move(made)), mDeleted(deleted) {}
    ~CountingCreator() override { ++mDeleted; }
    std::unique_ptr<Shape> Create() const override {
        // Names other than "circle" make a square.
        if (mMade == "circle") {
            return std::make_unique<Circle>();
        }
        return std::make_unique<Square>();
    }

private:
    std::string mMade;
    int& mDeleted;
};

using ShapeFactory = Factory<Shape, std::string>;

class FactoryTest : public testing::Test {
protected:
    void TearDown() override { ShapeFactory::DestroyInstance(); }
};

TEST_F(FactoryTest, CreatesByExactName) {
    auto& factory = ShapeFactory::Instance();
    factory.Register("NEXRAD", std::make_unique<DerivedCreator<Circle, Shape>>());
    factory.Register("SAT", std::make_unique<DerivedCreator<Square, Shape>>());

    auto first = factory.Create("NEXRAD");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->name(), "circle");
    EXPECT_EQ(factory.Create("SAT")->name(), "square");

    auto second = factory.Create("NEXRAD");
    // Each call makes a new object; the first is still alive here, so the two addresses must
    // differ.
    EXPECT_NE(first.get(), second.get());

    // Keys match exactly: another case, a trailing blank, an empty name and a mere beginning all
    // find nothing.
    for (const char* miss : {"nexrad", "NEXRAD ", "", "NEX"}) {
        EXPECT_EQ(factory.Create(miss), nullptr) << '"' << miss << '"';
    }
}

TEST_F(FactoryTest, UnknownNameAddsNoEntryAndCanBeRegisteredLater) {
    auto& factory = ShapeFactory::Instance();
    // The failed lookup must not leave an entry for the name, and registering it afterwards has to
    // work.
    EXPECT_EQ(factory.Create("CONRAD"), nullptr);
    factory.Register("CONRAD", std::make_unique<DerivedCreator<Circle, Shape>>());
    EXPECT_NE(factory.Create("CONRAD"), nullptr);

    // A null creator behaves like an unknown name: Create() gives null and does not call through
    // it.
    factory.Register("JAPAN", nullptr);
    EXPECT_EQ(factory.Create("JAPAN"), nullptr);
}

TEST_F(FactoryTest, RegisteringAgainReplacesTheCreator) {
    int firstDeleted = 0;
    int secondDeleted = 0;
    auto& factory = ShapeFactory::Instance();
    factory.Register("METARS", std::make_unique<CountingCreator>("circle", firstDeleted));
    factory.Register("METARS", std::make_unique<CountingCreator>("square", secondDeleted));
    // The replaced creator is released at once rather than left behind.
    EXPECT_EQ(firstDeleted, 1);
    EXPECT_EQ(factory.Create("METARS")->name(), "square");

    // Destroyed here and not left to TearDown(), because the counters are locals of this test and
    // would be gone when the second creator adds to its own.
    ShapeFactory::DestroyInstance();
    // Still 1: the replaced creator is not deleted a second time.
    EXPECT_EQ(firstDeleted, 1);
    EXPECT_EQ(secondDeleted, 1);
}

TEST_F(FactoryTest, DestroyInstanceStartsOverEmpty) {
    ShapeFactory::DestroyInstance();  // nothing to destroy
    ShapeFactory::Instance().Register("TAFS", std::make_unique<DerivedCreator<Circle, Shape>>());
    ShapeFactory* before = &ShapeFactory::Instance();
    EXPECT_EQ(&ShapeFactory::Instance(), before);

    ShapeFactory::DestroyInstance();
    // Emptiness is checked and not the address, since a new instance may lie where the old one
    // was.
    EXPECT_EQ(ShapeFactory::Instance().Create("TAFS"), nullptr);
}

TEST_F(FactoryTest, EachBaseAndKeyHasItsOwnInstance) {
    ShapeFactory::Instance().Register("1", std::make_unique<DerivedCreator<Circle, Shape>>());
    // The key type is part of the template, so 1 and "1" live in separate factories and cannot
    // replace each other.
    auto& byNumber = Factory<Shape, int>::Instance();
    byNumber.Register(1, std::make_unique<DerivedCreator<Square, Shape>>());
    EXPECT_EQ(byNumber.Create(1)->name(), "square");
    EXPECT_EQ(ShapeFactory::Instance().Create("1")->name(), "circle");
    // TearDown() destroys the string-keyed instance only, so this one has to be ended here.
    Factory<Shape, int>::DestroyInstance();
}

}  // namespace
}  // namespace Zava

/*
 * Moves values between components through a data pool. A producer and a consumer each bind a
 * component's shared variable to a data id by means of an item, made by a factory that is looked
 * up by the pair of type names. Producer update() publishes the current values and consumer
 * update() fetches them, so the two have to run in that order for new values to arrive. Other
 * tests cover refused bindings, which must leave neither an item nor a data id behind, the order
 * of the checks, and what destroying a participant releases.
 */
#include "PeltoModules/DataPoolExtensions/include/DataPoolExtensions/DpConsumer.h"
#include "PeltoModules/DataPoolExtensions/include/DataPoolExtensions/DpProducer.h"
#include "tests/PeltoCore/DataPool/DataPoolTestSupport.h"
#include "tests/support/CapturingLogWriter.h"

#include <gtest/gtest.h>

#include <typeinfo>

namespace ownpos {
// Components keep their own copies of the type names they need.
inline constexpr const char* TYPE_PAIR_DOUBLE_BOOL = "pair_double_bool";
// Same text as the shared constant but a separate variable, so factory keys have to match by
// characters and not by address.
inline constexpr const char* TYPE_PAIR_STRING_BOOL = "pair_string_bool";
}  // namespace ownpos

namespace zuz {
namespace {

using kivtest::catchDataPoolException;
using Strings = std::vector<std::string>;

// Returns a copy, so the exception can be examined after the handler has ended. Other exception
// types pass through to the test framework. If nothing is thrown the test is marked as failed, and
// the blank result lets the caller's checks still run.
template <typename F>
BaseException catchBaseException(F&& f) {
    try {
        f();
    } catch (const BaseException& e) {
        return e;
    }
    ADD_FAILURE() << "no BaseException was thrown";
    return BaseException("", 0, "");
}

// The pool belongs to the base class, so it is built before the two participants and destroyed
// after them; they still release their items in it when they go.
class DpConsumerProducerTest : public kivtest::DataPoolFixture {
protected:
    // Both are registered in this order, which shows in the recorded events.
    DpConsumerProducerTest() {
        producer->connect("LocatorGpsBuiltIn", &pool);
        consumer->connect("Position", &pool);
    }
    // Held by pointer so that a test can destroy one of them midway with reset().
    std::shared_ptr<DpProducer> producer = std::make_shared<DpProducer>();
    std::shared_ptr<DpConsumer> consumer = std::make_shared<DpConsumer>();
};

// The arguments of add() are the component's variable, its type name, its name, then the pool's
// type name and the data id. Conversion happens on whichever side has two different types.
TEST_F(DpConsumerProducerTest, ConvertingTransfers) {
    auto count = std::make_shared<int>(42);
    auto speedText = std::make_shared<std::string>("2.5");
    auto ratioText = std::make_shared<std::string>("  0.75 knots");
    producer->add(count, TYPE_INT, "count", TYPE_INT, "count.Test");
    // Published as a double although the component holds text; two consumers below read it, one as
    // a double and one as text.
    producer->add(speedText, TYPE_STRING, "speedText", TYPE_DOUBLE, "speed.Test");
    producer->add(ratioText, TYPE_STRING, "ratioText", TYPE_FLOAT, "ratio.Test");
    producer->update();

    auto countText = std::make_shared<std::string>();
    auto speed = std::make_shared<double>();
    auto speedAgain = std::make_shared<std::string>();
    auto ratio = std::make_shared<float>();
    consumer->add(countText, TYPE_STRING, "countText", TYPE_INT, "count.Test");
    consumer->add(speed, TYPE_DOUBLE, "speed", TYPE_DOUBLE, "speed.Test");
    consumer->add(speedAgain, TYPE_STRING, "speedAgain", TYPE_DOUBLE, "speed.Test");
    consumer->add(ratio, TYPE_FLOAT, "ratio", TYPE_FLOAT, "ratio.Test");
    consumer->update();

    // Numbers become text right-aligned in 24 characters: 22 blanks and "42", or 14 blanks and the
    // ten characters of "2.50000000".
    EXPECT_EQ(*countText, std::string(22, ' ') + "42");
    EXPECT_DOUBLE_EQ(*speed, 2.5);
    EXPECT_EQ(*speedAgain, std::string(14, ' ') + "2.50000000");
    // Leading blanks and the trailing unit in "  0.75 knots" do not disturb the conversion.
    EXPECT_FLOAT_EQ(*ratio, 0.75f);
    EXPECT_EQ(consumer->itemCount(), 4u);
}

TEST_F(DpConsumerProducerTest, CopyingTransfersOfEveryConsumerType) {
    // The producer has no factories for most of these types: a component with
    // its own factories publishes them.
    DpProducerItemFactory<short, short, TYPE_SHORT, TYPE_SHORT> shorts;
    DpProducerItemFactory<DpLong, DpLong, TYPE_LONG, TYPE_LONG> longs;
    DpProducerItemFactory<char, char, TYPE_CHAR, TYPE_CHAR> chars;
    DpProducerItemFactory<bool, bool, TYPE__BOOL, TYPE__BOOL> bools;
    DpProducerItemFactory<float, float, TYPE_FLOAT, TYPE_FLOAT> floats;
    DpProducerItemFactory<double, double, TYPE_DOUBLE, TYPE_DOUBLE> doubles;
    DpProducerItemFactory<DpPairDoubleBool, DpPairDoubleBool, TYPE_PAIR_DOUBLE_BOOL, TYPE_PAIR_DOUBLE_BOOL> pairs;
    // addFactory takes pointers, so the factory objects above must still exist when add() looks
    // one up. Text and int need no entry here, because the producer already handles them.
    for (DpItemFactory* f : std::initializer_list<DpItemFactory*>{&shorts, &longs, &chars, &bools, &floats, &doubles, &pairs}) {
        producer->addFactory(f);
    }
    auto s = std::make_shared<short>(-12);
    auto l = std::make_shared<DpLong>(2000000000);
    auto c = std::make_shared<char>('Q');
    auto b = std::make_shared<bool>(true);
    auto f = std::make_shared<float>(0.5f);
    auto d = std::make_shared<double>(-1.25);
    auto p = std::make_shared<DpPairDoubleBool>(47.5, true);
    auto t = std::make_shared<std::string>("EDDF");
    auto i = std::make_shared<int>(7);
    producer->add(s, TYPE_SHORT, "s", TYPE_SHORT, "s");
    producer->add(l, TYPE_LONG, "l", TYPE_LONG, "l");
    producer->add(c, TYPE_CHAR, "c", TYPE_CHAR, "c");
    producer->add(b, TYPE__BOOL, "b", TYPE__BOOL, "b");
    producer->add(f, TYPE_FLOAT, "f", TYPE_FLOAT, "f");
    producer->add(d, TYPE_DOUBLE, "d", TYPE_DOUBLE, "d");
    producer->add(p, TYPE_PAIR_DOUBLE_BOOL, "p", TYPE_PAIR_DOUBLE_BOOL, "p");
    producer->add(t, TYPE_STRING, "t", TYPE_STRING, "t");
    producer->add(i, TYPE_INT, "i", TYPE_INT, "i");
    producer->update();

    // The receivers start with default values that differ from the published ones, so a transfer
    // that did nothing would be noticed.
    auto s2 = std::make_shared<short>();
    auto l2 = std::make_shared<DpLong>();
    auto c2 = std::make_shared<char>();
    auto b2 = std::make_shared<bool>();
    auto f2 = std::make_shared<float>();
    auto d2 = std::make_shared<double>();
    auto p2 = std::make_shared<DpPairDoubleBool>();
    auto t2 = std::make_shared<std::string>();
    auto i2 = std::make_shared<int>();
    consumer->add(s2, TYPE_SHORT, "s", TYPE_SHORT, "s");
    consumer->add(l2, TYPE_LONG, "l", TYPE_LONG, "l");
    consumer->add(c2, TYPE_CHAR, "c", TYPE_CHAR, "c");
    consumer->add(b2, TYPE__BOOL, "b", TYPE__BOOL, "b");
    consumer->add(f2, TYPE_FLOAT, "f", TYPE_FLOAT, "f");
    consumer->add(d2, TYPE_DOUBLE, "d", TYPE_DOUBLE, "d");
    consumer->add(p2, TYPE_PAIR_DOUBLE_BOOL, "p", TYPE_PAIR_DOUBLE_BOOL, "p");
    consumer->add(t2, TYPE_STRING, "t", TYPE_STRING, "t");
    consumer->add(i2, TYPE_INT, "i", TYPE_INT, "i");
    consumer->update();
    EXPECT_EQ(*s2, -12);
    EXPECT_EQ(*l2, 2000000000);
    EXPECT_EQ(*c2, 'Q');
    EXPECT_TRUE(*b2);
    // 0.5, -1.25 and 47.5 are exact in binary, so plain equality is right for them.
    EXPECT_EQ(*f2, 0.5f);
    EXPECT_EQ(*d2, -1.25);
    EXPECT_EQ(*p2, (DpPairDoubleBool{47.5, true}));
    EXPECT_EQ(*t2, "EDDF");
    EXPECT_EQ(*i2, 7);
}

// The pool carries the position as text with a flag, and the consumer's own factory turns it into
// a number with the flag kept.
TEST_F(DpConsumerProducerTest, ComponentFactoryForPositionText) {
    DpProducerItemFactory<DpPairStringBool, DpPairStringBool, ownpos::TYPE_PAIR_STRING_BOOL,
                          ownpos::TYPE_PAIR_STRING_BOOL>
        textProducer;
    producer->addFactory(&textProducer);
    auto published = std::make_shared<DpPairStringBool>("  51.4775 N", true);
    producer->add(published, ownpos::TYPE_PAIR_STRING_BOOL, "lat", ownpos::TYPE_PAIR_STRING_BOOL, "lat.Text");
    producer->update();

    DpConsumerItemFactory<DpPairDoubleBool, DpPairStringBool, ownpos::TYPE_PAIR_DOUBLE_BOOL,
                          ownpos::TYPE_PAIR_STRING_BOOL>
        fromText;
    DpConsumerItemFactory<DpPairDoubleBool, DpPairDoubleBool, ownpos::TYPE_PAIR_DOUBLE_BOOL,
                          ownpos::TYPE_PAIR_DOUBLE_BOOL>
        duplicate;
    consumer->addFactory(&duplicate);  // key already present: the built-in one stays
    consumer->addFactory(&fromText);
    auto latitude = std::make_shared<DpPairDoubleBool>();
    consumer->add(latitude, ownpos::TYPE_PAIR_DOUBLE_BOOL, "latitude", ownpos::TYPE_PAIR_STRING_BOOL, "lat.Text");
    consumer->update();
    // The number is taken from "  51.4775 N" without the leading blanks and the letter after it.
    EXPECT_EQ(*latitude, (DpPairDoubleBool{51.4775, true}));
}

// Counts the items it makes, so that a test sees which factory of a key is used.
class CountingFactory final : public DpItemFactory {
public:
    CountingFactory() : DpItemFactory(TYPE_INT, TYPE_INT) {}
    // Passes the work to a real factory, so the transfer would succeed even if this one were
    // chosen, and the counter alone tells the difference.
    std::shared_ptr<DpItem> create(const std::string& sVarName, const std::string& uVarName) const override {
        ++calls;
        return inner.create(sVarName, uVarName);
    }
    // Mutable because create() is const.
    mutable int calls = 0;

private:
    DpConsumerItemFactory<int, int, TYPE_INT, TYPE_INT> inner;
};

// The consumer already has a factory for int to int, so the later one is ignored without an error
// and never asked to make an item.
TEST_F(DpConsumerProducerTest, AddFactoryKeepsTheFirstOfAKey) {
    CountingFactory late;
    consumer->addFactory(&late);
    auto count = std::make_shared<int>(5);
    producer->add(count, TYPE_INT, "count", TYPE_INT, "count.Test");
    producer->update();
    auto seen = std::make_shared<int>();
    consumer->add(seen, TYPE_INT, "seen", TYPE_INT, "count.Test");
    consumer->update();
    EXPECT_EQ(*seen, 5);
    EXPECT_EQ(late.calls, 0);
}

TEST_F(DpConsumerProducerTest, MissingFactory) {
    // Has to exist before the throw, since raising the exception is what writes the log line.
    kivtest::CapturingLogWriter log;
    const auto e = catchBaseException(
        [&] { consumer->add(std::make_shared<DpLong>(), TYPE_LONG, "v", TYPE_STRING, "d"); });
    EXPECT_EQ(e.message(),
              "Cannot find factory for:sTypeName=\"long\" uTypeName=\"string\" sVarName=\"v\" uVarName=\"d\" \n");
    EXPECT_NE(e.file().find("DpConsumer"), std::string::npos);
    const std::string fullText = e.fullText();
    // The logged text ends with exactly one line break, however many the full exception text has.
    EXPECT_EQ(log.all(), "Throwing exception: " + fullText.substr(0, fullText.find_last_not_of('\n') + 1) + "\n");
    EXPECT_EQ(log.lines().at(0).level, LOG_WARN);
    EXPECT_EQ(log.lines().at(0).module, MODULE_MAIN);
    // The lookup fails before anything is registered, so neither the consumer nor the pool knows
    // the data id.
    EXPECT_EQ(consumer->itemCount(), 0u);
    EXPECT_TRUE(pool.getDataIds().empty());

    const auto p = catchBaseException(
        [&] { producer->add(std::make_shared<bool>(), TYPE__BOOL, "v", TYPE__BOOL, "d"); });
    EXPECT_EQ(p.message(),
              "Cannot find factory for:sTypeName=\"bool\" uTypeName=\"bool\" sVarName=\"v\" uVarName=\"d\" \n");
    // Producer and consumer raise the same message, so the file name tells which side refused.
    EXPECT_NE(p.file().find("DpProducer"), std::string::npos);
}

// There is no producer factory for long to string either; getting the message about the empty
// value proves that this check comes first.
TEST_F(DpConsumerProducerTest, EmptyValueIsRefusedBeforeTheFactoryLookup) {
    const auto e = catchBaseException(
        [&] { producer->add(std::shared_ptr<DpLong>(), TYPE_LONG, "v", TYPE_STRING, "d"); });
    EXPECT_EQ(e.message(), "Passed std::shared_ptr<S> sVal is empty: sTypeName=\"long\" uTypeName=\"string\" "
                           "sVarName=\"v\" uVarName=\"d\" \n");
    EXPECT_EQ(producer->itemCount(), 0u);
    EXPECT_TRUE(pool.getDataIds().empty());
}

// The factory is found by the names alone, and the mismatch shows when the variable is handed to
// the new item. The result is std::bad_cast, which catchBaseException would not catch, and no
// trace of the attempt may stay in the pool.
TEST_F(DpConsumerProducerTest, TypeNameNotMatchingTheValueIsABadCast) {
    EXPECT_THROW(producer->add(std::make_shared<int>(), TYPE_STRING, "v", TYPE_INT, "d"), std::bad_cast);
    EXPECT_THROW(consumer->add(std::make_shared<double>(), TYPE_INT, "v", TYPE_INT, "d"), std::bad_cast);
    EXPECT_EQ(producer->itemCount(), 0u);
    EXPECT_EQ(consumer->itemCount(), 0u);
    EXPECT_TRUE(pool.getDataIds().empty());
}

// A data id has one producer. The second one is refused with type 0, whether its data type agrees
// or not, and the first stays the owner.
TEST_F(DpConsumerProducerTest, SecondProducerOfADataIdKeepsNoItem) {
    auto other = std::make_shared<DpProducer>();
    other->connect("Other", &pool);
    producer->add(std::make_shared<int>(1), TYPE_INT, "a", TYPE_INT, "n");
    const auto e = catchDataPoolException([&] { other->add(std::make_shared<int>(2), TYPE_INT, "b", TYPE_INT, "n"); });
    EXPECT_EQ(e.exType(), 0);
    EXPECT_EQ(other->itemCount(), 0u);
    EXPECT_EQ(pool.getProducer("n"), "LocatorGpsBuiltIn");
    const auto type =
        catchDataPoolException([&] { other->add(std::make_shared<std::string>(), TYPE_STRING, "b", TYPE_STRING, "n"); });
    EXPECT_EQ(type.exType(), 0);
}

// A consumer may name a data id that nobody produces yet; add() succeeds and update() fails with
// type 4 until a producer has joined.
TEST_F(DpConsumerProducerTest, ConsumerDeclaredBeforeItsProducer) {
    auto latitude = std::make_shared<DpPairDoubleBool>(9.0, true);
    DpProducerItemFactory<DpPairDoubleBool, DpPairDoubleBool, TYPE_PAIR_DOUBLE_BOOL, TYPE_PAIR_DOUBLE_BOOL> pairs;
    consumer->add(latitude, TYPE_PAIR_DOUBLE_BOOL, "latitude", TYPE_PAIR_DOUBLE_BOOL, "latitude.LocatorGpsBuildIn");

    const auto inactive = catchDataPoolException([&] { consumer->update(); });
    EXPECT_EQ(inactive.exType(), 4);
    EXPECT_EQ(inactive.message(),
              "dataID=\"latitude.LocatorGpsBuildIn\" ownerAcc=\"Position\" ref is not active\n");

    producer->addFactory(&pairs);
    auto gpsLatitude = std::make_shared<DpPairDoubleBool>(48.35, true);
    producer->add(gpsLatitude, TYPE_PAIR_DOUBLE_BOOL, "lat", TYPE_PAIR_DOUBLE_BOOL, "latitude.LocatorGpsBuildIn");
    consumer->update();
    // The preset 9.0 is overwritten: once a producer is declared, the consumer gets the pool's
    // default value even before the first publication.
    EXPECT_EQ(*latitude, (DpPairDoubleBool{0.0, false}));  // nothing published yet
    producer->update();
    consumer->update();
    EXPECT_EQ(*latitude, (DpPairDoubleBool{48.35, true}));

    // Destroying the producer withdraws its data, so the consumer's item is inactive again.
    producer.reset();
    EXPECT_EQ(catchDataPoolException([&] { consumer->update(); }).exType(), 4);
    // Declaring a consumer raises no data event; the data appears with its producer and goes with
    // it. The client itself is not reported as gone.
    EXPECT_EQ(recorder.events, (Strings{"client+ LocatorGpsBuiltIn", "client+ Position",
                                        "data+ latitude.LocatorGpsBuildIn by LocatorGpsBuiltIn",
                                        "data- latitude.LocatorGpsBuildIn by LocatorGpsBuiltIn"}));
}

// Items are updated in the order they were added. A has arrived, B has no producer and raises the
// error, and C keeps its old value although it was published.
TEST_F(DpConsumerProducerTest, UpdateStopsAtTheFirstFailingItem) {
    auto a = std::make_shared<int>(0);
    auto b = std::make_shared<int>(0);
    auto c = std::make_shared<int>(0);
    producer->add(std::make_shared<int>(11), TYPE_INT, "a", TYPE_INT, "A");
    producer->add(std::make_shared<int>(33), TYPE_INT, "c", TYPE_INT, "C");
    producer->update();
    consumer->add(a, TYPE_INT, "a", TYPE_INT, "A");
    consumer->add(b, TYPE_INT, "b", TYPE_INT, "B");
    consumer->add(c, TYPE_INT, "c", TYPE_INT, "C");
    EXPECT_EQ(catchDataPoolException([&] { consumer->update(); }).exType(), 4);
    EXPECT_EQ(*a, 11);
    EXPECT_EQ(*c, 0);
}

TEST_F(DpConsumerProducerTest, DestructionReleasesItemsButKeepsTheClient) {
    consumer->add(std::make_shared<int>(), TYPE_INT, "a", TYPE_INT, "A");
    // A second item on the same data id, with another component type; the consumer is still listed
    // once.
    consumer->add(std::make_shared<std::string>(), TYPE_STRING, "b", TYPE_INT, "A");
    EXPECT_EQ(pool.getConsumers("A"), Strings{"Position"});
    consumer.reset();
    EXPECT_TRUE(pool.getDataIds().empty());
    DpConsumer again;
    // The client name outlives the participant in the pool, so connecting under it again is
    // refused with type 7.
    EXPECT_EQ(catchDataPoolException([&] { again.connect("Position", &pool); }).exType(), 7);
}

TEST_F(DpConsumerProducerTest, UnconnectedParticipant) {
    DpConsumer loose;
    loose.connect("Loose", nullptr);  // a null pool leaves it unconnected
    // Connecting to a null pool raises nothing; the error, type 8, comes with the first add().
    const auto e = catchDataPoolException([&] { loose.add(std::make_shared<int>(), TYPE_INT, "a", TYPE_INT, "A"); });
    EXPECT_EQ(e.exType(), 8);
    EXPECT_EQ(loose.itemCount(), 0u);
    // The check for an empty value also precedes the one for a connection.
    EXPECT_EQ(catchBaseException([&] { loose.add(std::shared_ptr<int>(), TYPE_INT, "a", TYPE_INT, "A"); }).message(),
              "Passed std::shared_ptr<S> sVal is empty: sTypeName=\"int\" uTypeName=\"int\" sVarName=\"a\" "
              "uVarName=\"A\" \n");
}

}  // namespace
}  // namespace zuz

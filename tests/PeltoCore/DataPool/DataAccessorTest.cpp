/*
 * Exercises the client handle of the data pool: binding holders to data ids, releasing them one by
 * one or together, and the errors for misuse. A holder is either unbound, locking with its own
 * mutex and having no context, or bound to one pool record through one client. The tests check
 * both sides after each step, the holder's state and the pool's lists, because a failed call must
 * leave the two unchanged. The recorder supplied by the fixture shows which events the pool fired.
 */
#include "PeltoCore/PeltoSer/DataPool/include/DataAccessor.h"
#include "PeltoCore/PeltoSer/DataPool/include/IDataPoolDataRef.h"
#include "tests/PeltoCore/DataPool/DataPoolTestSupport.h"
#include "tests/support/CapturingLogWriter.h"

#include <gtest/gtest.h>

#include <sstream>

namespace zuz {
namespace {

using kivtest::catchDataPoolException;
using Strings = std::vector<std::string>;

class DataAccessorTest : public kivtest::DataPoolFixture {
protected:
    // Prints a pointer through a stream so that it can be matched with the address in the log
    // text.
    static std::string address(const void* p) {
        std::ostringstream out;
        out << p;
        return out.str();
    }
};

// A bound holder keeps its first id and owner, whichever client asks again and for whichever id.
// The call returns normally and leaves a warning as its only trace.
TEST_F(DataAccessorTest, RegisteringABoundHolderAgainOnlyWarns) {
    IDataAccessor* a = pool.registerClient("a");
    IDataAccessor* b = pool.registerClient("b");
    DataRef<int> reader;
    DataRefWritable<int> writer;
    a->registerRead(reader.holder(), "x");
    a->registerReadWrite(writer.holder(), "x");
    // Drops the events of the set-up, so the final check sees only what the repeated registrations
    // fire.
    recorder.events.clear();

    kivtest::CapturingLogWriter log;
    b->registerRead(reader.holder(), "y");
    a->registerReadWrite(writer.holder(), "x");
    ASSERT_EQ(log.lines().size(), 2u);
    EXPECT_EQ(log.lines()[0].level, LOG_WARN);
    EXPECT_EQ(log.lines()[0].module, MODULE_DPOL);
    EXPECT_EQ(log.lines()[0].text, "dr=\"" + address(reader.holder()) +
                                       "\" already registered: dataID=\"x\" ownerAcc=\"a\" passedAcc=\"b\" \n");
    EXPECT_EQ(log.lines()[1].text, "drw=\"" + address(writer.holder()) +
                                       "\" already registered: dataID=\"x\" ownerAcc=\"a\" passedAcc=\"a\" \n");
    EXPECT_EQ(reader.getDataId(), "x");
    EXPECT_EQ(reader.getOwnerName(), "a");
    EXPECT_EQ(pool.getDataIds(), Strings{"x"});
    EXPECT_EQ(pool.getConsumers("x"), Strings{"a"});
    // Client "b" must not turn up as a consumer, and id "y" must not have gained a record.
    EXPECT_TRUE(pool.getDataOfConsumer("b").empty());
    EXPECT_TRUE(recorder.events.empty());
}

// A handle without a pool raises kind 8 where it needs a record, but the two yes-or-no lookups
// simply answer false.
TEST_F(DataAccessorTest, HandleWithoutPool) {
    DataAccessor orphan("orphan", nullptr);
    DataRef<int> reader;
    const auto e = catchDataPoolException([&] { orphan.registerRead(reader.holder(), "x"); });
    EXPECT_EQ(e.exType(), 8);
    EXPECT_EQ(e.message(), "Pointer to DataPool is NULL. DataPool is probably not running.\n");
    EXPECT_FALSE(reader.isRegistered());
    EXPECT_EQ(catchDataPoolException([&] { orphan.getDataType("x"); }).exType(), 8);
    EXPECT_FALSE(orphan.hasData("x"));
    EXPECT_FALSE(orphan.hasProducer("x"));
    orphan.release(reader.holder());  // unbound: nothing to do
}

// Only the client that bound a holder may release it. The refusal leaves the binding intact, so
// "a" is still listed as the consumer.
TEST_F(DataAccessorTest, ReleasingAnotherClientsHolderFails) {
    IDataAccessor* a = pool.registerClient("a");
    IDataAccessor* b = pool.registerClient("b");
    DataRef<int> reader;
    a->registerRead(reader.holder(), "x");
    const auto e = catchDataPoolException([&] { b->release(reader.holder()); });
    EXPECT_EQ(e.exType(), 9);
    EXPECT_EQ(e.message(),
              "dataID=\"x\" ownerAcc=\"a\" passedAcc=\"b\" ref not owned by passed  accessor\n");
    EXPECT_TRUE(reader.isRegistered());
    EXPECT_EQ(pool.getConsumers("x"), Strings{"a"});
}

TEST_F(DataAccessorTest, LookupsForUnknownData) {
    IDataAccessor* a = pool.registerClient("a");
    EXPECT_FALSE(a->hasProducer("x"));
    EXPECT_FALSE(a->hasData("x"));
    // Asking for the type of an unknown id raises kind 1, unlike the lookups above, which answer
    // false.
    EXPECT_EQ(catchDataPoolException([&] { a->getDataType("x"); }).exType(), 1);
    DataRefWritable<float> w;
    a->registerReadWrite(w.holder(), "x");
    EXPECT_TRUE(a->hasProducer("x"));
    EXPECT_EQ(a->getDataType("x"), std::type_index(typeid(float)));
}

TEST_F(DataAccessorTest, FailedRegistrationLeavesTheHolderUnbound) {
    IDataAccessor* a = pool.registerClient("a");
    DataRefWritable<int> first;
    a->registerReadWrite(first.holder(), "x");
    {
        DataRefWritable<int> second;
        EXPECT_EQ(catchDataPoolException([&] { a->registerReadWrite(second.holder(), "x"); }).exType(), 0);
        // The refused holder is back on its own mutex, so it does not go on locking a record it is
        // not bound to.
        EXPECT_EQ(second.holder()->currentMutex(), second.holder()->ownMutex());
        // Cleared just before the scope ends, so that a release wrongly made by the destructor of
        // the refused holder would show up. Such a release could take the producer role away from
        // the first writer.
        recorder.events.clear();
    }  // its destructor releases nothing
    EXPECT_TRUE(recorder.events.empty());
    EXPECT_EQ(pool.getProducer("x"), "a");
    EXPECT_TRUE(first.isRegistered());
}

TEST_F(DataAccessorTest, ReleaseKeepsTheRecordUntilTheLastReference) {
    IDataAccessor* a = pool.registerClient("a");
    DataRef<int> r1, r2;
    a->registerRead(r1.holder(), "x");
    a->registerRead(r2.holder(), "x");
    a->release(r1.holder());
    EXPECT_FALSE(r1.isRegistered());
    EXPECT_EQ(pool.getDataIds(), Strings{"x"});
    // A weak pointer does not keep the mutex alive, so its expiry after the last release proves
    // that nobody holds it any more.
    const std::weak_ptr<std::mutex> recordMutex = r2.holder()->context()->shareMutex();
    a->release(r2.holder());
    EXPECT_TRUE(pool.getDataIds().empty());
    EXPECT_TRUE(recordMutex.expired());  // the retired record was purged before release returned
    a->registerRead(r1.holder(), "y");  // an unbound holder may be registered anew
    EXPECT_EQ(r1.getDataId(), "y");
}

TEST_F(DataAccessorTest, ReleaseAllUnbindsEverything) {
    // releaseAll is called on the concrete class, hence the cast from the interface the pool
    // returns.
    auto* a = dynamic_cast<DataAccessor*>(pool.registerClient("a"));
    ASSERT_NE(a, nullptr);
    DataRef<int> r1;
    DataRef<std::string> r2;
    DataRefWritable<double> w;
    a->registerRead(r1.holder(), "i");
    a->registerRead(r2.holder(), "s");
    a->registerReadWrite(w.holder(), "d");
    // A bound holder no longer locks with its own mutex; after releaseAll it must be back on it.
    EXPECT_NE(r1.holder()->currentMutex(), r1.holder()->ownMutex());
    a->releaseAll();
    // The casts give the three differently typed holders one pointer type, which the initializer
    // list needs.
    for (const RB* holder : {static_cast<const RB*>(r1.holder()), static_cast<const RB*>(r2.holder()),
                             static_cast<const RB*>(w.holder())}) {
        EXPECT_EQ(holder->context(), nullptr);
        EXPECT_EQ(holder->currentMutex(), holder->ownMutex());
    }
    EXPECT_TRUE(pool.getDataIds().empty());
    a->releaseAll();  // nothing left
}

// A reader's context is active only while the id has a producer: it raises kind 4 before the
// writer exists, passes during the writer's scope and raises again after it.
TEST_F(DataAccessorTest, CheckActiveFollowsTheProducer) {
    IDataAccessor* a = pool.registerClient("a");
    DataRef<int> reader;
    a->registerRead(reader.holder(), "x");
    IRegistrationContext* context = reader.holder()->context();
    ASSERT_NE(context, nullptr);
    EXPECT_FALSE(context->isWritable());
    kivtest::CapturingLogWriter log;
    const auto e = catchDataPoolException([&] { context->checkActive(); });
    EXPECT_EQ(e.exType(), 4);
    // The context raises under module id 0, the handle under "DPOL".
    ASSERT_FALSE(log.lines().empty());
    // The last line is the one to look at, since the raise logs it just before throwing.
    EXPECT_EQ(log.lines().back().module, MODULE_MAIN);
    {
        DataRefWritable<int> writer;
        a->registerReadWrite(writer.holder(), "x");
        EXPECT_TRUE(writer.holder()->context()->isWritable());
        EXPECT_NO_THROW(context->checkActive());
    }
    EXPECT_EQ(catchDataPoolException([&] { context->checkActive(); }).exType(), 4);
}

}  // namespace
}  // namespace zuz

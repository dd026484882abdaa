/*
 * Exercises the data pool as a whole: clients register by name, bind typed readers and writers to
 * data ids, and exchange values through one shared record per id. A record appears with its first
 * reference, takes at most one producer and any number of readers of the same type, and goes with
 * its last reference. The tests follow values from writer to reader, check the kind and text of
 * each refusal, and compare the statistics, events and log lines. Order matters in many of them,
 * because holders release themselves when their scope ends.
 */
#include "PeltoCore/PeltoSer/DataPool/include/IDataPoolDataRef.h"
#include "framework/events/TypeName.h"
#include "tests/PeltoCore/DataPool/DataPoolTestSupport.h"
#include "tests/support/CapturingLogWriter.h"

#include <gtest/gtest.h>

namespace zuz {
namespace {

using kivtest::catchDataPoolException;
using Strings = std::vector<std::string>;

class DataPoolTest : public kivtest::DataPoolFixture {};

// Neither side has to come first. The reader creates the record and fixes its type, and reading
// raises kind 4 until a producer binds to the same id.
TEST_F(DataPoolTest, ReaderBeforeProducerSeesTheProducerLater) {
    IDataAccessor* reader = pool.registerClient("Position");
    IDataAccessor* writer = pool.registerClient("LocatorGpsBuiltIn");
    DataRef<DpPairDoubleBool> latitude;
    reader->registerRead(latitude.holder(), "latitude.LocatorGpsBuildIn");

    const auto inactive = catchDataPoolException([&] { latitude.get(); });
    EXPECT_EQ(inactive.exType(), 4);
    EXPECT_EQ(inactive.message(), "dataID=\"latitude.LocatorGpsBuildIn\" ownerAcc=\"Position\" ref is not active\n");
    // The reader alone makes the id known to the pool; having a record and having a producer are
    // separate questions.
    EXPECT_TRUE(pool.hasData("latitude.LocatorGpsBuildIn"));
    EXPECT_FALSE(pool.hasProducer("latitude.LocatorGpsBuildIn"));

    {
        DataRefWritable<DpPairDoubleBool> producer;
        // Set before the writer is bound, the value stays in the holder and becomes visible to
        // readers on registration.
        producer.holder()->set({1.25, true});
        writer->registerReadWrite(producer.holder(), "latitude.LocatorGpsBuildIn");
        EXPECT_EQ(latitude.get(), (DpPairDoubleBool{1.25, true}));
        producer.holder()->set({-3.5, false});
        EXPECT_EQ(latitude.get(), (DpPairDoubleBool{-3.5, false}));
        EXPECT_TRUE(pool.hasProducer("latitude.LocatorGpsBuildIn"));
    }
    // The producer is gone but the reader keeps the record alive with an empty cell.
    EXPECT_EQ(catchDataPoolException([&] { latitude.get(); }).exType(), 4);
    EXPECT_EQ(pool.getDataIds(), Strings{"latitude.LocatorGpsBuildIn"});
    // A record without a producer answers with an empty name; only an unknown id raises.
    EXPECT_EQ(pool.getProducer("latitude.LocatorGpsBuildIn"), "");

    DataRefWritable<DpPairDoubleBool> next;
    writer->registerReadWrite(next.holder(), "latitude.LocatorGpsBuildIn");
    // The reader was not bound again, yet it reads from the new producer. It gets that writer's
    // initial {0.0, false}, not the {-3.5, false} left by the previous one.
    EXPECT_EQ(latitude.get(), (DpPairDoubleBool{0.0, false}));
}

// The type belongs to the record, not to the id for good. Once both int readers are gone, "x" is
// unknown again and may come back as a string.
TEST_F(DataPoolTest, RecordIsRetiredWithItsLastReferenceAndMayChangeType) {
    IDataAccessor* client = pool.registerClient("c");
    {
        DataRef<int> a;
        DataRef<int> b;
        client->registerRead(a.holder(), "x");
        client->registerRead(b.holder(), "x");
        EXPECT_EQ(pool.getConsumers("x"), Strings{"c"});  // listed once for two readers
    }
    EXPECT_TRUE(pool.getDataIds().empty());
    EXPECT_EQ(catchDataPoolException([&] { pool.getProducer("x"); }).exType(), 1);
    EXPECT_EQ(catchDataPoolException([&] { pool.getDataType("x"); }).message(),
              "Data reference for dataID=\"x\"  does not exist.\n");

    DataRef<std::string> text;
    client->registerRead(text.holder(), "x");
    EXPECT_EQ(pool.getDataType("x"), std::type_index(typeid(std::string)));
}

// Covers the three refusals of a registration: a second producer, a reader of another type, and a
// producer whose type differs from the one a waiting reader has fixed.
TEST_F(DataPoolTest, ProducerConflictsAndTypeMismatches) {
    IDataAccessor* a = pool.registerClient("A");
    IDataAccessor* b = pool.registerClient("B");
    DataRefWritable<double> first;
    a->registerReadWrite(first.holder(), "alt");
    first.holder()->set(1.0);

    DataRefWritable<double> second;
    // The same holder is offered twice, which works because a refusal leaves it unbound. The
    // message names the client that asks, not the one that holds the role.
    for (IDataAccessor* asking : {b, a}) {  // also the same client's second writer
        const auto e = catchDataPoolException([&] { asking->registerReadWrite(second.holder(), "alt"); });
        EXPECT_EQ(e.exType(), 0);
        EXPECT_EQ(e.message(), "Producer=\"" + asking->getName() +
                                   "\" dataID=\"alt\"  Reference already used by another producer\n");
        EXPECT_FALSE(second.isRegistered());
    }
    // The failed attempts must not have displaced the first producer.
    EXPECT_EQ(pool.getProducer("alt"), "A");

    DataRef<int> wrongReader;
    const auto reader = catchDataPoolException([&] { b->registerRead(wrongReader.holder(), "alt"); });
    EXPECT_EQ(reader.exType(), 2);
    EXPECT_EQ(reader.message(), "Requested data reference is of type double and not int as requested\n");
    EXPECT_FALSE(wrongReader.isRegistered());

    // Here the reader comes first and sets "spd" to double, so the string writer is the one turned
    // away.
    DataRef<double> reader2;
    b->registerRead(reader2.holder(), "spd");
    DataRefWritable<std::string> wrongProducer;
    const auto producer = catchDataPoolException([&] { a->registerReadWrite(wrongProducer.holder(), "spd"); });
    EXPECT_EQ(producer.exType(), 2);
    EXPECT_EQ(producer.message(),
              "Producer=\"A\" dataID=\"spd\"  Reference already registered for reading for different data type: \n"
              "ToBeRegisteredDataType=\"" + evnt::readableTypeName(typeid(std::string)) +
                  "\" RegisteredDataType=\"double\" \n");
    // The refused producer leaves no name behind, while the record itself stays because the double
    // reader still holds it.
    EXPECT_EQ(pool.getProducer("spd"), "");
    EXPECT_EQ(pool.getDataIds(), (Strings{"alt", "spd"}));
}

// Uses a duplicate client name to compare the three texts of an exception: the bare message,
// what() with one more line break, and the full text, which adds file, line and kind.
TEST_F(DataPoolTest, ExceptionFullTextCarriesTheKind) {
    pool.registerClient("dup");
    kivtest::CapturingLogWriter log;
    const auto e = catchDataPoolException([&] { pool.registerClient("dup"); });
    EXPECT_EQ(e.exType(), 7);
    EXPECT_EQ(e.message(), "Client dup has already been registered\n");
    EXPECT_EQ(e.what(), e.message() + "\n");
    EXPECT_EQ(e.fullText(), "\"" + e.file() + "\", line " + std::to_string(e.line()) + ": exType 7: " +
                                "Client dup has already been registered\n\n");
    // The pool first logs the refusal itself at debug level; the raise then adds its own warning
    // with the full text.
    ASSERT_EQ(log.lines().size(), 2u);
    EXPECT_EQ(log.lines()[0].level, LOG_DEBG);
    EXPECT_EQ(log.lines()[0].text,
              "Unable to register client dup as such client has already been registered to DataPool\n");
    EXPECT_EQ(log.lines()[1].level, LOG_WARN);
    EXPECT_EQ(log.lines()[1].module, MODULE_DPOL);
    EXPECT_EQ(log.lines()[1].text, "Throwing exception: \n" + e.fullText() + "\n");
}

TEST_F(DataPoolTest, ClientRegistrationLifeCycle) {
    IDataAccessor* first = pool.registerClient("c");
    // Names are unique among the registered clients. The refused second attempt does not harm the
    // handle given out first.
    EXPECT_EQ(catchDataPoolException([&] { pool.registerClient("c"); }).exType(), 7);
    EXPECT_EQ(first->getName(), "c");  // still valid

    DataRefWritable<int> produced;
    DataRef<int> consumed;
    first->registerReadWrite(produced.holder(), "p");
    first->registerRead(consumed.holder(), "q");
    // Unregistering releases what the client still has bound and sets the caller's pointer to
    // null, so the old handle cannot be used by mistake.
    pool.unregisterClient(first);
    EXPECT_EQ(first, nullptr);
    EXPECT_FALSE(produced.isRegistered());
    EXPECT_FALSE(consumed.isRegistered());
    EXPECT_TRUE(pool.getDataIds().empty());

    const auto e = catchDataPoolException([&] {
        // A handle the pool did not give out is refused with kind 6.
        DataAccessor stranger("c", nullptr);
        IDataAccessor* handle = &stranger;
        pool.unregisterClient(handle);
    });
    EXPECT_EQ(e.exType(), 6);
    EXPECT_EQ(e.message(), "Client is not registered in Data Pool\n");

    // The name is free again after the client has left.
    IDataAccessor* again = pool.registerClient("c");
    EXPECT_NE(again, nullptr);
    // The produced id is reported as gone before its client is. The reader of "q" leaves no trace
    // in the list, since only producers and clients fire events.
    EXPECT_EQ(recorder.events, (Strings{"client+ c", "data+ p by c", "data- p by c", "client- c", "client+ c"}));
}

TEST_F(DataPoolTest, ReadersFireNoEvents) {
    IDataAccessor* c = pool.registerClient("c");
    // Removes the client's own registration event, so an empty list at the end speaks for the
    // reader alone, both binding and release.
    recorder.events.clear();
    {
        DataRef<float> r;
        c->registerRead(r.holder(), "f");
    }
    EXPECT_TRUE(recorder.events.empty());
}

// The set-up has one client that produces two ids, one that reads a produced and an unproduced id,
// and one with no references, so each list has something to leave out.
TEST_F(DataPoolTest, StatisticsByClient) {
    IDataAccessor* gps = pool.registerClient("LocatorGpsBuiltIn");
    IDataAccessor* position = pool.registerClient("Position");
    IDataAccessor* idle = pool.registerClient("Idle");
    DataRefWritable<DpPairDoubleBool> lat, lon;
    gps->registerReadWrite(lat.holder(), "latitude.LocatorGpsBuildIn");
    gps->registerReadWrite(lon.holder(), "longitude.LocatorGpsBuildIn");
    DataRef<DpPairDoubleBool> readLat, readAlt, ownLon;
    position->registerRead(readLat.holder(), "latitude.LocatorGpsBuildIn");
    position->registerRead(readAlt.holder(), "altitude.LocatorGpsBuildIn");
    // A client may read what it produces; it then counts as producer and consumer of the same id.
    gps->registerRead(ownLon.holder(), "longitude.LocatorGpsBuildIn");
    (void)idle;

    // The ids come back sorted, not in the order of registration. The altitude is included
    // although it has only a reader, and is missing from the produced ids below.
    EXPECT_EQ(pool.getDataIds(),
              (Strings{"altitude.LocatorGpsBuildIn", "latitude.LocatorGpsBuildIn", "longitude.LocatorGpsBuildIn"}));
    EXPECT_EQ(pool.getProducedDataIds(), (Strings{"latitude.LocatorGpsBuildIn", "longitude.LocatorGpsBuildIn"}));
    EXPECT_EQ(pool.getDataOfProducer("LocatorGpsBuiltIn"),
              (Strings{"latitude.LocatorGpsBuildIn", "longitude.LocatorGpsBuildIn"}));
    // A registered client without data gives an empty list, whereas an unknown name raises, as
    // checked further down.
    EXPECT_TRUE(pool.getDataOfProducer("Idle").empty());
    EXPECT_EQ(pool.getDataOfConsumer("Position"),
              (Strings{"altitude.LocatorGpsBuildIn", "latitude.LocatorGpsBuildIn"}));
    EXPECT_EQ(pool.getConsumers("longitude.LocatorGpsBuildIn"), Strings{"LocatorGpsBuiltIn"});

    // Each kind of unknown name has its own number: 3 for a producer, 5 for a consumer and 1 for a
    // data id.
    const auto producer = catchDataPoolException([&] { pool.getDataOfProducer("Nobody"); });
    EXPECT_EQ(producer.exType(), 3);
    EXPECT_EQ(producer.message(), "producerName=\"Nobody\"  does not exist\n");
    const auto consumer = catchDataPoolException([&] { pool.getDataOfConsumer("Nobody"); });
    EXPECT_EQ(consumer.exType(), 5);
    EXPECT_EQ(consumer.message(), "consumerName=\"Nobody\"  does not exist\n");
    const auto consumers = catchDataPoolException([&] { pool.getConsumers("nothing"); });
    EXPECT_EQ(consumers.exType(), 1);
    EXPECT_EQ(consumers.message(), "dataID=\"nothing\"  does not exist\n");
}

TEST_F(DataPoolTest, DumpTable) {
    const std::string header =
        "DataID         Data Producer         Data Consumers:\n"
        "----------------------------------------------------\n";
    // An empty pool still prints the heading.
    EXPECT_EQ(pool.dump(), header);

    IDataAccessor* gps = pool.registerClient("LocatorGpsBuiltIn");
    IDataAccessor* position = pool.registerClient("Position");
    IDataAccessor* map = pool.registerClient("Map");
    DataRefWritable<DpPairDoubleBool> lat;
    gps->registerReadWrite(lat.holder(), "latitude.LocatorGpsBuildIn");
    DataRef<DpPairDoubleBool> readLat;
    position->registerRead(readLat.holder(), "latitude.LocatorGpsBuildIn");
    DataRef<int> a, b;
    // Position registers for "zoom" before Map does, yet the row must list Map first: consumers
    // are in name order.
    position->registerRead(a.holder(), "zoom");
    map->registerRead(b.holder(), "zoom");

    // The columns are 15 and 22 characters wide. The latitude id has 26 characters, so it gets no
    // padding and runs into the producer, whose 17 characters take 5 blanks. "zoom" takes 11
    // blanks, and its missing producer leaves all 22 blank.
    EXPECT_EQ(pool.dump(), header +
                               "latitude.LocatorGpsBuildInLocatorGpsBuiltIn" + std::string(5, ' ') + "Position\n" +
                               "zoom" + std::string(11 + 22, ' ') + "Map, Position\n");
}

TEST_F(DataPoolTest, LifeCycleOnlyLogs) {
    kivtest::CapturingLogWriter log;
    // Activation accepts a null argument and does nothing visible here beyond its log line.
    pool.activate(nullptr);
    pool.deactivate();
    const std::string stars = "******************************";
    ASSERT_EQ(log.lines().size(), 2u);
    EXPECT_EQ(log.lines()[0].text, stars + "\nDataPool::activate()\n" + stars + "\n");
    EXPECT_EQ(log.lines()[0].module, MODULE_DPOL);
    EXPECT_EQ(log.lines()[1].text, stars + "\nDataPool::deactivate()\n" + stars + "\n");
}

// The writer is released by its destructor at the end of the inner scope, with no explicit call;
// that path must log and fire as well.
TEST_F(DataPoolTest, ProducerReleaseLogsAndFires) {
    IDataAccessor* c = pool.registerClient("c");
    kivtest::CapturingLogWriter log;
    {
        DataRefWritable<int> w;
        c->registerReadWrite(w.holder(), "n");
    }
    // Searches the captured lines instead of counting them, so other log lines do not disturb the
    // test. The text has to match the logged one letter by letter, spelling included.
    EXPECT_TRUE(log.contains("Producer c has unregistered n data referenece for writing\n"));
    EXPECT_EQ(recorder.events, (Strings{"client+ c", "data+ n by c", "data- n by c"}));
}

TEST_F(DataPoolTest, PoolReleasesReferencesStillBoundAtItsEnd) {
    // A pool on the heap, so that the test can end it while both holders are still alive.
    auto local = std::make_unique<DataPool>();
    DataRef<int> reader;
    DataRefWritable<int> writer;
    IDataAccessor* c = local->registerClient("c");
    c->registerRead(reader.holder(), "n");
    c->registerReadWrite(writer.holder(), "n");
    // The pool unbinds the holders as it goes. Their destructors run later, at the end of the
    // test, and would otherwise reach for a pool that no longer exists.
    local.reset();
    EXPECT_FALSE(reader.isRegistered());
    EXPECT_FALSE(writer.isRegistered());
}

}  // namespace
}  // namespace zuz

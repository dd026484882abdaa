/*
 * Checks the model of favourite and related airports. Adding, removing and refreshing only queue
 * changes; update() then announces them to the observers, stores the favourites as one text joined
 * by semicolons and hands them to the downloader. A favourite is accepted only if the lookup
 * callback answers with the same code. The tests therefore make changes, call update() and compare
 * the recorded events and the stored text.
 */
#include "Zava/Zava_Main/RelatedAirports.h"

#include "framework/config/XMLConfigManager.h"
#include "tests/Zava/Zava_Main/support/FakeWxDownloader.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

namespace relatedairportstest {
namespace {

using Events = std::vector<std::string>;

// Writes every callback as one line of text, so that the order of announcements of different kinds
// can be compared in a single list.
class RecordingObserver : public RelatedAirportsObserver {
public:
    void favoriteAirportAdded(const std::string& code) override { record("added " + code); }
    void favoriteAirportRemoved(const std::string& code) override { record("removed " + code); }
    void favoriteAirportRefreshed(const std::string& code) override { record("refreshed " + code); }
    void relatedAirportChanged(const std::string& code, bool current) override {
        record("related " + code + (current ? " true" : " false"));
    }

    Events taken() {
        const std::lock_guard lock(mMutex);
        // The exchange leaves an empty list behind, so each call returns only the events since the
        // call before.
        return std::exchange(mEvents, {});
    }

private:
    void record(std::string event) {
        const std::lock_guard lock(mMutex);
        mEvents.push_back(std::move(event));
    }

    std::mutex mMutex;
    Events mEvents;
};

using FakeDownloader = apptest::FakeWxDownloader;

// Builds what the downloader is expected to receive: the same codes in the same order under each
// of the three sources.
WxItemsBySource textProducts(const std::vector<std::string>& codes) {
    // METARs, D-ATIS and TAFs.
    return {{3, codes}, {1, codes}, {7, codes}};
}

class RelatedAirportsTest : public ::testing::Test {
protected:
    RelatedAirportsTest() {
        // The lookup reads `known` when it is called, so a test can still add codes after
        // construction. A code that is not in it gets a record with an empty code.
        airports.setAirportInfoCallback([this](const std::string& code) {
            AirportInfo info;
            if (known.contains(code)) {
                info.code = code;
                info.name = "Airport " + code;
            }
            return info;
        });
        airports.addObserver(&observer);
    }
    // `observer` is declared after `airports` and is destroyed before it, so it has to be taken
    // off here while both exist.
    ~RelatedAirportsTest() override { airports.removeObserver(&observer); }

    std::string storedFavourites() {
        // The marker stays when nothing is stored, which tells a text never written from an empty
        // one.
        std::string text = "<absent>";
        config->getString("FavAirports", text, "Display");
        return text;
    }

    // Declared before `config`, which saves its file when it is destroyed: the directory has to
    // outlive it.
    kivtest::TempDir dir;
    std::unique_ptr<zuz::XMLConfigManager> config =
        std::make_unique<zuz::XMLConfigManager>((dir / "AppState.xml").string(), "ZavaPlus");
    std::set<std::string> known{"EDDF", "EDDM", "KJFK", "LOWW"};
    // Takes a function rather than the pointer itself, so it yields null once a test has reset
    // `config`.
    RelatedAirports airports{[this] { return static_cast<zuz::IConfigManager*>(config.get()); }};
    RecordingObserver observer;
};

TEST(ChangeListTest, KeepsFirstChangeOrderAndEmptiesOnTake) {
    ChangeList list;
    EXPECT_FALSE(list.isChanged());
    list.add("B");
    // B is already in the list, so it keeps its first place and is not doubled: B, A, C.
    list.add(std::vector<std::string>{"A", "B", "C"});
    EXPECT_TRUE(list.isChanged());
    EXPECT_EQ(list.takeAll(), (Events{"B", "A", "C"}));
    EXPECT_FALSE(list.isChanged());
    EXPECT_TRUE(list.takeAll().empty());
}

TEST(ChangeListTest, WithdrawingKeepsTheChangedMark) {
    ChangeList list;
    list.add("A");
    list.remove("A");
    // The mark and the contents are separate: the list reports a change although there is nothing
    // left to take.
    EXPECT_TRUE(list.isChanged());
    EXPECT_TRUE(list.takeAll().empty());
    list.add("A");
    list.add("A");
    EXPECT_EQ(list.takeAll(), (Events{"A"}));
}

TEST(GuardedStringListTest, AddsOnceComparesExactlyAndRemoves) {
    // Comparison is exact, so "eddf" is a second entry beside "EDDF", and the beginning "EDD"
    // matches neither.
    GuardedStringList list;
    EXPECT_TRUE(list.add("EDDF"));
    EXPECT_FALSE(list.add("EDDF"));
    EXPECT_TRUE(list.add("eddf"));
    EXPECT_TRUE(list.contains("EDDF"));
    EXPECT_FALSE(list.contains("EDD"));
    EXPECT_EQ(list.copy(), (Events{"EDDF", "eddf"}));
    EXPECT_TRUE(list.remove("EDDF"));
    EXPECT_FALSE(list.remove("EDDF"));
    EXPECT_EQ(list.copy(), (Events{"eddf"}));
}

TEST_F(RelatedAirportsTest, OnlyAirportsTheLookupKnowsUnderTheirCodeBecomeFavourites) {
    // Makes the lookup answer the empty code with a matching record, so its refusal can only come
    // from the code being empty.
    known.insert("");
    struct Case {
        const char* what;
        std::string code;
    };
    for (const Case& c : {Case{"unknown airport", "ZZZZ"}, Case{"empty code", ""}, Case{"other case", "eddf"},
                          Case{"code with a blank", "EDDF "}}) {
        airports.addFavoriteAirport(c.code);
        EXPECT_FALSE(airports.isFavoriteAirport(c.code)) << c.what;
    }
    airports.update();
    EXPECT_TRUE(observer.taken().empty());
    // A refused addition is no change, so update() does not even write an empty text.
    EXPECT_EQ(storedFavourites(), "<absent>");
}

TEST_F(RelatedAirportsTest, LookupAnsweringAnotherCodeAddsNothing) {
    // Answers EDDF whatever is asked. The model has to compare the answer with the code it asked
    // for, or EDDM would become a favourite on the strength of another airport's record.
    airports.setAirportInfoCallback([](const std::string&) {
        AirportInfo info;
        info.code = "EDDF";
        return info;
    });
    airports.addFavoriteAirport("EDDM");
    EXPECT_TRUE(airports.getFavoriteAirports().empty());
}

TEST(RelatedAirportsWithoutLookups, GiveEmptyRecordsAndTakeNoFavourite) {
    // Neither a configuration nor a callback is present, so every call below has to manage with
    // what the model has itself.
    RelatedAirports airports([] { return static_cast<zuz::IConfigManager*>(nullptr); });
    airports.addFavoriteAirport("EDDF");
    EXPECT_TRUE(airports.getFavoriteAirports().empty());
    const AirportInfo info = airports.getAirportInfo("EDDF");
    EXPECT_EQ(info.metarText, "Not available");
    EXPECT_EQ(info.code, "");
    EXPECT_TRUE(airports.getAirportWeather("EDDF").metars.empty());
    // An entry already in the caller's list has to survive: a search without a callback leaves the
    // list as it was.
    std::vector<nav::SearchResultEntry> results{{"kept", "", ""}};
    airports.searchAirports("ED", results);
    ASSERT_EQ(results.size(), 1U);
    EXPECT_EQ(results[0].title, "kept");
    airports.update();
}

TEST_F(RelatedAirportsTest, LookupsAreForwarded) {
    airports.setSearchCallback([](const std::string& text, std::vector<nav::SearchResultEntry>& results) {
        results.push_back({"found " + text, "", "EDDF"});
    });
    airports.setAirportWeatherCallback([](const std::string& code) {
        AirportWxRecord record;
        record.icao = code;
        return record;
    });
    std::vector<nav::SearchResultEntry> results;
    airports.searchAirports("ED", results);
    ASSERT_EQ(results.size(), 1U);
    EXPECT_EQ(results[0].title, "found ED");
    EXPECT_EQ(airports.getAirportWeather("LOWW").icao, "LOWW");
    EXPECT_EQ(airports.getAirportInfo("KJFK").name, "Airport KJFK");
}

TEST_F(RelatedAirportsTest, FavouriteAddedTwiceIsAnnouncedOnceAndStored) {
    airports.addFavoriteAirport("EDDF");
    airports.addFavoriteAirport("KJFK");
    // The repeated addition neither queues a second announcement nor moves EDDF behind KJFK.
    airports.addFavoriteAirport("EDDF");
    EXPECT_TRUE(airports.isFavoriteAirport("EDDF"));
    airports.update();
    EXPECT_EQ(observer.taken(), (Events{"added EDDF", "added KJFK"}));
    EXPECT_EQ(storedFavourites(), "EDDF;KJFK");
    EXPECT_EQ(airports.getFavoriteAirports(), (Events{"EDDF", "KJFK"}));
}

TEST_F(RelatedAirportsTest, AdditionWithdrawnBeforeTheUpdateIsAnnouncedOnlyAsRemovedAndStillStored) {
    airports.addFavoriteAirport("EDDF");
    // Takes EDDF out of the queued additions and queues its removal. Observers therefore have to
    // cope with the removal of a code they were never told of, and the stored text becomes empty
    // instead of staying absent.
    airports.removeFavoriteAirport("EDDF");
    airports.update();
    EXPECT_EQ(observer.taken(), (Events{"removed EDDF"}));
    EXPECT_EQ(storedFavourites(), "");
}

TEST_F(RelatedAirportsTest, RemovingWhatIsNoFavouriteDoesNothing) {
    airports.removeFavoriteAirport("EDDF");
    airports.update();
    EXPECT_TRUE(observer.taken().empty());
    EXPECT_EQ(storedFavourites(), "<absent>");
}

TEST_F(RelatedAirportsTest, ClearingAnnouncesEachAsRemovedAndStoresTheEmptyText) {
    airports.addFavoriteAirport("EDDF");
    airports.addFavoriteAirport("LOWW");
    airports.update();
    // Drops the two additions, so that only the events of the clearing are compared below.
    observer.taken();
    airports.clearFavoriteAirports();
    EXPECT_TRUE(airports.getFavoriteAirports().empty());
    airports.update();
    EXPECT_EQ(observer.taken(), (Events{"removed EDDF", "removed LOWW"}));
    EXPECT_EQ(storedFavourites(), "");
}

TEST_F(RelatedAirportsTest, FavouritesAreWrittenOnlyInPassesWithChanges) {
    airports.addFavoriteAirport("EDDF");
    airports.update();
    // Plants a text that the model would overwrite with "EDDF" if it wrote again. It has to
    // survive a pass with only a refresh and a pass with nothing at all.
    config->setString("FavAirports", "changed elsewhere", "Display");
    airports.refreshFavoriteAirports();
    airports.update();
    airports.update();
    EXPECT_EQ(storedFavourites(), "changed elsewhere");
}

TEST_F(RelatedAirportsTest, FavouritesReadBackAfterARestart) {
    // The codes are deliberately not in alphabetical order: the stored text keeps the order in
    // which they were added.
    for (const char* code : {"LOWW", "EDDF", "KJFK"}) {
        airports.addFavoriteAirport(code);
    }
    airports.update();
    config.reset();  // saves the file

    zuz::XMLConfigManager reopened((dir / "AppState.xml").string(), "ZavaPlus");
    std::string text;
    ASSERT_TRUE(reopened.getString("FavAirports", text, "Display"));
    EXPECT_EQ(text, "LOWW;EDDF;KJFK");
}

TEST_F(RelatedAirportsTest, RepeatedRefreshAnnouncesEachFavouriteOnce) {
    airports.addFavoriteAirport("EDDF");
    airports.addFavoriteAirport("EDDM");
    airports.update();
    observer.taken();
    // Three refreshes before one update() fold into one announcement for each favourite, and that
    // update empties the queue.
    airports.refreshFavoriteAirports();
    airports.refreshFavoriteAirports();
    airports.refreshFavoriteAirports();
    airports.update();
    EXPECT_EQ(observer.taken(), (Events{"refreshed EDDF", "refreshed EDDM"}));
    airports.update();
    EXPECT_TRUE(observer.taken().empty());
}

TEST_F(RelatedAirportsTest, OrderOfAnnouncementsInOnePass) {
    airports.addFavoriteAirport("EDDF");
    airports.update();
    observer.taken();
    // Announcements go by kind, not by the order of the calls: removed, added, refreshed, related.
    // The related airport is set first but told last, and EDDF is still told as refreshed after
    // its removal because the refresh had been queued before.
    airports.addRelatedAirport("LOWW");
    airports.refreshFavoriteAirports();
    airports.addFavoriteAirport("KJFK");
    airports.removeFavoriteAirport("EDDF");
    airports.update();
    EXPECT_EQ(observer.taken(), (Events{"removed EDDF", "added KJFK", "refreshed EDDF", "related LOWW true"}));
}

TEST_F(RelatedAirportsTest, LastOfSeveralRelatedAirportsStays) {
    airports.addRelatedAirport("EDDF");
    airports.addRelatedAirport("EDDM");
    airports.addRelatedAirport("LOWW");
    // The latest code counts at once, before any update().
    EXPECT_EQ(airports.getRelatedAirport(), "LOWW");
    // Three codes are queued. The first brings the end of EDDF and EDDM and the start of LOWW;
    // each of the other two repeats LOWW, which makes five events.
    airports.update();
    // One announcement per taken code: the older two end with the first.
    EXPECT_EQ(observer.taken(), (Events{"related EDDF false", "related EDDM false", "related LOWW true",
                                        "related LOWW true", "related LOWW true"}));
    EXPECT_EQ(airports.getRelatedAirport(), "LOWW");
    airports.update();
    EXPECT_TRUE(observer.taken().empty());
}

TEST_F(RelatedAirportsTest, EmptyRelatedCodeEndsTheRelatedAirport) {
    EXPECT_EQ(airports.getRelatedAirport(), "");
    airports.addRelatedAirport("EDDF");
    airports.update();
    observer.taken();
    // An empty code only ends the current airport; no start is announced for it.
    airports.addRelatedAirport("");
    airports.update();
    EXPECT_EQ(observer.taken(), (Events{"related EDDF false"}));
    EXPECT_EQ(airports.getRelatedAirport(), "");
}

TEST_F(RelatedAirportsTest, DownloaderKeepsTheFavouritesAfterEachChange) {
    FakeDownloader downloader;
    airports.setWxDownloader(&downloader);
    airports.addFavoriteAirport("EDDF");
    airports.addFavoriteAirport("KJFK");
    airports.update();
    airports.removeFavoriteAirport("EDDF");
    airports.update();
    airports.update();
    // The whole list goes out once in each update with changes: the two additions make one call,
    // the removal another, and the third update none.
    ASSERT_EQ(downloader.favourites.size(), 2U);
    EXPECT_EQ(downloader.favourites[0], textProducts({"EDDF", "KJFK"}));
    EXPECT_EQ(downloader.favourites[1], textProducts({"KJFK"}));
    // Handing over the favourites neither requests weather nor starts a download by itself.
    EXPECT_TRUE(downloader.requested.empty());
    EXPECT_TRUE(downloader.downloads.empty());
    // Without a downloader the favourites are still stored. EDDF was removed before, so it now
    // comes after KJFK.
    airports.setWxDownloader(nullptr);
    airports.addFavoriteAirport("EDDF");
    airports.update();
    EXPECT_EQ(downloader.favourites.size(), 2U);
    EXPECT_EQ(storedFavourites(), "KJFK;EDDF");
}

TEST_F(RelatedAirportsTest, OneShotRequestsAskOnceAndForceADownload) {
    airports.requestAirportWeatherUplink("EDDF");  // no downloader: nothing to do
    FakeDownloader downloader;
    airports.setWxDownloader(&downloader);
    airports.addFavoriteAirport("LOWW");
    airports.addFavoriteAirport("EDDM");
    // Requests go out during the call itself, without an update(), and each one also asks for a
    // forced download.
    airports.requestAirportWeatherUplink("KJFK");
    airports.requestFavoritesWeatherUplink();
    ASSERT_EQ(downloader.requested.size(), 2U);
    EXPECT_EQ(downloader.requested[0], textProducts({"KJFK"}));
    EXPECT_EQ(downloader.requested[1], textProducts({"LOWW", "EDDM"}));
    EXPECT_EQ(downloader.downloads, (std::vector<bool>{true, true}));
}

TEST_F(RelatedAirportsTest, ObserverRegisteredTwiceIsCalledOnce) {
    // The fixture has registered this observer already, so a second entry would double the event.
    airports.addObserver(&observer);
    airports.addFavoriteAirport("EDDF");
    airports.update();
    EXPECT_EQ(observer.taken(), (Events{"added EDDF"}));
}

class SelfRemovingObserver final : public RecordingObserver {
public:
    explicit SelfRemovingObserver(RelatedAirports& airports) : mAirports(airports) {}
    void favoriteAirportAdded(const std::string& code) override {
        RecordingObserver::favoriteAirportAdded(code);
        // Unregisters while the model is going through its observers. It has to take effect within
        // the same pass, since the next code must not reach this observer any more.
        mAirports.removeObserver(this);
        // The model may be asked from inside a callback.
        mAirports.isFavoriteAirport(code);
    }

private:
    RelatedAirports& mAirports;
};

TEST_F(RelatedAirportsTest, ObserverMayUnregisterFromItsOwnCallback) {
    SelfRemovingObserver leaving(airports);
    airports.addObserver(&leaving);
    airports.addFavoriteAirport("EDDF");
    airports.addFavoriteAirport("EDDM");
    airports.update();
    EXPECT_EQ(leaving.taken(), (Events{"added EDDF"}));
    // The observer that stays must not lose an event because another one left during the pass.
    EXPECT_EQ(observer.taken(), (Events{"added EDDF", "added EDDM"}));
}

// Four threads add the same four codes over and over while this thread calls update(). No
// favourite is removed, so each code may be announced as added once in the whole run, however the
// calls interleave.
TEST_F(RelatedAirportsTest, ChangesFromSeveralThreadsAreEachAnnouncedOnce) {
    constexpr int kThreads = 4;
    const std::vector<std::string> codes{"EDDF", "EDDM", "KJFK", "LOWW"};
    std::atomic<int> finished{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int round = 0; round < 200; ++round) {
                // The offset by thread starts each one at a different code: thread 1 goes through
                // EDDM, KJFK, LOWW, EDDF and so on.
                const std::string& code = codes[static_cast<std::size_t>((t + round) % 4)];
                airports.addFavoriteAirport(code);
                airports.addRelatedAirport(code);
                if (round % 3 == 0) {
                    airports.refreshFavoriteAirports();
                }
            }
            ++finished;
        });
    }
    // A multiset keeps duplicates; a plain set would hide a code announced twice.
    std::multiset<std::string> added;
    auto collect = [&] {
        airports.update();
        for (const std::string& event : observer.taken()) {
            if (event.rfind("added ", 0) == 0) {
                added.insert(event);
            }
        }
    };
    while (finished < kThreads) {
        collect();
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    // Picks up what the threads queued after the last pass of the loop; they have ended, so
    // nothing can follow.
    collect();
    EXPECT_EQ(added, (std::multiset<std::string>{"added EDDF", "added EDDM", "added KJFK", "added LOWW"}));
    const std::string related = airports.getRelatedAirport();
    EXPECT_TRUE(std::find(codes.begin(), codes.end(), related) != codes.end()) << related;
    // A further pass finds nothing, so no change was left in a queue.
    airports.update();
    EXPECT_TRUE(observer.taken().empty());
}

}  // namespace
}  // namespace relatedairportstest

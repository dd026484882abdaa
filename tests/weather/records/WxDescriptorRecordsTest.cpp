/*
 * Checks how sets of weather descriptors are merged, searched by time and compared with a request
 * to find what is still to be downloaded. The data nests as product name, issue range, validity
 * range and frame, and a frame maps tile ids to file entries. oneFrameSet builds a set with a
 * single frame, and tests join several with mergeProduct to get neighbouring or overlapping
 * frames. Searches depend on the current time, so the tests that search set up a FakeTime clock
 * first; findTileEntry and computeMissing also stamp a tile they find with that time.
 */
#include "weather/records/WxDescriptorRecords.h"
#include "weather/records/WxProductTables.h"

#include "tests/support/CapturingLogWriter.h"
#include "tests/support/FakeTime.h"

#include <gtest/gtest.h>

namespace {

// Times in these tests are offsets from this fixed second, so results do not depend on when the
// tests run.
constexpr std::int64_t kNow = 1700000000;

// The file prefix tells later which merge an entry came from: prefix "g" and id "20-2" give the
// file "g20-2", while the descriptor is "desc20-2" whatever the prefix.
WxFrame frameWithTiles(std::initializer_list<const char*> ids, const std::string& file = "f") {
    WxFrame frame;
    for (const char* id : ids) frame.tiles[id] = WxTileEntry(file + id, "desc" + std::string(id));
    return frame;
}

// The key under which the issue ends up may differ from issueKey, because mergeIssue widens a
// single instant by an amount that depends on the product. For MetRadar, WxTimeRange(kNow - 300)
// is later looked up as kNow - 300 to kNow.
WxDescriptorSet oneFrameSet(const std::string& product, WxTimeRange issueKey, WxTimeRange validity, WxFrame frame) {
    WxIssue issue;
    issue.mergeFrame(validity, frame);
    WxProductIssues issues;
    issues.mergeIssue(issueKey, issue, product);
    WxDescriptorSet set;
    set.mergeProduct(product, issues);
    return set;
}

TEST(WxProductTablesTest, SampleSeconds) {
    EXPECT_EQ(productSampleSeconds("MetRadar"), 300);
    EXPECT_EQ(productSampleSeconds("Satellite07"), 900);
    EXPECT_EQ(productSampleSeconds("Metars"), 450);
    EXPECT_EQ(productSampleSeconds("Turb"), 0);
    // Product names are matched with their case, and a name that is not known gives 0, just as a
    // known product such as Turb does.
    EXPECT_EQ(productSampleSeconds("metradar"), 0);
}

TEST(WxProductTablesTest, NameClassifications) {
    EXPECT_TRUE(isTextProductName("Metarsi"));
    // The text test accepts a known name inside a longer one, here Sigmets between two other
    // letters. It is a different rule from isListedTextProductName, which wants the exact name and
    // does count CbNowcasting as text.
    EXPECT_TRUE(isTextProductName("XSigmetsY"));
    EXPECT_FALSE(isTextProductName("PIREP"));
    EXPECT_FALSE(isTextProductName("CbNowcasting"));
    EXPECT_TRUE(isObservationProductName("Satellite07"));
    EXPECT_TRUE(isObservationProductName("RdrRef"));
    for (const char* name : {"Turb", "Icing", "Winds", "Convection"}) EXPECT_FALSE(isObservationProductName(name));
}

TEST(WxDescriptorRecordsTest, OrderingAndIssueWidening) {
    // The start decides the order even when the other range ends later; the end only breaks a tie
    // between equal starts. Map lookups and the oldest-first order of issues rest on this.
    EXPECT_LT(WxTimeRange(1, 9), WxTimeRange(2, 3));
    EXPECT_LT(WxTimeRange(1, 2), WxTimeRange(1, 3));
    WxProductIssues turb, radar;
    // An issue given as one instant gets an end when merged. MetRadar has a sample length of 300 s
    // and ends 300 s later; Turb has a sample length of 0 and gets 37800 s, which is 10.5 hours.
    turb.mergeIssue(WxTimeRange(kNow), WxIssue(), "Turb");
    radar.mergeIssue(WxTimeRange(kNow), WxIssue(), "MetRadar");
    EXPECT_EQ(turb.begin()->first, WxTimeRange(kNow, kNow + 37800));
    EXPECT_EQ(radar.begin()->first, WxTimeRange(kNow, kNow + 300));
    radar.mergeIssue(WxTimeRange(kNow - 10), WxIssue(), "MetRadar");
    EXPECT_EQ(radar.begin()->first.start, kNow - 10);  // ascending
}

TEST(WxDescriptorRecordsTest, MergingKeepsDescriptorPathsAndLastAccess) {
    WxFrame frame;
    WxTileEntry first("old.wdp", "old.desc");
    first.lastAccess = 42;
    frame.mergeTile("23-7", first);
    // Merging onto an existing tile takes the new data file and its folder but keeps the old
    // descriptor file and folder as a pair, so descDir stays empty rather than becoming
    // "ndescdir". The last access time survives too, so a refreshed tile does not look unused.
    frame.mergeTile("23-7", WxTileEntry(std::make_pair(std::string("new.wdp"), std::string("ndir")), std::make_pair(std::string("new.desc"), std::string("ndescdir"))));
    const WxTileEntry& merged = frame.tiles.at("23-7");
    EXPECT_EQ(merged.file, "new.wdp");
    EXPECT_EQ(merged.dir, "ndir");
    EXPECT_EQ(merged.descFile, "old.desc");
    EXPECT_EQ(merged.descDir, "");
    EXPECT_EQ(merged.lastAccess, 42);

    WxDescriptorSet set = oneFrameSet("MetRadar", WxTimeRange(kNow), WxTimeRange(kNow, kNow + 300),
                                      frameWithTiles({"20-1", "20-2"}));
    // Same issue and same validity as the first set, so the two frames become one with the union
    // of their tiles: 20-1, 20-2 and 20-3. The shared tile 20-2 takes the later file.
    set.mergeProduct("MetRadar", oneFrameSet("MetRadar", WxTimeRange(kNow), WxTimeRange(kNow, kNow + 300),
                                             frameWithTiles({"20-2", "20-3"}, "g"))
                                     .at("MetRadar"));
    // Same issue but the next validity range, so this adds a second frame beside the first instead
    // of merging into it. The totals are then one product, one issue and two frames.
    set.mergeProduct("MetRadar", oneFrameSet("MetRadar", WxTimeRange(kNow), WxTimeRange(kNow + 300, kNow + 600),
                                             frameWithTiles({"20-1"}))
                                     .at("MetRadar"));
    EXPECT_EQ(set.size(), 1u);
    EXPECT_EQ(set.at("MetRadar").size(), 1u);
    EXPECT_EQ(set.countFrames(), 2u);
    const WxFrame& merged2 = set.at("MetRadar").begin()->second.at(WxTimeRange(kNow, kNow + 300));
    EXPECT_EQ(merged2.tiles.size(), 3u);
    EXPECT_EQ(merged2.tiles.at("20-2").file, "g20-2");
    EXPECT_EQ(merged2.tiles.at("20-2").descFile, "desc20-2");
}

TEST(WxDescriptorRecordsTest, FrameSearchModes) {
    kivtest::FakeTime clock(kNow);
    WxProductIssues issues;
    WxIssue issue;
    // The frame starts 86399 s before kNow, one second short of a day, and has already ended; its
    // issue runs on until kNow + 10. The calls below probe these limits one at a time.
    issue.mergeFrame(WxTimeRange(kNow - 86399, kNow - 86000), WxFrame());
    issues.mergeIssue(WxTimeRange(kNow - 90000, kNow + 10), issue, "");
    WxProductIssues::const_iterator foundIssue;
    WxIssue::const_iterator foundFrame;
    // The second argument is the reference time, the third the time a frame is wanted for. Mode 2
    // accepts a frame that has ended: at kNow it is 86399 s old and found, one second later it is
    // 86400 s old and refused.
    EXPECT_TRUE(findIssueAndFrame(issues, kNow, kNow, 2, foundIssue, foundFrame));
    EXPECT_FALSE(findIssueAndFrame(issues, kNow, kNow + 1, 2, foundIssue, foundFrame));
    EXPECT_FALSE(findIssueAndFrame(issues, kNow, kNow, 1, foundIssue, foundFrame));  // frame ended
    EXPECT_TRUE(findIssueAndFrame(issues, kNow, kNow - 86100, 0, foundIssue, foundFrame));
    // A reference time in the future is taken as now: the issue has not expired by then.
    EXPECT_TRUE(findIssueAndFrame(issues, kNow + 100, kNow - 86100, 0, foundIssue, foundFrame));
    // Now the clock itself is past the issue's end at kNow + 10, so mode 0 no longer finds the
    // issue, although the wanted time still lies inside the frame.
    clock.set(kNow + 20);
    EXPECT_FALSE(findIssueAndFrame(issues, kNow + 20, kNow - 86100, 0, foundIssue, foundFrame));
    // Modes 1 and 2 look back 42 hours from the issue time.
    clock.set(kNow + 100000);
    // 42 hours are 151200 s, so the last accepted reference is 151199 s after the issue start,
    // which is kNow + 61199. The clock had to move beyond that first: a reference later than now
    // is cut back to now, and the limit would not be reached.
    EXPECT_TRUE(findIssueAndFrame(issues, kNow - 90000 + 151199, kNow - 86100, 1, foundIssue, foundFrame));
    EXPECT_FALSE(findIssueAndFrame(issues, kNow - 90000 + 151200, kNow - 86100, 1, foundIssue, foundFrame));
}

TEST(WxDescriptorRecordsTest, QueriesOnASet) {
    kivtest::FakeTime clock(kNow);
    WxDescriptorSet set = oneFrameSet("MetRadar", WxTimeRange(kNow - 600), WxTimeRange(kNow - 600, kNow - 300),
                                      frameWithTiles({"23-7"}));
    set.mergeProduct("MetRadar", oneFrameSet("MetRadar", WxTimeRange(kNow - 300), WxTimeRange(kNow - 300, kNow),
                                             frameWithTiles({"23-7"}))
                                     .at("MetRadar"));
    // The vector starts with old values to show that issueTimes replaces its content instead of
    // appending, and that an unknown product leaves it empty.
    std::vector<std::int64_t> times{1, 2, 3};
    set.issueTimes("MetRadar", times);
    EXPECT_EQ(times, (std::vector<std::int64_t>{kNow - 600, kNow - 300}));
    set.issueTimes("None", times);
    EXPECT_TRUE(times.empty());

    WxTimeRange validity;
    // kNow - 400 falls in the first of the two adjoining frames, so its validity comes back; kNow
    // - 100 below falls in the second, whose issue time is kNow - 300.
    ASSERT_TRUE(set.frameValidity("MetRadar", kNow, kNow - 400, validity));
    EXPECT_EQ(validity, WxTimeRange(kNow - 600, kNow - 300));
    EXPECT_EQ(set.issueTimeOf("MetRadar", kNow, kNow - 100), kNow - 300);
    // No frame covers a time after the last one has ended, and 0 stands for no issue time.
    EXPECT_EQ(set.issueTimeOf("MetRadar", kNow, kNow + 100), 0);

    WxTileEntry entry;
    WxFrame frame;
    // Moving the clock by 5 s makes the access stamp differ from every other time used here, so
    // the value read back can only come from the lookup that follows.
    clock.advance(5);
    ASSERT_TRUE(set.findTileEntry("MetRadar", kNow, kNow - 100, "23-7", entry, frame, 1));
    EXPECT_EQ(entry.file, "f23-7");
    EXPECT_EQ(frame.tiles.size(), 1u);
    // The stamp has to be in the set's own entry, not just in the one handed out. The key is the
    // widened one, kNow - 300 to kNow.
    EXPECT_EQ(set.at("MetRadar").at(WxTimeRange(kNow - 300, kNow)).begin()->second.tiles.at("23-7").lastAccess,
              kNow + 5);
    EXPECT_FALSE(set.findTileEntry("MetRadar", kNow, kNow - 100, "23-8", entry, frame, 1));
}

// Each frame lasts 450 s. Relative to now, "a" covers -1000 to -550, "b" -900 to -450, "c" -700 to
// -250 and "d" -300 to +150. A search that stopped at the newest matching frame would miss tiles
// that only an older overlapping frame holds.
TEST(WxDescriptorRecordsTest, EachTileIsFoundInAMatchingFrameThatHoldsIt) {
    kivtest::FakeTime clock(kNow);
    // Three downloads asked at different times, each for a different group of tiles, as after a cut or a
    // slow download: their frames overlap in time, and each group lies under its own issue.
    WxDescriptorSet set = oneFrameSet("Satellite", WxTimeRange(kNow - 1000), WxTimeRange(kNow - 1000, kNow - 550),
                                      frameWithTiles({"25-5", "25-6"}, "a"));
    set.mergeProduct("Satellite", oneFrameSet("Satellite", WxTimeRange(kNow - 900),
                                              WxTimeRange(kNow - 900, kNow - 450), frameWithTiles({"26-5"}, "b"))
                                      .at("Satellite"));
    WxFrame third = frameWithTiles({"26-6", "25-5"}, "c");
    // An unreadable copy in a newer frame must not hide a readable one in an older frame: at -600
    // both "a" and "c" hold 25-5, but only the copy of "a" can be used.
    third.tiles.at("25-5").unreadable = true;
    set.mergeProduct("Satellite", oneFrameSet("Satellite", WxTimeRange(kNow - 700),
                                              WxTimeRange(kNow - 700, kNow - 250), third)
                                      .at("Satellite"));
    WxFrame broken = frameWithTiles({"26-5"}, "d");
    broken.tiles.at("26-5").unreadable = true;
    set.mergeProduct("Satellite", oneFrameSet("Satellite", WxTimeRange(kNow - 300),
                                              WxTimeRange(kNow - 300, kNow + 150), broken)
                                      .at("Satellite"));

    struct Case {
        std::int64_t time;
        const char* tile;
        const char* file;  // empty: not found
    };
    // In the first case the newest frame covering -800 is "b", which lacks 25-5, so the search has
    // to go on to "a".
    const Case cases[] = {
        {kNow - 800, "25-5", "a25-5"},   // the oldest frame holds it
        {kNow - 800, "26-5", "b26-5"},   // only the second does
        {kNow - 600, "26-6", "c26-6"},   // only the third does
        {kNow - 500, "25-5", ""},        // the oldest frame has ended; the third's copy does not read
        {kNow - 500, "26-5", "b26-5"},
        {kNow - 100, "26-5", ""},        // only an unreadable copy covers the time
        {kNow - 600, "24-5", ""},        // held by no frame
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.tile) + " at now " + std::to_string(c.time - kNow));
        WxTileEntry entry;
        WxFrame frame;
        const bool found = set.findTileEntry("Satellite", c.time, c.time, c.tile, entry, frame, 1);
        if (*c.file == '\0') {
            // Both answers are allowed when no readable copy exists: not found, or found with an
            // entry marked unreadable. A caller therefore has to look at the flag as well as the
            // result.
            EXPECT_TRUE(!found || entry.unreadable);
            continue;
        }
        ASSERT_TRUE(found);
        EXPECT_EQ(entry.file, c.file);
        EXPECT_EQ(frame.tiles.at(c.tile).file, c.file) << "the frame handed out is the one that holds the tile";
    }
    // Without a tile to look for, the search is the plain one: the newest matching frame.
    WxProductIssues::const_iterator issue;
    WxIssue::const_iterator frame;
    // At -800 both "a" and "b" match. With an empty tile id there is nothing to prefer the older
    // one for, so the issue of "b" at kNow - 900 is returned.
    ASSERT_TRUE(findIssueAndFrameOfTile(set.at("Satellite"), kNow - 800, kNow - 800, 1, "", issue, frame));
    EXPECT_EQ(issue->first.start, kNow - 900);
}

TEST(WxDescriptorRecordsTest, WhatNoMatchingFrameHoldsReadableIsAskedForAgainAndNothingElse) {
    kivtest::FakeTime clock(kNow);
    // The first frame holds one group of tiles, a later one the other group and a copy that does not decode.
    WxDescriptorSet store = oneFrameSet("Satellite", WxTimeRange(kNow - 400), WxTimeRange(kNow - 400, kNow + 50),
                                        frameWithTiles({"25-5", "25-6"}, "a"));
    WxFrame later = frameWithTiles({"26-5", "26-6"}, "b");
    later.tiles.at("26-6").unreadable = true;
    store.mergeProduct("Satellite", oneFrameSet("Satellite", WxTimeRange(kNow - 300),
                                                WxTimeRange(kNow - 300, kNow + 150), later)
                                        .at("Satellite"));
    // The request's issue key equals neither stored issue, so held tiles have to be recognised by
    // the time they cover. At kNow both stored frames still match, one until +50 and the other
    // until +150.
    const WxDescriptorSet request =
        oneFrameSet("Satellite", WxTimeRange(kNow, kNow + 37800), WxTimeRange(kNow),
                    frameWithTiles({"25-5", "25-6", "26-5", "26-6", "24-5"}));
    WxDescriptorSet missing;
    store.computeMissing(request, missing, 1);
    ASSERT_EQ(missing.countFrames(), 1u);
    std::vector<std::string> asked;
    for (const auto& [id, entry] : missing.at("Satellite").begin()->second.begin()->second.tiles) asked.push_back(id);
    // 24-5 is held nowhere and 26-6 only as an unreadable copy, so just these two are asked for.
    // They come out in id order, not in the order of the request.
    EXPECT_EQ(asked, (std::vector<std::string>{"24-5", "26-6"}));
}

TEST(WxDescriptorRecordsTest, MissingOfAnEmptyStoreIsTheWholeRequest) {
    kivtest::FakeTime clock(kNow);
    WxFrame requestedFrame = frameWithTiles({"20-1", "20-2"});
    // Fragments are kept in a map of their own beside the tiles and have to reach the result as
    // well.
    requestedFrame.fragments["frag"] = WxTileEntry("x", "y");
    const WxDescriptorSet request =
        oneFrameSet("MetRadar", WxTimeRange(kNow - 600), WxTimeRange(kNow - 600, kNow - 300), requestedFrame);
    WxDescriptorSet store, missing;
    store.computeMissing(request, missing, 1);
    ASSERT_EQ(missing.countFrames(), 1u);
    const WxFrame& frame = missing.at("MetRadar").begin()->second.begin()->second;
    EXPECT_EQ(frame.tiles.size(), 2u);
    EXPECT_EQ(frame.fragments.size(), 1u);
    EXPECT_EQ(frame.tiles.at("20-1").file, "");  // requests carry empty entries
}

TEST(WxDescriptorRecordsTest, MissingOfAFullStoreIsNothingButFragments) {
    kivtest::FakeTime clock(kNow);
    const WxDescriptorSet request = oneFrameSet("MetRadar", WxTimeRange(kNow - 600),
                                                WxTimeRange(kNow - 600, kNow - 300), frameWithTiles({"20-1", "20-2"}));
    WxDescriptorSet store = request;
    WxDescriptorSet missing;
    store.computeMissing(request, missing, 1);
    // A fully satisfied request must leave no hollow product or issue behind, since an empty
    // result means there is nothing to download.
    EXPECT_TRUE(missing.empty());
    // Being compared with a request counts as use: computeMissing stamps the held tiles, which is
    // why the store it is called on is not const.
    EXPECT_EQ(store.at("MetRadar").begin()->second.begin()->second.tiles.at("20-1").lastAccess, kNow);

    WxFrame withFragment = frameWithTiles({"20-1"});
    withFragment.fragments["f1"] = WxTileEntry();
    const WxDescriptorSet fragmentRequest =
        oneFrameSet("MetRadar", WxTimeRange(kNow - 600), WxTimeRange(kNow - 600, kNow - 300), withFragment);
    // The tile is held but the fragment is not, so the result is a frame without tiles that still
    // has to be sent for its fragment.
    store.computeMissing(fragmentRequest, missing, 1);
    ASSERT_EQ(missing.countFrames(), 1u);
    const WxFrame& frame = missing.at("MetRadar").begin()->second.begin()->second;
    EXPECT_TRUE(frame.tiles.empty());
    EXPECT_EQ(frame.fragments.count("f1"), 1u);
}

TEST(WxDescriptorRecordsTest, TextProductsAreAskedForFromTheEndOfWhatIsStored) {
    kivtest::FakeTime clock(kNow);
    WxDescriptorSet store = oneFrameSet("Metarsi", WxTimeRange(kNow - 3600, kNow),
                                        WxTimeRange(kNow - 3600, kNow - 600), frameWithTiles({"23-7"}));
    // The single requested window is split by tile. 23-7 is stored up to kNow - 600, so it is
    // asked for from there to kNow; 23-8 is not stored at all and gets the whole window from kNow
    // - 7200.
    const WxDescriptorSet request = oneFrameSet("Metarsi", WxTimeRange(kNow - 7200, kNow),
                                                WxTimeRange(kNow - 7200, kNow), frameWithTiles({"23-7", "23-8"}));
    WxDescriptorSet missing;
    store.computeMissing(request, missing, 1);
    const WxIssue& issue = missing.at("Metarsi").at(WxTimeRange(kNow - 7200, kNow));
    ASSERT_EQ(issue.size(), 2u);
    EXPECT_EQ(issue.at(WxTimeRange(kNow - 600, kNow)).tiles.count("23-7"), 1u);
    EXPECT_EQ(issue.at(WxTimeRange(kNow - 7200, kNow)).tiles.count("23-8"), 1u);
}

TEST(WxDescriptorRecordsTest, ATextWindowNeverStartsAfterItsEnd) {
    kivtest::FakeTime clock(kNow);
    kivtest::CapturingLogWriter log;
    // Stored from a request whose window was given a made-up end, 8.5 hours ahead.
    WxDescriptorSet store = oneFrameSet("Metarsi", WxTimeRange(kNow - 7200, kNow + 30600),
                                        WxTimeRange(kNow - 7200, kNow + 30600), frameWithTiles({"23-7", "23-8"}));
    // Starting from the end of what is stored would give a window from kNow + 30600 to kNow, with
    // its start after its end. Both tiles are instead asked for over the window as requested.
    const WxDescriptorSet request = oneFrameSet("Metarsi", WxTimeRange(kNow - 300, kNow), WxTimeRange(kNow - 300, kNow),
                                                frameWithTiles({"23-7", "23-8"}));
    // Two rounds against the same store must give the same answer, while the warning about the
    // window may be logged once at most, so repeated updates do not fill the log.
    for (int update = 0; update < 2; ++update) {
        WxDescriptorSet missing;
        store.computeMissing(request, missing, 0);
        ASSERT_EQ(missing.countFrames(), 1u);
        const auto& [window, frame] = *missing.at("Metarsi").at(WxTimeRange(kNow - 300, kNow)).begin();
        EXPECT_EQ(window, WxTimeRange(kNow - 300, kNow));
        EXPECT_EQ(frame.tiles.size(), 2u);
    }
    std::size_t warnings = 0;
    for (const auto& line : log.lines()) {
        warnings += line.text.find("window ends") != std::string::npos ? 1 : 0;
    }
    EXPECT_LE(warnings, 1u);
}

TEST(WxDescriptorRecordsTest, ATextTileWhoseReportsAreInUpToTheWindowsEndIsNotAskedAgain) {
    kivtest::FakeTime clock(kNow + 60);
    // A request cut after one of its text tiles came whole: asked again, only the other one is missing.
    const WxDescriptorSet request = oneFrameSet("Metarsi", WxTimeRange(kNow - 7200, kNow),
                                                WxTimeRange(kNow - 7200, kNow), frameWithTiles({"23-7", "23-8"}));
    // The stored window ends exactly where the requested one does, so nothing is left to ask for
    // 23-7 and no empty window from kNow to kNow may appear. This differs from a stored end beyond
    // the request's end, where the tile is asked for again.
    WxDescriptorSet store = oneFrameSet("Metarsi", WxTimeRange(kNow - 7200, kNow), WxTimeRange(kNow - 7200, kNow),
                                        frameWithTiles({"23-7"}));
    WxDescriptorSet missing;
    store.computeMissing(request, missing, 0);
    const WxIssue& issue = missing.at("Metarsi").at(WxTimeRange(kNow - 7200, kNow));
    ASSERT_EQ(issue.size(), 1u);
    EXPECT_EQ(issue.begin()->first, WxTimeRange(kNow - 7200, kNow));
    EXPECT_EQ(issue.begin()->second.tiles.count("23-8"), 1u);
    EXPECT_EQ(issue.begin()->second.tiles.count("23-7"), 0u);
}

}  // namespace

/*
 * Checks the SIGMET product from the single bulletin up to whole files. The decoder tests cover
 * the text rules: validity, points, header, phenomenon, and what makes a bulletin malformed or
 * merely skipped. The product tests write files, pass them to ProcessDataFile and read the store
 * through GetSigmetVector, with a fake clock deciding what has expired. They pin how headers
 * identify a SIGMET, how cancellations remove others, which bulletins are not drawn, and when
 * observers are told and the log is written.
 */
#include "framework/time/DateTimeText.h"
#include "tests/support/CapturingLogWriter.h"
#include "tests/support/FakeTime.h"
#include "tests/support/TempDir.h"
#include "tests/weather/text/TextProductTestSupport.h"
#include "weather/text/Sigmet.h"
#include "weather/text/SigmetIdentity.h"
#include "weather/text/SigmetTables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <future>

namespace sigmettest {
namespace {

using wxtexttest::ObserverCount;

std::int64_t at(const char* text) { return parseIsoDateTime(text, false); }

// Builds a bulletin as the decoder expects it: end of validity as yymmddhhmm, the number of
// points, one line per point with longitude before latitude, then the text. A points argument of
// "0\n" gives a bulletin without an area.
std::string sigmet(const char* validTo, const std::string& text, const char* points = "2\n10.5 47.25\n11 48\n") {
    return std::string(validTo) + "\n" + points + text;
}

// The clock stands at 12:00 on 10 December 2026, so a bulletin valid to 2612101100 has expired and
// one to 2612101600 has not.
class SigmetDecoderTest : public ::testing::Test {
protected:
    kivtest::FakeTime clock{at("20261210T120000")};
    kivtest::CapturingLogWriter log;
    SigmetDecoder decoder;
};

TEST_F(SigmetDecoderTest, WellFormedSigmet) {
    TextProductInfo info;
    ASSERT_TRUE(decoder.processSigmetString(
        sigmet("2612101600", "EDWW SIGMET 3 VALID 101200/101600 EDZH-\nEDWW BREMEN FIR SEV TURB FCST\n\nEND.AB-CD\n"),
        info));
    EXPECT_EQ(info.time, at("20261210T160000"));
    // Day, hour and minute of the first line: 2612101600 without its year and month.
    EXPECT_EQ(info.validityText, "101600");
    ASSERT_EQ(info.points.size(), 2U);
    // The point line reads "10.5 47.25", longitude first, so the two numbers change places on the
    // way into the point.
    EXPECT_DOUBLE_EQ(info.points[0].latitude, 47.25);
    EXPECT_DOUBLE_EQ(info.points[0].longitude, 10.5);
    // The title is the first text line without its leading word, while the header is what stands
    // before VALID. The trailer pair comes from "AB-CD" behind the full stop in the last line.
    EXPECT_EQ(info.title, "SIGMET 3 VALID 101200/101600 EDZH-");
    EXPECT_EQ(info.body, "EDWW SIGMET 3 VALID 101200/101600 EDZH-\nEDWW BREMEN FIR SEV TURB FCST\n\nEND.AB-CD\n");
    EXPECT_EQ(info.header, "EDWW SIGMET 3");
    EXPECT_EQ(info.trailerFirst, "AB");
    EXPECT_EQ(info.trailerSecond, "CD");
    EXPECT_EQ(info.caption, "SEV TURB");
    EXPECT_EQ(info.symbolIds, (std::vector<std::int32_t>{202}));
}

// The location comes from the header of the cancelling bulletin, the sequence from the text behind
// CNL SIGMET. In a header of several lines it is the word before SIGMET that counts, so EGPX and
// not EGRR. A sequence may have two words, as in "FOXTROT 3".
TEST(SigmetIdentityTest, CancelledSigmetOfTheCancellingLocation) {
    const struct {
        const char* header;
        const char* body;
        const char* location;  // nullptr: cancels nothing
        const char* sequence;
    } cases[] = {
        {"ZJSA SIGMET 2", "ZJSA SIGMET 2 VALID 100930/101430 ZJHK-\nZJSA SANYA FIR CNL SIGMET 1 100930/101430=\n",
         "ZJSA", "1"},
        {"WAAF SIGMET 14",
         "WAAF SIGMET 14 VALID 101657/101710 WAAA-\nWAAF UJUNG PANDANG FIR CNL SIGMET 07 101126/101710=", "WAAF", "7"},
        {"WSUK31 EGRR 101200\nEGPX SIGMET M02", "EGPX SCOTTISH FIR CNL SIGMET M01 101130/101530 VA MOV TO EGGX FIR",
         "EGPX", "M01"},
        {"KKCI SIGMET FOXTROT 4", "CNL SIGMET FOXTROT 3 101200/101600", "KKCI", "FOXTROT 3"},
        {"EDWW SIGMET 3", "EDWW BREMEN FIR SEV TURB FCST\n", nullptr, nullptr},
        {"SIGMET 3", "CNL SIGMET 2 101200/101600", nullptr, nullptr},  // no location to cancel in
        {"EDWW SIGMET 3", "EDWW BREMEN FIR CNL SIGMET", nullptr, nullptr},
    };
    for (const auto& c : cases) {
        const auto cancelled = SigmetIdentity::cancelledBy(c.header, c.body);
        // Handled apart because the expected strings are null here and can't be compared.
        if (c.location == nullptr) {
            EXPECT_FALSE(cancelled) << c.body;
            continue;
        }
        ASSERT_TRUE(cancelled) << c.body;
        EXPECT_EQ(cancelled->location, c.location);
        EXPECT_EQ(cancelled->sequence, c.sequence);
    }
    // Leading zeros are dropped on this side as well. Otherwise a cancellation of "7" would miss
    // the SIGMET whose header says "07".
    EXPECT_EQ(SigmetIdentity::ofHeader("WAAF SIGMET 07"), (SigmetIdentity{"WAAF", "7"}));
}

TEST_F(SigmetDecoderTest, Phenomena) {
    // The search prefers what follows the area keyword, because a code in front of it is often not
    // the phenomenon: in the FROM case TS comes first, yet SEV ICE is found. Text before the area
    // is used when nothing follows, and without any code the caption falls back to "SIGMET" with
    // symbol 11.
    const struct {
        const char* text;
        const char* code;
        std::int32_t symbol;
    } cases[] = {
        {"X FIR SEV TURB LATER TS", "SEV TURB", 202},       // earliest after the area
        {"X TS OBS IN FIR NOTHING", "TS", 8},                // only before the area
        {"X WITHOUT PHENOMENON", "SIGMET", 11},
        {"X FIR VA ERUPTION MT ETNA", "VA ERUPTION", 2},     // the longer code at the same place
        {"X FIR/UIR EMBD TS", "EMBD TS", 8},
        {"X AREA FZRA", "FZRA", 3},
        {"X TS FROM N4700 E00800\nSEV ICE FL100", "SEV ICE", 102},  // FROM ends at the line end
        {"X FIR TSGR", "TSGR", 8},
        {"X FIR TS-BG", "TS-BG", 8},
        {"X FIR XTS TSX", "SIGMET", 11},                     // no word boundary
        {"X FIR\xC3TS\xC3", "TS", 8},                        // high bytes separate words
    };
    for (const auto& c : cases) {
        const SigmetDecoder::Phenomenon p = SigmetDecoder::findPhenomenon(c.text);
        EXPECT_EQ(p.code, c.code) << c.text;
        EXPECT_EQ(p.symbolId, c.symbol) << c.text;
    }
}

// The result is the index just behind the area keyword, with 0 for none; a keyword can't end at 0,
// so the two don't clash. In "AB FIR CD" the word FIR fills 3 to 5, giving 6. FROM reaches to the
// end of its line instead, which is index 9 in "AB FROM X\nY".
TEST_F(SigmetDecoderTest, AreaKeywords) {
    EXPECT_EQ(SigmetDecoder::findAreaEnd("NONE HERE"), 0U);
    EXPECT_EQ(SigmetDecoder::findAreaEnd("AB FIR CD"), 6U);
    EXPECT_EQ(SigmetDecoder::findAreaEnd("AB FIR/UIR CD"), 10U);  // "FIR" followed by "/" is no word
    EXPECT_EQ(SigmetDecoder::findAreaEnd("AB FROM X\nY"), 9U);
    EXPECT_EQ(SigmetDecoder::findAreaEnd("AB FROM X"), 0U);       // no line end after FROM
    EXPECT_EQ(SigmetDecoder::findAreaEnd("AB FIR"), 6U);
    EXPECT_EQ(SigmetDecoder::findAreaEnd(""), 0U);
}

TEST_F(SigmetDecoderTest, SkippedSigmets) {
    const struct {
        std::string text;
        // Tells two kinds of skipping apart. An expired bulletin, or one whose first line is not
        // ten digits, is passed over without a reason; a bulletin that starts properly but has a
        // bad count or point fills the failure text.
        bool malformed;
    } cases[] = {
        {sigmet("2612101100", "EXPIRED VALID X\n"), false},
        {sigmet("2612101600\r", "CR VALID X\n"), false},
        {sigmet("261210160", "SHORT\n"), false},
        {"2612101600\nx\n", true},                          // count no number
        {"2612101600\n3\n10 47\n11 48\n", true},            // too few point lines
        {"2612101600\n1\n10;47\nTEXT\n", true},             // point line without a blank
        {"2612101600\n1\n10 north\nTEXT\n", true},
        {"2612101600\n99999999999\n10 47\nTEXT\n", true},  // count beyond an integer
        {"2612101600\n1\n1e999 47\nTEXT\n", true},        // longitude beyond a double
        {"2612101600", true},                               // no count at all
    };
    for (const auto& c : cases) {
        TextProductInfo info;
        std::string failure;
        EXPECT_FALSE(decoder.processSigmetString(c.text, info, &failure)) << c.text;
        EXPECT_EQ(!failure.empty(), c.malformed) << c.text << ": " << failure;
        // The failure argument may be left out, and the answer stays the same.
        EXPECT_FALSE(decoder.processSigmetString(c.text, info)) << c.text;
    }
    // The reader logs once for a whole file; a malformed SIGMET has no line of its own.
    EXPECT_EQ(log.all(), "");
}

TEST_F(SigmetDecoderTest, KeepExpired) {
    // The same end of validity, 11:00, is skipped in SkippedSigmets; with this switch on it is
    // decoded.
    decoder.setKeepExpired(true);
    TextProductInfo info;
    EXPECT_TRUE(decoder.processSigmetString(sigmet("2612101100", "OLD VALID X\n"), info));
}

TEST_F(SigmetDecoderTest, HeaderAndTrailerEdges) {
    EXPECT_EQ(SigmetDecoder::extractHeader("NO KEYWORD"), "");
    // The keyword is there, but nothing precedes it that could serve as a header.
    EXPECT_EQ(SigmetDecoder::extractHeader("VALID AT START"), "");
    EXPECT_EQ(SigmetDecoder::extractHeader("A VALID"), "A");
    TextProductInfo info;
    // A first line without a blank has no leading word to drop and becomes the title whole. The
    // last line has a full stop but no dash, so the trailer stays empty.
    ASSERT_TRUE(decoder.processSigmetString(sigmet("2612101600", "NOSPACE\nLAST.NODASH\n", "0\n"), info));
    EXPECT_EQ(info.title, "NOSPACE");
    EXPECT_EQ(info.trailerFirst, "");
    EXPECT_TRUE(info.points.empty());
    // Needs exactly ten digits followed by a line end, so a bare time at the end of the text and
    // an eleven-digit number both fail.
    EXPECT_TRUE(SigmetDecoder::startsWithTimestamp("2612101600\n1"));
    EXPECT_FALSE(SigmetDecoder::startsWithTimestamp("2612101600"));
    EXPECT_FALSE(SigmetDecoder::startsWithTimestamp("26121016001\n"));
    EXPECT_TRUE(SigmetDecoder::startsWithTimestamp("2613101600\n"));  // only the digits are checked
}

// NONE has to be a whole word that follows SIGMET directly, apart from dots or blanks. In the last
// negative case it opens a new line after a complete SIGMET header and means something else.
TEST_F(SigmetDecoderTest, ABulletinThatDeclaresNoneNamesNoPhenomenon) {
    EXPECT_TRUE(SigmetDecoder::declaresNone("MKCW WST 101655\nCONVECTIVE SIGMET...NONE\n"));
    EXPECT_TRUE(SigmetDecoder::declaresNone("CONVECTIVE SIGMET...NONE \n"));
    EXPECT_TRUE(SigmetDecoder::declaresNone("SIGMET NONE"));
    EXPECT_FALSE(SigmetDecoder::declaresNone("CONVECTIVE SIGMET 6C\nVALID UNTIL 1855Z\n"));
    EXPECT_FALSE(SigmetDecoder::declaresNone("SIGMET...NONEXISTENT"));
    EXPECT_FALSE(SigmetDecoder::declaresNone("EGTT SIGMET 2 VALID 101200/101600 EGRR-\nNONE OF THE ABOVE\n"));
    TextProductInfo info;
    ASSERT_TRUE(decoder.processSigmetString(sigmet("2612101855",
                                                   "MKCW WST 101655\nCONVECTIVE SIGMET...NONE\n\n"
                                                   "OUTLOOK VALID 101855-102255\n"
                                                   "TS ARE NOT EXPD TO REQUIRE WST ISSUANCES.\n",
                                                   "0\n"),
                                            info));
    EXPECT_EQ(info.caption, "SIGMET") << "the outlook's \"TS ARE NOT EXPD\" is no thunderstorm";
    EXPECT_EQ(info.symbolIds, (std::vector<std::int32_t>{kGenericSigmetSymbol}));
}

TEST_F(SigmetDecoderTest, ValidityStartIsInTheMonthOfTheEndOrTheOneBefore) {
    // Needed because one case ends on 1 December, which is long past for the clock of this
    // fixture.
    decoder.setKeepExpired(true);
    // The text gives day, hour and minute, and the month is taken from the end of validity. For
    // 302200/010200 ending on 1 December, a start on the 30th can't lie in December before that
    // end, so it becomes 30 November 22:00.
    const struct {
        const char* validTo;
        const char* text;
        std::int64_t start;  // 0: none
    } cases[] = {
        {"2612101600", "EDWW SIGMET 3 VALID 101200/101600 EDZH-\nEDWW BREMEN FIR SEV TURB FCST\n",
         at("20261210T120000")},
        {"2612010200", "LFFF SIGMET 1 VALID 302200/010200 LFPW-\nLFFF PARIS FIR SEV ICE FCST\n",
         at("20261130T220000")},
        {"2612101855", "CONVECTIVE SIGMET 6C\nVALID UNTIL 1855Z\nKS OK\n", 0},
        {"2612101600", "LFFF SIGMET 1 VALID X\n", 0},
    };
    for (const auto& c : cases) {
        TextProductInfo info;
        ASSERT_TRUE(decoder.processSigmetString(sigmet(c.validTo, c.text), info)) << c.text;
        // A missing start is mapped to 0 to match the table.
        EXPECT_EQ(SigmetDecoder::validityStart(info).value_or(0), c.start) << c.text;
    }
}

// Fixture for whole files, with a product, its observer and a temporary directory for each test.
class SigmetTest : public ::testing::Test {
protected:
    SigmetTest() { product.addObserver(observer.binding()); }

    void read(const std::string& name, const std::string& content) {
        kivtest::writeFile(dir / name, content);
        product.ProcessDataFile((dir / name).string());
    }
    std::vector<TextProductInfo> stored() {
        // Five blank entries go in on purpose: if GetSigmetVector appended, the sizes expected in
        // the tests would be off by five.
        std::vector<TextProductInfo> all(5);  // replaced, not appended to
        product.GetSigmetVector(all);
        return all;
    }

    kivtest::FakeTime clock{at("20261210T120000")};
    kivtest::TempDir dir;
    kivtest::CapturingLogWriter log;
    Sigmet product{nullptr};
    ObserverCount observer;
};

TEST_F(SigmetTest, FileWithSeveralSigmets) {
    EXPECT_EQ(product.getProductId(), 4);
    EXPECT_EQ(product.getDownloadName(), "Sigmetsi");
    // A "#" separates bulletins only where a timestamp line follows, so the one in "TS # NOT A NEW
    // ONE" stays in the body. The pieces before the first timestamp are ignored.
    read("s1.wdp", "leading#pieces#" + sigmet("2612101600", "B SIGMET VALID X\nFIR TS # NOT A NEW ONE\n") + "#" +
                       sigmet("2612101700", "A SIGMET VALID Y\nFIR VA\n") + "#" +
                       sigmet("2612101800", "B SIGMET VALID Z\nFIR TC\n"));
    const auto all = stored();
    ASSERT_EQ(all.size(), 2U);  // the second "B SIGMET" is dropped
    // The store is ordered by header, so A comes before B although the file has B first. Of two
    // bulletins with one header, the first is kept.
    EXPECT_EQ(all[0].header, "A SIGMET");
    EXPECT_EQ(all[1].header, "B SIGMET");
    EXPECT_EQ(all[1].body, "B SIGMET VALID X\nFIR TS # NOT A NEW ONE\n");
    EXPECT_EQ(all[1].caption, "TS");
    EXPECT_EQ(observer.calls, 1);
}

TEST(SigmetFileTest, TheMapDrawsTheStoredSigmetsWhileAFileIsDecoded) {
    const kivtest::FakeTime clock{at("20261210T120000")};
    const kivtest::TempDir dir;
    kivtest::writeFile(dir / "s1.wdp", sigmet("2612101600", "A SIGMET VALID X\nFIR TS\n"));
    kivtest::writeFile(dir / "s2.wdp", sigmet("2612101600", "B SIGMET VALID X\nFIR VA\n") + "#" +
                                           sigmet("2612101600", "A SIGMET VALID X\nFIR TC\n"));
    wxtexttest::HeldProduct<Sigmet> product;
    product.ProcessDataFile((dir / "s1.wdp").string());

    // Requested once the first file is in the store, so that the hold meets the second file on its
    // own thread.
    auto held = product.holdNextFile();
    auto reading = std::async(std::launch::async, [&] { product.ProcessDataFile((dir / "s2.wdp").string()); });
    held.wait();
    auto drawing = std::async(std::launch::async, [&] {
        std::vector<TextProductInfo> all;
        product.GetSigmetVector(all);
        return all;
    });
    const bool drawn = drawing.wait_for(std::chrono::seconds(60)) == std::future_status::ready;
    // Releases the reader before anything is asserted. Leaving the test with the reader still held
    // would block in the destructor of its future.
    product.letGo();
    reading.get();
    ASSERT_TRUE(drawn) << "the draw waited behind the file";
    const auto during = drawing.get();
    ASSERT_EQ(during.size(), 1U);  // the store before the file
    EXPECT_EQ(during[0].header, "A SIGMET");

    std::vector<TextProductInfo> after;
    product.GetSigmetVector(after);
    ASSERT_EQ(after.size(), 2U);
    EXPECT_EQ(after[0].caption, "TS");  // a header already stored keeps its SIGMET
    EXPECT_EQ(after[1].header, "B SIGMET");
}

// Without a header there is no identity to compare, so the bulletins are told apart by their
// content. The first and third share their text but end at 16:00 and 17:00, and both stay; an
// exact repetition is not added.
TEST_F(SigmetTest, SigmetsWithoutHeaderAreAllKept) {
    read("s1.wdp", sigmet("2612101600", "FIRST WITHOUT KEYWORD\n") + "#" + sigmet("2612101600", "SECOND TEXT\n") + "#" +
                       sigmet("2612101700", "FIRST WITHOUT KEYWORD\n"));
    EXPECT_EQ(stored().size(), 3U);
    read("s1.wdp", sigmet("2612101600", "FIRST WITHOUT KEYWORD\n"));  // the same one again
    EXPECT_EQ(stored().size(), 3U);
}

TEST_F(SigmetTest, ExpiredSigmetsAndPurge) {
    product.SetKeepExpired(true);
    read("s1.wdp", sigmet("2612101100", "OLD VALID X\n") + "#" + sigmet("2612101200", "NOW VALID X\n"));
    ASSERT_EQ(stored().size(), 2U);
    // Removes the bulletin that ended at 11:00 and tells the observer, whose count goes from 1 for
    // the read to 2. The next purge finds nothing to remove and leaves the count alone.
    product.PurgeExpired();  // the one ending at 12:00 is kept until after 12:00
    EXPECT_EQ(stored().size(), 1U);
    EXPECT_EQ(observer.calls, 2);
    product.PurgeExpired();
    EXPECT_EQ(observer.calls, 2);
    // At 12:00:01 the end of validity lies in the past, and the last bulletin goes.
    clock.advance(1);
    product.PurgeExpired();
    EXPECT_TRUE(stored().empty());
}

TEST_F(SigmetTest, CancellationsRemoveTheSigmetTheyNameAndAreNeverStored) {
    const std::string ash = sigmet("2612101530",
                                   "EGPX SIGMET M01 VALID 101130/101530 EGRR-\n"
                                   "EGPX SCOTTISH FIR VA ERUPTION MT KATLA PSN N6337 W01901 VA CLD\n"
                                   "OBS AT 1100Z FL100/350 MOV SE 20KT=\n");
    const std::string otherFir = sigmet("2612101600",
                                        "EGTT SIGMET M01 VALID 101200/101600 EGRR-\n"
                                        "EGTT LONDON FIR SEV TURB FCST FL250/370 STNR NC=\n");
    const std::string tropical = sigmet("2612101710",
                                        "WAAF SIGMET 07 VALID 101126/101710 WAAA-\n"
                                        "WAAF UJUNG PANDANG FIR EMBD TS OBS TOP FL450 STNR NC=\n");
    read("s1.wdp", ash + "#" + otherFir + "#" + tropical);
    ASSERT_EQ(stored().size(), 3U);

    // Carries sequence M02 itself and names M01. Its location EGPX keeps it away from the M01 that
    // EGTT issued.
    const std::string cancelAsh = sigmet("2612101530",
                                         "EGPX SIGMET M02 VALID 101200/101530 EGRR-\n"
                                         "EGPX SCOTTISH FIR CNL SIGMET M01 101130/101530 VA MOV TO EGGX FIR=\n");
    const std::string cancelTropical =
        sigmet("2612101710",
               "WAAF SIGMET 14 VALID 101657/101710 WAAA-\nWAAF UJUNG PANDANG FIR CNL SIGMET 07 101126/101710=\n");
    // The delivery still carries the cancelled SIGMETs, one of them after its cancellation.
    read("s2.wdp", cancelAsh + "#" + ash + "#" + otherFir + "#" + tropical + "#" + cancelTropical);
    const auto left = stored();
    ASSERT_EQ(left.size(), 1U);
    EXPECT_EQ(left[0].header, "EGTT SIGMET M01");  // the same sequence of another FIR stays
    EXPECT_TRUE(log.contains("Sigmet: EGPX SIGMET M01 and 1 more cancelled.")) << log.all();

    // A later delivery without the cancellation does not bring the cancelled one back.
    read("s3.wdp", ash);
    EXPECT_EQ(stored().size(), 1U);
}

// 500 SIGMETs, each followed by its cancellation, must give one log line and not 500.
TEST_F(SigmetTest, ManyCancellationsInOneFileAreLoggedOnce) {
    std::string content;
    for (int i = 0; i < 500; ++i) {
        const std::string sequence = std::to_string(i);
        // The cancelling bulletin has a "C" in its own sequence, so its header never equals that
        // of a SIGMET in the file.
        content += sigmet("2612101600", "EDWW SIGMET " + sequence + " VALID 101200/101600 EDZH-\nEDWW FIR SEV TURB\n") +
                   "#" +
                   sigmet("2612101600", "EDWW SIGMET C" + sequence + " VALID 101200/101600 EDZH-\nEDWW FIR CNL SIGMET " +
                                            sequence + " 101200/101600=\n") +
                   "#";
    }
    // Drops what was logged before the read, so the count below covers this file alone.
    log.clear();
    read("s1.wdp", content);
    EXPECT_TRUE(stored().empty());
    const auto lines = log.lines();
    const auto cancelled = std::count_if(lines.begin(), lines.end(), [](const auto& line) {
        return line.text.find("cancelled") != std::string::npos;
    });
    EXPECT_EQ(cancelled, 1);
    // The line names the first cancelled SIGMET and counts the others, 1 + 499. The failure output
    // is cut to 2000 characters because the log could be very long.
    EXPECT_TRUE(log.contains("Sigmet: EDWW SIGMET 0 and 499 more cancelled.")) << log.all().substr(0, 2000);
}

TEST_F(SigmetTest, ManyBulletinsThatWarnOfNothingAreLoggedOnce) {
    std::string content;
    for (int i = 0; i < 500; ++i) {
        // No points and no phenomenon, so there is nothing to draw. The bulletins are identical,
        // yet the log counts all 500 of them.
        content += sigmet("2612101600", "KKCI CONVECTIVE SIGMET...NONE\n", "0\n") + "#";
    }
    log.clear();
    read("s1.wdp", content);
    EXPECT_TRUE(stored().empty());
    const auto lines = log.lines();
    const auto notDrawn = std::count_if(lines.begin(), lines.end(), [](const auto& line) {
        return line.text.find("not drawn") != std::string::npos;
    });
    EXPECT_EQ(notDrawn, 1) << log.all().substr(0, 2000);
    EXPECT_TRUE(log.contains("Sigmet: 500 bulletins without phenomenon and area are not drawn.")) << log.all();
}

TEST_F(SigmetTest, ABulletinWithoutPhenomenonAndAreaDrawsNothing) {
    // Real bulletins of US regions with nothing to report: the first with its outlook's
    // "TS ARE NOT EXPD", the second with an outlook area; neither is a warning.
    const std::string noneWest = sigmet("2612101855",
                                        "WSUS33 KKCI 101655\nSIGW\nMKCW WST 101655\nCONVECTIVE SIGMET...NONE\n\n"
                                        "OUTLOOK VALID 101855-102255\nTS ARE NOT EXPD TO REQUIRE WST ISSUANCES.\n",
                                        "0\n");
    // The outlook describes an area in words, but the point count is 0, and the point lines are
    // what give a bulletin its area.
    const std::string noneEast =
        sigmet("2612101355",
               "WSUS31 KKCI 101155 \nSIGE  \nCONVECTIVE SIGMET...NONE \n \nOUTLOOK VALID 101355-101755 \n"
               "FROM 70NE GRB-30E TVC-30SSE DXO-60E CVG-60SSE TTH-70NE GRB \n"
               "WST ISSUANCES POSS LT IN PD. REFER TO MOST RECENT ACUS01 KWNS \n"
               "FROM STORM PREDICTION CENTER FOR SYNOPSIS AND METEOROLOGICAL \nDETAILS.\n",
               "0\n");
    // Doesn't say NONE, but has neither a phenomenon code nor points, and is left out for that.
    const std::string nothingNamed = sigmet("2612101600", "LFFF SIGMET 4 VALID 101200/101600 LFPW-\nTEST\n", "0\n");
    // The counterpart that has to pass: two points and a TS in its text. It shows that the words
    // CONVECTIVE SIGMET alone don't exclude a bulletin.
    const std::string convective = sigmet("2612101855",
                                          "WSUS32 KKCI 101655\nSIGC\nMKCC WST 101655\nCONVECTIVE SIGMET 6C\n"
                                          "VALID UNTIL 1855Z\nKS OK\nFROM 40S SLN-20WSW OKC\n"
                                          "LINE SEV 20 NM WIDE TS MOV FROM 35030KT. TOPS ABV FL450.\n",
                                          "2\n-97.6 38.2\n-97.9 35.3\n");
    read("s1.wdp", noneWest + "#" + noneEast + "#" + nothingNamed + "#" + convective);
    const auto left = stored();
    ASSERT_EQ(left.size(), 1U);
    EXPECT_EQ(left[0].caption, "TS");
    EXPECT_NE(left[0].body.find("CONVECTIVE SIGMET 6C"), std::string::npos);
}

// Covers files that yield no SIGMET. The missing one leaves the observer untouched, while the
// three that could be opened raise its count to 3, the empty one included.
TEST_F(SigmetTest, BrokenFiles) {
    product.ProcessDataFile((dir / "none.wdp").string());
    EXPECT_TRUE(log.contains("Sigmet: std::ifstream::good() is false for filename: "));
    EXPECT_EQ(observer.calls, 0);
    // Ends in a timestamp without a line end, which doesn't start a bulletin.
    read("s2.wdp", "no sigmet at all#2612101600");
    read("s3.wdp", "");
    EXPECT_TRUE(log.contains("SIGMET file rejected (it is empty): " + (dir / "s3.wdp").string())) << log.all();
    // Announces 99999999 points but has one line for them, so the bulletin is refused as malformed
    // and nothing is stored.
    read("s4.wdp", "2612101600\n99999999\n1 2\n");
    EXPECT_TRUE(stored().empty());
    EXPECT_EQ(observer.calls, 3);
}

}  // namespace
}  // namespace sigmettest

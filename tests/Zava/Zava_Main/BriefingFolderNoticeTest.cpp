/*
 * Checks the notice text for a briefing folder that cannot be used, and the way long paths are
 * broken into lines for it. The fault's fields select the wording: no access, a file in the way,
 * or a failed write, each with advice that fits.
 */
#include "Zava/Zava_Main/BriefingFolderNotice.h"
#include "Zava/Zava_Main/NoticePath.h"

#include "services/briefing/BriefingFolderFault.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <sstream>
#include <string>

namespace {

TEST(BriefingFolderNoticeTest, TheTextNamesThePlaceThatRefusedWithAdviceThatFitsIt) {
    preflight::BriefingFolderFault folder;
    folder.place = "/home/crew/.local/share/Kiv";
    folder.reason = "Permission denied";
    EXPECT_EQ(BriefingFolderNotice::text(folder),
              "This folder cannot be written (Permission denied):\n/home/crew/.local/share/Kiv\n"
              "Ask for access to that folder.");

    preflight::BriefingFolderFault file;
    file.place = "/home/crew/.local/share/Kiv/ZavaClient";
    file.reason = "it is a file, not a folder";
    // This flag selects the second wording, in which the reason is not printed.
    file.fileInTheWay = true;
    EXPECT_EQ(BriefingFolderNotice::text(file),
              "A file stands where a folder is needed:\n/home/crew/.local/share/Kiv/ZavaClient\n"
              "Have that file moved or removed.");

    // Access would not help a disk that is full or fails.
    const preflight::BriefingFolderFault full =
        preflight::BriefingFolderFault::ofWrites("/home/crew/.local/share/Kiv/ZavaClient/PreflightBriefing/", ENOSPC);
    // The error number becomes the system's text, the trailing slash is dropped, and the path is
    // broken: its first 38 characters fill one line and "/PreflightBriefing" goes to the next.
    EXPECT_EQ(BriefingFolderNotice::text(full),
              "The briefing could not be stored in this folder (No space left on device):\n"
              "/home/crew/.local/share/Kiv/ZavaClient\n/PreflightBriefing\n"
              "Free some space on its disk, or have the disk checked.");
    // Error number 0 names no cause, so a general reason takes its place.
    const preflight::BriefingFolderFault unknown = preflight::BriefingFolderFault::ofWrites("/data/briefings", 0);
    EXPECT_EQ(BriefingFolderNotice::text(unknown),
              "The briefing could not be stored in this folder (a write failed):\n/data/briefings\n"
              "Free some space on its disk, or have the disk checked.");
}

TEST(NoticePathTest, ALongPathIsBrokenBeforeItsSeparatorsAndNothingIsLost) {
    const struct {
        const char* name;
        std::string path;
        std::size_t length;
        std::string wrapped;
    } cases[] = {
        {"short", "/data/Kiv", 48, "/data/Kiv"},
        {"exactly a line", "/abc/def", 8, "/abc/def"},
        {"broken before a separator", "/abc/def/ghi", 8, "/abc/def\n/ghi"},
        {"several lines", "/aa/bb/cc/dd/ee", 6, "/aa/bb\n/cc/dd\n/ee"},
        {"a name longer than a line", "/abcdefghij/k", 4, "/abc\ndefg\nhij\n/k"},
        {"a relative path", "abc/def", 4, "abc\n/def"},
        {"empty", "", 10, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A name longer than the line is cut at the limit: with length 4, "/abcdefghij/k" gives
        // "/abc", "defg", "hij" and "/k". The third line stops at three characters because the
        // separator belongs to the line after it.
        const std::string wrapped = wrappedNoticePath(c.path, c.length);
        EXPECT_EQ(wrapped, c.wrapped);
        // Joining the lines without their breaks must give the path again. The empty path yields
        // no lines, so both sides are empty.
        std::string joined;
        std::istringstream lines(wrapped);
        for (std::string line; std::getline(lines, line);) {
            EXPECT_LE(line.size(), c.length) << line;
            joined += line;
        }
        EXPECT_EQ(joined, c.path);
    }
}

}  // namespace

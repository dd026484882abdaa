/*
 * Checks the support address read from the application state file, which is empty when the entry
 * is missing, and the issue subject that ends with the user or "None".
 */
#include "Zava/Zava_Main/IssueReportTexts.h"

#include "framework/config/XMLConfigManager.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

TEST(IssueReportTextsTest, TheSupportAddressComesFromTheInternetSection) {
    kivtest::TempDir dir;
    std::ofstream(dir / "AppState.xml")
        << "<ZavaPlus><Internet><SupportEmail>support@kiv.example</SupportEmail></Internet></ZavaPlus>";
    const zuz::XMLConfigManager config((dir / "AppState.xml").string(), "ZavaPlus");
    EXPECT_EQ("support@kiv.example", getSupportEmail(config));
}

TEST(IssueReportTextsTest, AMissingSupportAddressIsEmpty) {
    kivtest::TempDir dir;
    std::ofstream(dir / "AppState.xml") << "<ZavaPlus><Internet/></ZavaPlus>";
    const zuz::XMLConfigManager config((dir / "AppState.xml").string(), "ZavaPlus");
    EXPECT_EQ("", getSupportEmail(config));
}

TEST(IssueReportTextsTest, TheSubjectEndsWithTheUserOrNone) {
    const std::string withUser = makeIssueSubject(std::string("j.smith"));
    const std::string without = makeIssueSubject(std::nullopt);
    // Guards the substr calls: with a shorter subject, size() - 7 would wrap round to a huge
    // number.
    ASSERT_GT(withUser.size(), 7u);
    EXPECT_EQ("j.smith", withUser.substr(withUser.size() - 7));
    EXPECT_EQ("None", without.substr(without.size() - 4));
    // With the 7 characters of the user id and the 4 of "None" cut off, both subjects must be
    // equal, so only the ending depends on the user.
    EXPECT_EQ(withUser.substr(0, withUser.size() - 7), without.substr(0, without.size() - 4));
}

}  // namespace

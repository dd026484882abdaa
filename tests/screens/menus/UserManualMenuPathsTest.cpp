#include "Zava/Zava_Main/interfaces/ApplicationMode.h"
#include "screens/map/ZavaWindowManager.h"
#include "screens/menus/ProductMenu.h"
#include "screens/menus/TopMenu.h"
#include "tests/screens/ScopedCustomization.h"
#include "tests/screens/map/WindowManagerFixture.h"
#include "tests/support/Regex.h"
#include "tests/support/TestPaths.h"
#include "tests/support/gui/MenuProbe.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace usermanualmenupathstest {
namespace {

/// A caption as the manual writes it: the menu's line breaks read as blanks.
std::string asWritten(std::string caption) {
    std::replace(caption.begin(), caption.end(), '\n', ' ');
    return caption;
}

std::string manualText() {
    std::ifstream in(kivtest::sourceDir() + "/tools/manualgen/User_Manual.txt", std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

/// Every group and "group > item" path the program's menus show in any mode,
/// with and without an active plan, signed in and out.
class UserManualMenuPathsTest : public kivtest::WindowManagerFixture {
protected:
    void collect(const std::string& mode) {
        customization = std::make_unique<kivtest::ScopedCustomization>(
            std::map<std::string, std::string>{{"dispatch.mode", mode},
                                               {"flightplan.enabled", "1"},
                                               {"preflightbriefing.enabled", "1"},
                                               {"airport_list.enabled", "1"}});
        setApplicationModeText(mode);
        makeWindowManager(1024, 640);
        Gui::TopMenu& top = manager->getTopMenu();
        for (const bool planActive : {false, true}) {
            for (const bool signedIn : {false, true}) {
                top.rebuildItems();
                top.updateFlightPlanItems(!planActive);
                top.setSignedIn(signedIn);
                add(top);
            }
        }
        add(manager->getProductMenu());
        manager.reset();
        customization.reset();
    }

    void add(const Gui::Menu& menu) {
        for (const std::string& group : kivtest::groupCaptions(menu)) {
            groups.insert(asWritten(group));
            for (const std::string& item : kivtest::itemCaptions(*kivtest::findMenuGroup(menu, group))) {
                paths.insert(asWritten(group) + " > " + item);
            }
        }
    }

    void TearDown() override {
        setApplicationModeText("");
        WindowManagerFixture::TearDown();
    }

    /// The longest tail of the words that names a group; empty when none does.
    std::string groupAtEnd(const std::string& words) const {
        for (std::size_t start = 0;; ++start) {
            if (groups.contains(words.substr(start))) {
                return words.substr(start);
            }
            start = words.find(' ', start);
            if (start == std::string::npos) {
                return {};
            }
        }
    }

    std::unique_ptr<kivtest::ScopedCustomization> customization;
    std::set<std::string> groups;
    std::set<std::string> paths;
};

/// Whether `words` stand in `text` as whole words, not as part of longer ones.
bool containsWords(const std::string& text, const std::string& words) {
    const auto isWordCharacter = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; };
    for (std::size_t at = text.find(words); at != std::string::npos; at = text.find(words, at + 1)) {
        const std::size_t end = at + words.size();
        if ((at == 0 || !isWordCharacter(text[at - 1])) && (end == text.size() || !isWordCharacter(text[end]))) {
            return true;
        }
    }
    return false;
}

/// The manual's paragraphs: the text between blank lines.
std::vector<std::string> paragraphsOf(const std::string& text) {
    std::vector<std::string> paragraphs;
    for (std::size_t start = 0; start < text.size();) {
        std::size_t end = text.find("\n\n", start);
        end = end == std::string::npos ? text.size() : end;
        paragraphs.push_back(text.substr(start, end - start));
        start = end + 2;
    }
    return paragraphs;
}

TEST_F(UserManualMenuPathsTest, EveryMenuPathAndMenuTheManualNamesIsInTheProgramsMenus) {
    for (const char* mode : {"none", "pilot", "dispatcher"}) {
        collect(mode);
    }
    ASSERT_TRUE(paths.contains("Uplink Wx > Settings..."));
    const std::string manual = manualText();
    ASSERT_FALSE(manual.empty());

    // "Group > Item": capitalised words on both sides, the item perhaps ending in "...". Of the
    // capitalised words before the ">", the group is the longest tail that names a group.
    const kivtest::Regex path(
        R"(((?:[A-Z][A-Za-z/]*[ ])*[A-Z][A-Za-z/]*) > ((?:[A-Z][A-Za-z/]*)(?:[ ][A-Z][A-Za-z/]*)*(?:\.\.\.)?))");
    const std::vector<std::string> befores = path.allOf(manual, 1);
    const std::vector<std::string> items = path.allOf(manual, 2);
    ASSERT_EQ(befores.size(), items.size());
    const int named = static_cast<int>(items.size());
    for (std::size_t i = 0; i < items.size(); ++i) {
        const std::string group = groupAtEnd(befores[i]);
        EXPECT_FALSE(group.empty()) << "the manual names a menu path \"" << befores[i] << " > " << items[i]
                                    << "\", but no menu \"" << befores[i] << "\" exists";
        if (!group.empty()) {
            EXPECT_TRUE(paths.contains(group + " > " + items[i]))
                << "the manual names \"" << group << " > " << items[i] << "\", which no menu has";
        }
    }
    EXPECT_GE(named, 10) << "the manual's menu paths were not found";

    // "the X menu" or "X menus": X is a menu's own name.
    const kivtest::Regex menuName(R"(((?:[A-Z][A-Za-z/]*[ ])*[A-Z][A-Za-z/]*) menus?\b)");
    for (const std::string& words : menuName.allOf(manual, 1)) {
        EXPECT_FALSE(groupAtEnd(words).empty()) << "the manual names a menu \"" << words << "\", which does not exist";
    }
}

TEST_F(UserManualMenuPathsTest, TheManualNamesEveryItemOfTheProgramsMenus) {
    for (const char* mode : {"none", "pilot", "dispatcher"}) {
        collect(mode);
    }
    const std::string manual = manualText();
    ASSERT_FALSE(manual.empty());
    ASSERT_TRUE(paths.contains("Help > Manual"));

    // An item is named by its path, or by its caption in a paragraph that names its menu
    // ("Observations holds Radar, ...").
    const std::vector<std::string> paragraphs = paragraphsOf(manual);
    for (const std::string& menuPath : paths) {
        const std::size_t split = menuPath.find(" > ");
        const std::string group = menuPath.substr(0, split);
        const std::string item = menuPath.substr(split + 3);
        const bool named = manual.find(menuPath) != std::string::npos ||
                           std::any_of(paragraphs.begin(), paragraphs.end(), [&](const std::string& paragraph) {
                               return containsWords(paragraph, group) && containsWords(paragraph, item);
                           });
        EXPECT_TRUE(named) << "the manual never names \"" << menuPath << "\"";
    }
}

}  // namespace
}  // namespace usermanualmenupathstest

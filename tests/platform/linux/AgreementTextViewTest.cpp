/*
 * Tests the read-only view that shows the licence agreement: reading RTF into plain text, falling
 * back to a default text, refusing edits, and being placed in the window stack. The fixture puts
 * three windows into a manager so that a test can tell where the view lands among them. The
 * fixture owns the windows and the view and hands the manager plain pointers, so a test that adds
 * the view takes it out again before teardown.
 */
#include "platform/linux/AgreementTextView.h"

#include "Zava/Graphics/GUI/Components/KeyEvent.h"
#include "Zava/Graphics/GUI/Components/WindowManager.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestPaths.h"
#include "tests/support/gui/GuiTest.h"
#include "tests/support/gui/RenderComparison.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using kivplatform::AgreementTextView;

namespace {

class AgreementTextViewTest : public kivtest::GuiTest {
protected:
    AgreementTextViewTest() : GuiTest(320, 160) {}

    void SetUp() override {
        GuiTest::SetUp();
        // The base fixture may have skipped the test. The pointers then stay null, and the resets
        // in TearDown do nothing.
        if (IsSkipped()) {
            return;
        }
        manager = makeManager();
        below = std::make_unique<Gui::Window>();
        agreement = std::make_unique<Gui::Window>();
        above = std::make_unique<Gui::Window>();
        manager->addChild(below.get());
        manager->addChild(agreement.get());
        manager->addChild(above.get());
    }

    void TearDown() override {
        // The view and the windows go before the manager, and all of them before the base fixture
        // is taken down.
        view.reset();
        above.reset();
        agreement.reset();
        below.reset();
        manager.reset();
        GuiTest::TearDown();
    }

    // Writes the given RTF to a file first, because the view is created from a path.
    std::unique_ptr<AgreementTextView> load(const std::string& rtf) {
        kivtest::writeFile(folder / "Kiv_EULA.rtf", rtf);
        return kivplatform::createAgreementTextWindow((folder / "Kiv_EULA.rtf").string());
    }

    kivtest::TempDir folder;
    std::unique_ptr<Gui::WindowManager> manager;
    std::unique_ptr<Gui::Window> below;
    std::unique_ptr<Gui::Window> agreement;
    std::unique_ptr<Gui::Window> above;
    std::unique_ptr<AgreementTextView> view;
};

TEST_F(AgreementTextViewTest, ShowsThePlainTextOfTheRtfFile) {
    view = load("{\\rtf1{\\fonttbl{\\f0 Arial;}}Terms\\par Caf\\'e9}");
    // The font table leaves no text, \par becomes a line break, and \'e9 becomes the single byte
    // 0xE9, so the text is not UTF-8.
    EXPECT_EQ(view->getText(), "Terms\nCaf\xE9");
    EXPECT_FALSE(log.contains("Unable to load Eula RTF file."));
}

TEST_F(AgreementTextViewTest, TheInstalledAgreementReads) {
    view = kivplatform::createAgreementTextWindow(kivtest::sourceDir() + "/" + AgreementTextView::EULA_PATH);
    // rfind with position 0 matches only at the start, so this is a prefix test.
    EXPECT_EQ(view->getText().rfind("End-user agreement\n\nThis program", 0), 0U) << view->getText();
    EXPECT_EQ(view->getText().find('\\'), std::string::npos);
}

TEST_F(AgreementTextViewTest, MissingOrEmptyFileKeepsTheDefaultText) {
    view = kivplatform::createAgreementTextWindow((folder / "missing.rtf").string());
    EXPECT_EQ(view->getText(), "Default text");
    // A missing file keeps the default text without a log line; a file that yields no text, as
    // below, keeps it and is logged.
    EXPECT_FALSE(log.contains("Unable to load Eula RTF file."));

    view = load("{\\rtf1{\\*\\generator x;}}");
    EXPECT_EQ(view->getText(), "Default text");
    EXPECT_TRUE(log.contains("Unable to load Eula RTF file.\n"));
}

TEST_F(AgreementTextViewTest, IsReadOnly) {
    view = load("{\\rtf1 Fixed}");
    manager->addChild(view.get());
    view->requestFocus();
    view->insertChar('x');
    view->backspace();
    view->deleteForward();
    view->enterPressed();
    // Filled before the paste so that a paste let through would change the text.
    clipboard.setText("pasted");
    Gui::KeyEvent paste(22);
    view->keyCommand(paste);
    Gui::KeyEvent cut(24);
    view->keyCommand(cut);
    EXPECT_EQ(view->getText(), "Fixed");
    manager->removeChild(view.get());
}

TEST_F(AgreementTextViewTest, CallableInsertsItJustAboveTheAgreementAndRemovesIt) {
    view = load("{\\rtf1 Terms}");
    const auto show = kivplatform::makeAgreementTextCallable(*view, [this] { return agreement.get(); });

    show(true, 20, 40, 30);
    const auto& children = manager->children();
    ASSERT_EQ(children.size(), 4U);
    // Children are listed in the order they were added, so the view at index 2 sits between the
    // agreement and the window above it.
    EXPECT_EQ(children[1], agreement.get());
    EXPECT_EQ(children[2], view.get());
    // From (20, 20) to (300, 130), counted from the top of a 320 x 160 screen.
    EXPECT_EQ(view->getPosition().x, 20);
    // y is the top edge counted from the bottom of the screen: 160 - 20 = 140. The size follows
    // from the same corners: 300 - 20 = 280 wide and 130 - 20 = 110 high.
    EXPECT_EQ(view->getPosition().y, 140);
    EXPECT_EQ(view->width(), 280);
    EXPECT_EQ(view->height(), 110);
    drawFrame(*manager);

    // Hiding takes the view out of the manager but does not destroy it; the fixture still owns it.
    show(false, 0, 0, 0);
    EXPECT_EQ(manager->children().size(), 3U);
    EXPECT_FALSE(manager->hasChild(view.get()));
}

TEST_F(AgreementTextViewTest, RendersTheInstalledAgreementWrappedInItsRectangle) {
    view = kivplatform::createAgreementTextWindow(kivtest::sourceDir() + "/" + AgreementTextView::EULA_PATH);
    const auto show = kivplatform::makeAgreementTextCallable(*view, [this] { return agreement.get(); });
    show(true, 16, 32, 24);
    drawFrame(*manager);
    kivtest::expectRendering(target(), "agreement_text_view", {4, 0.002});
    show(false, 0, 0, 0);
}

}  // namespace

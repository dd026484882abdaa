/*
 * Checks the filter for pasted text, its length limit, and that the clipboard reads as empty while
 * SDL video is not running.
 */
#include "platform/linux/ClipboardManagerSdl.h"

#include <gtest/gtest.h>

#include <string>

using kivplatform::ClipboardManagerSdl;

namespace {

TEST(ClipboardManagerSdl, PastedTextKeepsOnlyPrintableCharactersTabsAndLineBreaks) {
    // The length 6 keeps the zero byte inside the string. The "c" is added separately because
    // "\x7fc" would be read as one escape. Bytes count singly: 0x85 is dropped, 0xA0 and 0xE9
    // stay.
    const struct {
        std::string in;
        std::string out;
    } cases[] = {
        {"plain", "plain"},
        {"a\tb\r\nc", "a\tb\r\nc"},
        {std::string("a\0b\x01\x1b\x7f", 6) + "c", "abc"},
        {"\x85x\xA0\xE9", "x\xA0\xE9"},
        {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ClipboardManagerSdl::sanitizePasted(c.in), c.out);
    }
}

TEST(ClipboardManagerSdl, PastedTextIsCutAtTheLimit) {
    const std::string huge(ClipboardManagerSdl::MAX_PASTE_BYTES + 10, 'x');
    EXPECT_EQ(ClipboardManagerSdl::sanitizePasted(huge).size(), ClipboardManagerSdl::MAX_PASTE_BYTES);
}

TEST(ClipboardManagerSdl, WithoutVideoTheClipboardReadsEmpty) {
    ClipboardManagerSdl clipboard;
    clipboard.setText("ignored");
    EXPECT_EQ(clipboard.getText(), "");
}

}  // namespace

#include "platform/JniText.h"

#include <gtest/gtest.h>

using platform::text::utf16FromUtf8;
using platform::text::utf8FromUtf16;

TEST(JniText, TextsKeepEveryCharacterBothWays) {
    const std::string texts[] = {"", "Tisch 5", "Käsespätzle", "寿司", "Pizza 🍕", "O'Brien \"still\"\n"};
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        EXPECT_EQ(utf8FromUtf16(utf16FromUtf8(text)), text);
    }
    // Outside the basic plane a character is a surrogate pair, never two three-byte halves.
    EXPECT_EQ(utf16FromUtf8("🍕"), u"\U0001F355");
}

TEST(JniText, MalformedInputBecomesReplacementCharacters) {
    struct Case {
        std::string utf8;
        std::u16string utf16;
    };
    const Case cases[] = {
        {"a\xFF"
         "b",
         u"a\uFFFDb"},                           // a byte that starts nothing
        {"\xC3", u"\uFFFD"},                     // cut short
        {"\xC0\xAF", u"\uFFFD\uFFFD"},           // overlong slash
        {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"}, // a surrogate written as UTF-8
    };
    for (const Case& c : cases) {
        EXPECT_EQ(utf16FromUtf8(c.utf8), c.utf16);
    }
    EXPECT_EQ(utf8FromUtf16(std::u16string(u"x") + char16_t(0xD83C) + u"y"), "x\xEF\xBF\xBDy");
    EXPECT_EQ(utf8FromUtf16(std::u16string(1, char16_t(0xDF55))), "\xEF\xBF\xBD");
}

/*
 * Checks how XMnemonic parses ampersand marks: the text shown, whether there is a key letter, and
 * the key letter's byte start and length in that text. A doubled mark becomes a literal ampersand,
 * and a trailing mark is kept. Only the first single mark picks the key, though every single mark
 * is removed. A separate test checks matching against a character code.
 */
#include <gtest/gtest.h>

#include <string>

#include "XMnemonic.h"

TEST(XMnemonic, MarksAreTakenOutAndTheFirstMarksTheLetter)
{
    struct Case
    {
        const char* label;
        std::string text;
        bool bKey;
        // start and length are byte offsets into text, so a multibyte letter has a length above 1.
        // They are checked only when bKey is set.
        size_t start, length;
    } cases[] = {
        {"&Accept", "Accept", true, 0, 1},
        {"Save &As", "Save As", true, 5, 1},
        {"Rock && Roll", "Rock & Roll", false, 0, 0},
        {"&&&Both", "&Both", true, 1, 1},
        {"Trailing &", "Trailing &", false, 0, 0},
        {"&One &Two", "One Two", true, 0, 1},
        {"Plain", "Plain", false, 0, 0},
        {"", "", false, 0, 0},
        {"&\xC3\x9C"
         "ber",
         "\xC3\x9C"
         "ber",
         true, 0, 2}, // a two-byte letter, whole
        {"\xD0\x9F\xD1\x80&\xD0\xB8", "\xD0\x9F\xD1\x80\xD0\xB8", true, 4, 2},
        {"Cut &\xE2", "Cut \xE2", true, 4, 1}, // a cut character stays cut
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        XMnemonic m(c.label);
        EXPECT_EQ(m.Text(), c.text);
        EXPECT_EQ(m.HasKey(), c.bKey);
        if (c.bKey)
        {
            EXPECT_EQ(m.Start(), c.start);
            EXPECT_EQ(m.Length(), c.length);
        }
    }
    // A null label gives empty text.
    EXPECT_EQ(XMnemonic(nullptr).Text(), "");
}

TEST(XMnemonic, EitherCaseOfTheLetterMatches)
{
    XMnemonic accept("&Accept");
    // Matches takes a character code, and both upper and lower case of the key letter match it.
    EXPECT_TRUE(accept.Matches('a'));
    EXPECT_TRUE(accept.Matches('A'));
    EXPECT_FALSE(accept.Matches('c'));
    // Zero never matches, and neither does a literal ampersand that came from a doubled mark.
    EXPECT_FALSE(accept.Matches(0));
    EXPECT_FALSE(XMnemonic("Rock && Roll").Matches('&'));
    // A multibyte key letter is matched by its code point, not by one of its bytes.
    EXPECT_TRUE(XMnemonic("&\xC3\x9C"
                          "ber")
                    .Matches(0xDC));
    EXPECT_TRUE(XMnemonic("\xD0\x9F\xD1\x80&\xD0\xB8").Matches(0x438));
}

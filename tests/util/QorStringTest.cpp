/*
 * Tests the bounded copies and appends of QorString on an 8-byte buffer followed by a guard byte.
 * The tests check the cut text, the returned lengths and that nothing is written past the buffer.
 */
#include "QorString.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{

// Each buffer has a guard byte behind its declared size, which must survive.
struct Buffer
{
    // Eight bytes hold at most 7 characters and the terminator.
    char text[8];
    char guard;
};

TEST(QorString, CopyCutsToTheBuffer)
{
    struct Case
    {
        const char* src;
        const char* result;
        size_t length;
    } cases[] = {
        {"", "", 0},
        {"abc", "abc", 3},
        {"1234567", "1234567", 7},
        {"12345678", "1234567", 8},
        {"a much longer text", "a much ", 18},
    };
    // Copy returns the source length, not the count copied: "a much longer text" gives 18 while
    // only 7 characters fit.
    for (const Case& c : cases)
    {
        Buffer b;
        b.guard = 'G';
        EXPECT_EQ(c.length, QorStrCopy(b.text, sizeof b.text, c.src)) << c.src;
        EXPECT_STREQ(c.result, b.text) << c.src;
        EXPECT_EQ('G', b.guard) << c.src;
    }
}

TEST(QorString, AppendCutsToTheBuffer)
{
    Buffer b;
    b.guard = 'G';
    strcpy(b.text, "abc");
    EXPECT_EQ(6u, QorStrAppend(b.text, sizeof b.text, "def"));
    EXPECT_STREQ("abcdef", b.text);
    // Append returns the length the whole text would have had, 6 + 4 = 10, while only "g" fits,
    // making 7 characters.
    EXPECT_EQ(10u, QorStrAppend(b.text, sizeof b.text, "ghij"));
    EXPECT_STREQ("abcdefg", b.text);
    EXPECT_EQ('G', b.guard);
}

TEST(QorString, WholeCopiesRefuseWhatDoesNotFit)
{
    Buffer b;
    b.guard = 'G';
    // The Whole variants write nothing when the full text does not fit, so the previous content
    // survives.
    EXPECT_TRUE(QorStrCopyWhole(b.text, sizeof b.text, "/a/b/"));
    EXPECT_FALSE(QorStrCopyWhole(b.text, sizeof b.text, "/a/b/c/d"));
    EXPECT_STREQ("/a/b/", b.text);
    EXPECT_TRUE(QorStrAppendWhole(b.text, sizeof b.text, "cd"));
    EXPECT_STREQ("/a/b/cd", b.text);
    EXPECT_FALSE(QorStrAppendWhole(b.text, sizeof b.text, "e"));
    EXPECT_STREQ("/a/b/cd", b.text);
    EXPECT_EQ('G', b.guard);
}

TEST(QorString, CopyNTakesAtMostNBytes)
{
    Buffer b;
    b.guard = 'G';
    EXPECT_EQ(3u, QorStrCopyN(b.text, sizeof b.text, "abcdef", 3));
    EXPECT_STREQ("abc", b.text);
    EXPECT_EQ(2u, QorStrCopyN(b.text, sizeof b.text, "xy", 10));
    EXPECT_STREQ("xy", b.text);
    // CopyN returns the bytes taken from the source, the smaller of n and its length, even when
    // fewer fit: 9 taken, 7 kept.
    EXPECT_EQ(9u, QorStrCopyN(b.text, sizeof b.text, "123456789", 9));
    EXPECT_STREQ("1234567", b.text);
    EXPECT_EQ('G', b.guard);
}

} // namespace

/*
 * Checks KixItemList through gtest cases. Names are appended at rising indices and found by exact,
 * case-sensitive match. Reads past either end give an empty string or null data. AddUniqueString
 * gives a clashing name a "(n)" suffix, and names longer than 299 characters are cut. Each entry
 * can carry a data block whose size is the constructor argument. The last case holds pointers from
 * GetString and GetData across a thousand further additions and expects them to stay the same.
 */
#include "KixItemList.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

TEST(KixItemList, AddsInOrderAndFindsByName)
{
    KixItemList list;
    EXPECT_EQ(0, list.AddString("kick"));
    EXPECT_EQ(1, list.AddString("snare"));
    // AddString accepts a duplicate, and GetIndex then reports the first copy, index 0, not 2.
    EXPECT_EQ(2, list.AddString("kick"));
    EXPECT_EQ(3, list.GetCount());
    EXPECT_STREQ("snare", list.GetString(1));
    EXPECT_EQ(0, list.GetIndex("kick"));
    EXPECT_EQ(1, list.GetIndex("snare"));
    const struct
    {
        const char* name;
        int index;
    } missing[] = {{"hat", -1}, {"Kick", -1}, {"", -1}, {"kic", -1}};
    for (const auto& m : missing)
        EXPECT_EQ(m.index, list.GetIndex(m.name)) << m.name;
    // Indices below zero, at the count, or far beyond it give an empty string rather than null.
    for (int index : {-1, 3, 100})
        EXPECT_STREQ("", list.GetString(index)) << index;
    list.Clear();
    EXPECT_EQ(0, list.GetCount());
    EXPECT_EQ(-1, list.GetIndex("kick"));
    EXPECT_STREQ("", list.GetString(0));
}

TEST(KixItemList, UniqueNamesGetANumber)
{
    const struct
    {
        std::vector<const char*> adds;
        std::vector<const char*> want;
    } cases[] = {
        {{"loop", "loop", "loop"}, {"loop", "loop(1)", "loop(2)"}},
        {{"loop", "loop(1)", "loop"}, {"loop", "loop(1)", "loop(2)"}},
        {{"a", "b", "a", "b", "a"}, {"a", "b", "a(1)", "b(1)", "a(2)"}},
        {{"loop(1)", "loop", "loop"}, {"loop(1)", "loop", "loop(2)"}},
    };
    for (const auto& c : cases)
    {
        KixItemList list;
        for (const char* name : c.adds)
            list.AddUniqueString(name);
        ASSERT_EQ(static_cast<int>(c.want.size()), list.GetCount());
        for (size_t i = 0; i < c.want.size(); i++)
            EXPECT_STREQ(c.want[i], list.GetString(static_cast<int>(i)));
    }
}

TEST(KixItemList, LongNamesAreCut)
{
    const struct
    {
        size_t length;
        size_t kept;
    } cases[] = {{298, 298}, {299, 299}, {300, 299}, {1000, 299}};
    for (const auto& c : cases)
    {
        KixItemList list(4);
        const std::string name(c.length, 'x');
        // The four-byte block is stored beside the name, so cutting the name must not disturb
        // these bytes.
        const uint32_t data = 0xA1B2C3D4;
        list.AddString(name.c_str(), &data);
        EXPECT_EQ(c.kept, strlen(list.GetString(0))) << c.length;
        uint32_t stored;
        memcpy(&stored, list.GetData(0), 4);
        EXPECT_EQ(data, stored) << c.length;
    }
}

TEST(KixItemList, CutNamesStillBecomeUnique)
{
    KixItemList list;
    const std::string name(400, 'y');
    for (int i = 0; i < 3; i++)
        list.AddUniqueString(name.c_str());
    ASSERT_EQ(3, list.GetCount());
    EXPECT_EQ(std::string(299, 'y'), list.GetString(0));
    // Only the first copy keeps 299 characters. Later copies keep 296 so that the three-character
    // "(1)" or "(2)" still fits within 299.
    EXPECT_EQ(std::string(296, 'y') + "(1)", list.GetString(1));
    EXPECT_EQ(std::string(296, 'y') + "(2)", list.GetString(2));
}

TEST(KixItemList, DataBlocksBehindEachName)
{
    KixItemList none;
    // A list built without a block size drops any data passed in, and GetData returns null.
    none.AddString("a", "ignored");
    EXPECT_EQ(nullptr, none.GetData(0));

    KixItemList flags(1);
    const unsigned char on = 1;
    flags.AddString("with", &on);
    // Adding without a data pointer still gives a block, and the check on index 1 expects it to
    // read zero.
    flags.AddString("without");
    flags.AddUniqueString("with", &on);
    EXPECT_EQ(1, *static_cast<unsigned char*>(flags.GetData(0)));
    EXPECT_EQ(0, *static_cast<unsigned char*>(flags.GetData(1)));
    EXPECT_EQ(1, *static_cast<unsigned char*>(flags.GetData(2)));
    EXPECT_EQ(nullptr, flags.GetData(3));
    EXPECT_EQ(nullptr, flags.GetData(-1));
}

TEST(KixItemList, NamesAndDataStayWhereTheyAreWhileTheListGrows)
{
    KixItemList list(8);
    list.AddString("first");
    const char* name = list.GetString(0);
    void* data = list.GetData(0);
    memset(data, 0x5A, 8);
    for (int i = 0; i < 1000; i++)
        list.AddString("more");
    // The same addresses are expected after growth, so entries are not moved when the list
    // expands.
    EXPECT_EQ(name, list.GetString(0));
    EXPECT_STREQ("first", name);
    EXPECT_EQ(data, list.GetData(0));
    EXPECT_EQ(0x5A, static_cast<unsigned char*>(data)[7]);
}

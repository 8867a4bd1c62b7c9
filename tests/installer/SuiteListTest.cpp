/*
 * Tests List1, a list of named items that keeps its own copy of each item's data, and SageSuite,
 * which keeps copies of at most 64 file paths. Counted tracks how many of its objects are alive,
 * so the tests can see when the list makes and destroys its copies. The last two tests put
 * SageSuite objects inside a List1, so copying a suite must also copy its paths.
 */
#include "List1.h"
#include "SageSuite.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// Counts its live objects, so that the tests see which copies the list makes and destroys.
struct Counted
{
    // Each constructor adds one to live and the destructor takes one away, so live is the number
    // of Counted objects that currently exist.
    explicit Counted(int v) : value(v) { live++; }
    Counted(const Counted& other) : value(other.value) { live++; }
    virtual ~Counted() { live--; }
    int value;
    static int live;
};
// The counter is shared by every test in this file, so each test must leave it at zero; the Clear
// test expects exactly 1 and relies on that.
int Counted::live = 0;

TEST(List1, AddAndIndexedAccessInAnyOrder)
{
    List1<Counted> list;
    const char* names[] = {"zero", "one", "two", "three", "four"};
    for (int i = 0; i < 5; i++)
    {
        Counted item(i * 10);
        // Add returns the 0-based index of the new item, and it stores a copy: each local item
        // dies at the end of its loop pass, yet live is still 5 after the loop.
        EXPECT_EQ(list.Add(names[i], &item), i);
    }
    EXPECT_EQ(list.Count(), 5);
    EXPECT_EQ(Counted::live, 5);

    // Forward, repeated, backward, jumping: the cursor gives the right item every time.
    const int order[] = {0, 1, 2, 2, 4, 3, 0, 4, 1, 1, 0, 3};
    for (int n : order)
    {
        EXPECT_STREQ(list.GetName(n), names[n]);
        ASSERT_NE(list.GetData(n), nullptr);
        EXPECT_EQ(list.GetData(n)->value, n * 10);
    }
    // A negative index, the index one past the end and a far index all give null for both the name
    // and the data.
    for (int n : {-1, 5, 100})
    {
        EXPECT_EQ(list.GetName(n), nullptr);
        EXPECT_EQ(list.GetData(n), nullptr);
    }
    // An index outside the list leaves the cursor usable.
    EXPECT_EQ(list.GetData(2)->value, 20);
}

TEST(List1, DataIsTheListsOwnCopy)
{
    List1<Counted> list;
    Counted item(1);
    list.Add("a", &item);
    // The copy is made by Add, so later changes to the original never reach it, and GetData gives
    // write access to the list's own copy.
    item.value = 2;
    EXPECT_EQ(list.GetData(0)->value, 1);
    list.GetData(0)->value = 3;
    EXPECT_EQ(list.GetData(0)->value, 3);
    EXPECT_EQ(item.value, 2);
}

TEST(List1, ClearReleasesEveryItemAndTheListIsReusable)
{
    {
        List1<Counted> list;
        Counted item(7);
        for (int i = 0; i < 3; i++)
            list.Add(std::to_string(i).c_str(), &item);
        // This moves the cursor to the last item before Clear, so the checks below also show that
        // Clear resets the cursor: index 0 gives null and new items are numbered from 0 again.
        list.GetData(2);
        list.Clear();
        EXPECT_EQ(list.Count(), 0);
        EXPECT_EQ(Counted::live, 1);
        EXPECT_EQ(list.GetData(0), nullptr);

        EXPECT_EQ(list.Add("again", &item), 0);
        EXPECT_EQ(list.Add("more", &item), 1);
        EXPECT_STREQ(list.GetName(1), "more");
        EXPECT_STREQ(list.GetName(0), "again");
    }
    // Leaving the scope destroys the list and the item, and the count going back to zero shows the
    // list's destructor frees the re-added copies.
    EXPECT_EQ(Counted::live, 0);
}

TEST(List1, LongNames)
{
    List1<Counted> list;
    Counted item(0);
    // A 70000-character name comes back whole, so names have no fixed-size limit.
    std::string name(70000, 'n');
    list.Add(name.c_str(), &item);
    EXPECT_EQ(std::string(list.GetName(0)), name);
}

TEST(SageSuite, HoldsCopiesOfAtMostSixtyFourPaths)
{
    SageSuite suite;
    EXPECT_EQ(suite.FileCount(), 0);
    EXPECT_EQ(suite.FilePath(0), nullptr);
    char path[64];
    for (int i = 0; i < 70; i++)
    {
        snprintf(path, sizeof path, "/p/%d.rx2", i);
        // kMaxFiles is 64, so AddFile returns false for i from 64 to 69 and stores nothing for
        // them.
        EXPECT_EQ(suite.AddFile(path), i < SageSuite::kMaxFiles) << i;
    }
    // Writing over the buffer after the adds shows that the suite keeps its own copies of the
    // paths.
    snprintf(path, sizeof path, "changed");
    suite.SkipFile();
    EXPECT_EQ(suite.FileCount(), 64);
    // ListedCount counts every path offered and every skip (70 + 1 = 71), including the ones
    // refused past the cap; FileCount counts only the paths stored.
    EXPECT_EQ(suite.ListedCount(), 71);
    EXPECT_STREQ(suite.FilePath(0), "/p/0.rx2");
    EXPECT_STREQ(suite.FilePath(63), "/p/63.rx2");
    EXPECT_EQ(suite.FilePath(64), nullptr);
    EXPECT_EQ(suite.FilePath(-1), nullptr);
}

TEST(SageSuite, CopiesOwnTheirPaths)
{
    List1<SageSuite> list;
    {
        SageSuite suite;
        suite.AddFile("/p/a.rx2");
        suite.AddFile("/p/b.rx2");
        suite.SkipFile();
        list.Add("Grooves", &suite);
        // This file is added after the list took its copy, so the held suite still has 2 files and
        // 3 listed.
        suite.AddFile("/p/c.rx2");
    }
    SageSuite* held = list.GetData(0);
    ASSERT_EQ(held->FileCount(), 2);
    EXPECT_EQ(held->ListedCount(), 3);
    EXPECT_STREQ(held->FilePath(1), "/p/b.rx2");

    // Copying a suite copies its paths as well, so the copy can still read them after Clear
    // destroys the held suite.
    SageSuite copy(*held);
    list.Clear();
    EXPECT_STREQ(copy.FilePath(0), "/p/a.rx2");
    EXPECT_EQ(copy.ListedCount(), 3);
}
} // namespace

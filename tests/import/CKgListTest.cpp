/*
 * Tests a list of keygroups: appending copies, default keygroups from New and Insert, index
 * bounds, insertion after a position, removal, pointer stability, moving one list's nodes onto
 * another, and the key and velocity ranges worked out over the list. Keygroup builds a one-key
 * keygroup, Fill appends one per key value, and Keys reads the low keys back in order, so each
 * case compares a whole list's order as one vector. Most tests use a bare CKgList; the first goes
 * through CProgramInfo's kg wrappers and its Reset instead.
 */
#include "CKgList.h"
#include "CProgramInfo.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// Low and high key are both set to key, so 9 gives the range 9..9 and its loKey alone names the
// node in Keys.
CKeygroupInfo Keygroup(int key)
{
    CKeygroupInfo kg;
    kg.loKey = static_cast<uint8_t>(key);
    kg.hiKey = static_cast<uint8_t>(key);
    return kg;
}

// The low keys of the list in order.
std::vector<int> Keys(const CKgList& list)
{
    std::vector<int> keys;
    for (int i = 0; i < list.GetSize(); i++)
        keys.push_back(list.GetAt(i)->loKey);
    return keys;
}

void Fill(CKgList& list, const std::vector<int>& keys)
{
    for (int key : keys)
    {
        CKeygroupInfo kg = Keygroup(key);
        // kg is a local that goes out of scope after the call, so the list has to keep its own
        // copy.
        list.Append(kg);
    }
}
} // namespace

TEST(CKgList, AppendKeepsOrderAndStoresCopies)
{
    CProgramInfo program;
    CKeygroupInfo kg;
    // One kg is reused for every append, so a stored keygroup that shared storage with it would
    // show the last iteration's values.
    for (int key : {36, 37, 38})
    {
        kg.loKey = static_cast<uint8_t>(key);
        kg.nzone = 1;
        kg.zone[0].iSmpl = static_cast<uint16_t>(key - 36);
        program.kgAppend(kg);
    }
    // Changing kg after the last append must not reach the stored keygroups: the loop below still
    // expects keys 36..38 and sample indexes 0..2.
    kg.loKey = 99;
    kg.zone[0].iSmpl = 99;
    ASSERT_EQ(3, program.kgGetSize());
    for (int i = 0; i < 3; i++)
    {
        EXPECT_EQ(36 + i, program.kgGetAt(i)->loKey);
        EXPECT_EQ(i, program.kgGetAt(i)->zone[0].iSmpl);
    }
    EXPECT_EQ(38, program.kgGetLast()->loKey);
    // Three keygroups with nzone 1 each give 3 zones.
    EXPECT_EQ(3, program.kgNumberOfZones());
    program.Reset();
    EXPECT_EQ(0, program.kgGetSize());
    EXPECT_EQ(nullptr, program.kgGetLast());
}

TEST(CKgList, NewAppendsADefaultKeygroup)
{
    CKgList list;
    Fill(list, {10});
    // New appends a keygroup and returns the node it appended, whose defaults span keys 0..127.
    CKeygroupInfo* kg = list.New();
    ASSERT_EQ(2, list.GetSize());
    EXPECT_EQ(kg, list.GetAt(1));
    EXPECT_EQ(0, kg->loKey);
    EXPECT_EQ(127, kg->hiKey);
}

TEST(CKgList, IndexesOutsideTheListGiveNothing)
{
    CKgList list;
    EXPECT_EQ(nullptr, list.GetAt(0));
    EXPECT_EQ(nullptr, list.GetLast());
    Fill(list, {1, 2});
    EXPECT_EQ(nullptr, list.GetAt(-1));
    EXPECT_EQ(nullptr, list.GetAt(2));
    // Positions outside 0..size-1 make Remove do nothing, so the list is still {1, 2}.
    list.Remove(2);
    list.Remove(-1);
    EXPECT_EQ((std::vector<int>{1, 2}), Keys(list));
}

TEST(CKgList, InsertPlacesTheNewNodeAfterTheGivenPosition)
{
    const struct
    {
        int n;
        std::vector<int> keys;
        int returned;
    } cases[] = {
        {0, {1, 9, 2, 3}, 1}, {1, {1, 2, 9, 3}, 2},  {2, {1, 2, 3, 9}, 3},
        {7, {1, 2, 3, 9}, 3}, {-3, {1, 9, 2, 3}, 1},
    };
    // Insert puts the new node after position n, clamping n into the list: 7 acts as the last
    // position 2 and -3 as 0. It returns the node at that position rather than the new one, e.g. n
    // 1 returns the node with key 2.
    for (const auto& c : cases)
    {
        CKgList list;
        Fill(list, {1, 2, 3});
        CKeygroupInfo kg = Keygroup(9);
        CKeygroupInfo* at = list.Insert(c.n, &kg);
        EXPECT_EQ(c.keys, Keys(list)) << c.n;
        ASSERT_NE(nullptr, at);
        EXPECT_EQ(c.returned, at->loKey) << c.n;
        EXPECT_EQ(4, list.GetSize());
    }
}

TEST(CKgList, InsertWithoutAKeygroupAddsADefaultOne)
{
    CKgList list;
    Fill(list, {5});
    // A null keygroup inserts a default one spanning keys 0..127 after position 0.
    list.Insert(0, nullptr);
    ASSERT_EQ(2, list.GetSize());
    EXPECT_EQ(0, list.GetAt(1)->loKey);
    EXPECT_EQ(127, list.GetAt(1)->hiKey);
}

TEST(CKgList, InsertIntoAnEmptyListAddsNothing)
{
    CKgList list;
    CKeygroupInfo kg = Keygroup(9);
    // An empty list has no node to insert after, so Insert returns null and adds nothing.
    EXPECT_EQ(nullptr, list.Insert(0, &kg));
    EXPECT_EQ(0, list.GetSize());
}

TEST(CKgList, RemoveUnlinksOneNode)
{
    const struct
    {
        int n;
        std::vector<int> keys;
    } cases[] = {{0, {2, 3}}, {1, {1, 3}}, {2, {1, 2}}};
    for (const auto& c : cases)
    {
        CKgList list;
        Fill(list, {1, 2, 3});
        list.Remove(c.n);
        EXPECT_EQ(c.keys, Keys(list)) << c.n;
        EXPECT_EQ(2, list.GetSize());
    }
}

TEST(CKgList, PointersStayValidAcrossInsertAndRemove)
{
    CKgList list;
    Fill(list, {1, 2, 3});
    CKeygroupInfo* third = list.GetAt(2);
    // The list becomes {1, 100 defaults, 2, 3}; Remove(0) drops key 1 and Remove(5) one default.
    // The node with key 3 must keep its address throughout, and it is still the last node.
    for (int i = 0; i < 100; i++)
        list.Insert(0, nullptr);
    list.Remove(0);
    list.Remove(5);
    EXPECT_EQ(3, third->loKey);
    EXPECT_EQ(third, list.GetLast());
}

TEST(CKgList, AppendListMovesEveryNode)
{
    const struct
    {
        std::vector<int> mine;
        std::vector<int> theirs;
    } cases[] = {{{}, {4, 5, 6}}, {{1, 2}, {4, 5}}, {{1}, {}}};
    // The cases cover an empty target, two non-empty lists and an empty source.
    for (const auto& c : cases)
    {
        CKgList mine;
        CKgList theirs;
        Fill(mine, c.mine);
        Fill(theirs, c.theirs);
        // The first node of the source is remembered by address, to show it is moved into the
        // target rather than copied.
        CKeygroupInfo* moved = theirs.GetSize() ? theirs.GetAt(0) : nullptr;
        mine.AppendList(theirs);
        std::vector<int> want = c.mine;
        want.insert(want.end(), c.theirs.begin(), c.theirs.end());
        EXPECT_EQ(want, Keys(mine));
        EXPECT_EQ(0, theirs.GetSize());
        EXPECT_EQ(nullptr, theirs.GetAt(0));
        if (moved)
        {
            // The moved node follows the target's own nodes: for {1, 2} and {4, 5} it sits at
            // index 2.
            EXPECT_EQ(moved, mine.GetAt(static_cast<int>(c.mine.size())));
        }
    }
}

TEST(CKgList, AppendListOntoItselfChangesNothing)
{
    CKgList list;
    Fill(list, {1, 2});
    // Appending a list to itself neither doubles it nor empties it.
    list.AppendList(list);
    EXPECT_EQ((std::vector<int>{1, 2}), Keys(list));
}

TEST(CKgList, RangesTagsAndZoneCounts)
{
    CKgList list;
    int lo = -1;
    int hi = -1;
    // An empty list gives the inverted range 127..0, so the first keygroup's values replace both
    // ends.
    list.KeyRange(&lo, &hi);
    EXPECT_EQ(127, lo);
    EXPECT_EQ(0, hi);
    list.VelRange(&lo, &hi);
    EXPECT_EQ(127, lo);
    EXPECT_EQ(0, hi);

    CKeygroupInfo* a = list.New();
    a->loKey = 40;
    a->hiKey = 50;
    a->nzone = 1;
    a->zone[0].loVel = 20;
    a->zone[0].hiVel = 90;
    // With nzone 1 this zone does not count; if it did, the lowest velocity would be 1 instead of
    // 10.
    a->zone[1].loVel = 1; // not in use
    CKeygroupInfo* b = list.New();
    b->loKey = 30;
    b->hiKey = 45;
    b->nzone = 2;
    b->zone[0].loVel = 10;
    b->zone[0].hiVel = 60;
    b->zone[1].loVel = 30;
    b->zone[1].hiVel = 100;
    // Keys 40..50 and 30..45 give 30..50; velocities 20..90, 10..60 and 30..100 give 10..100.
    list.KeyRange(&lo, &hi);
    EXPECT_EQ(30, lo);
    EXPECT_EQ(50, hi);
    list.VelRange(&lo, &hi);
    EXPECT_EQ(10, lo);
    EXPECT_EQ(100, hi);
    // a has one zone in use and b two, giving 3.
    EXPECT_EQ(3, list.NumberOfZones());
    list.TagKeygroups(7);
    EXPECT_EQ(7, a->subId);
    EXPECT_EQ(7, b->subId);
}

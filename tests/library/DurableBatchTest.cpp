// The batch that puts finished files in place once they are on the disk: what is renamed, what
// stays, and what is removed, for each way a commit can go. The order against a power cut is the
// crash test's (tests/e2e/posix/CrashTest.cpp).
#include "DurableBatch.h"
#include "QorPath.h"
#include "TempFolder.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace
{
TEST(DurableBatchTest, CommitPutsEachFileInPlaceOrLeavesEverythingAsItWas)
{
    const struct
    {
        const char* what;
        bool bSyncs;
        // Made before the commit, in the folder; the batch holds a.tmp → a and b.tmp → b.
        std::function<void(const std::string& dir)> prepare;
        bool bCommitted;
        std::vector<std::string> tree; // afterwards
        std::string a;                 // a's bytes afterwards
    } cases[] = {
        {"new files", true, [](const std::string&) {}, true, {"a", "b"}, "new a"},
        {"a file replaced", true, [](const std::string& dir) { WriteFile(dir + "a", "old a"); },
         true, {"a", "b"}, "new a"},
        {"syncs off", false, [](const std::string& dir) { WriteFile(dir + "a", "old a"); }, true,
         {"a", "b"}, "new a"},
        {"a temporary file gone: nothing is renamed",
         true,
         [](const std::string& dir)
         {
             WriteFile(dir + "a", "old a");
             ASSERT_TRUE(QorRemoveFile((dir + "b.tmp").c_str()));
         },
         false,
         {"a"},
         "old a"},
        {"a folder in a file's place: the other file is in place",
         true,
         [](const std::string& dir) { MakeFolders(dir + "b" + kQorPathDelim + "inside"); },
         false,
         {"a", "b/", "b/inside/"},
         "new a"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        TempFolder folder;
        const std::string dir = folder.Dir();
        ASSERT_TRUE(WriteFile(dir + "a.tmp", "new a"));
        ASSERT_TRUE(WriteFile(dir + "b.tmp", "new b"));
        DurableBatch batch;
        batch.SetSyncs(c.bSyncs);
        batch.AddFile(dir + "a.tmp", dir + "a");
        batch.AddFile(dir + "b.tmp", dir + "b");
        batch.AddFolder(dir);
        c.prepare(dir);
        QorErr err = QorErr::kOther;
        EXPECT_EQ(c.bCommitted, batch.Commit(&err));
        EXPECT_EQ(c.bCommitted, err == QorErr::kNone);
        EXPECT_TRUE(batch.Empty());
        EXPECT_EQ(c.tree, Tree(dir));
        EXPECT_EQ(c.a, ReadFile(dir + "a"));
        if (c.bCommitted)
        {
            EXPECT_EQ("new b", ReadFile(dir + "b"));
        }
    }
}

TEST(DurableBatchTest, FilesNeverCommittedAreRemovedAndTheOnesInPlaceStay)
{
    const struct
    {
        const char* what;
        std::function<void(DurableBatch&)> end;
    } ends[] = {
        {"discarded", [](DurableBatch& batch) { batch.Discard(); }},
        {"destroyed", [](DurableBatch&) {}},
    };
    for (const auto& e : ends)
    {
        SCOPED_TRACE(e.what);
        TempFolder folder;
        const std::string dir = folder.Dir();
        ASSERT_TRUE(WriteFile(dir + "a", "old a"));
        ASSERT_TRUE(WriteFile(dir + "a.tmp", "new a"));
        {
            DurableBatch batch;
            batch.AddFile(dir + "a.tmp", dir + "a");
            EXPECT_FALSE(batch.Empty());
            e.end(batch);
        }
        EXPECT_EQ(std::vector<std::string>{"a"}, Tree(dir));
        EXPECT_EQ("old a", ReadFile(dir + "a"));
    }
}

TEST(DurableBatchTest, AFolderThatCannotBeSyncedFailsTheCommit)
{
    TempFolder folder;
    DurableBatch batch;
    batch.AddFolder(folder / "missing");
    QorErr err = QorErr::kNone;
    EXPECT_FALSE(batch.Commit(&err));
    EXPECT_EQ(QorErr::kNotFound, err);
    // Without syncs nothing is asked of the folder.
    batch.SetSyncs(false);
    batch.AddFolder(folder / "missing");
    EXPECT_TRUE(batch.Commit(&err));
}
} // namespace

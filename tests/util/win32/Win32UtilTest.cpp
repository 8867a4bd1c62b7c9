// The Win32 halves of the utilities: paths in UTF-8 reaching the system in UTF-16, special
// folders, replacing renames, names Windows refuses, thread priorities.
#include "QorWide.h"
#include "TempFolder.h"
#include "TestFiles.h"

#include "QevUtils.h"
#include "QorDir.h"
#include "QorError.h"
#include "QorFileLock.h"
#include "QorPath.h"
#include "QorThread.h"
#include "VFileDisk.h"

#include <gtest/gtest.h>
#include <shlobj.h>

#include <atomic>

namespace
{

// Letters outside every single-byte code page, so that a narrow call would lose them.
const char kWideName[] = "Caf\xC3\xA9 Stra\xC3\x9F"
                         "e \xE6\x97\xA5\xE6\x9C\xAC";

TEST(Win32Paths, FoldersAndFilesWithNonAsciiNamesKeepTheirLetters)
{
    TempFolder tmp;
    QorDir dir;
    dir.SetPath(tmp.Path().c_str());
    ASSERT_TRUE(dir.CreateFolder(kWideName));
    // CreateFolder leaves the QorDir in the new folder, and GetPath ends with a backslash.
    EXPECT_EQ(std::string(dir.GetPath()), tmp / kWideName + "\\");
    EXPECT_TRUE(IsFolder(tmp / kWideName));

    const std::string file = tmp / kWideName + "\\" + kWideName + ".txt";
    FILE* f = QorFileOpen(file.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    fputs("x", f);
    fclose(f);
    // The file is read back by the test helper and by QorReadFile; both must find it under the
    // same multibyte name.
    EXPECT_EQ(ReadFile(file), "x");
    EXPECT_TRUE(QevFileExist(file.c_str()));
    std::string bytes;
    EXPECT_TRUE(QorReadFile(file.c_str(), bytes));
    EXPECT_EQ(bytes, "x");
}

TEST(Win32Paths, ExistenceCountsFilesAndFoldersAndNeedsTwoCharacters)
{
    TempFolder tmp;
    ASSERT_TRUE(WriteFile(tmp / "a.bin", "1"));
    EXPECT_TRUE(QevFileExist((tmp / "a.bin").c_str()));
    EXPECT_TRUE(QevFileExist(tmp.Path().c_str()));
    EXPECT_FALSE(QevFileExist((tmp / "missing").c_str()));
    // A single character and an empty string are refused, even though "C" could name a relative
    // file.
    EXPECT_FALSE(QevFileExist("C"));
    EXPECT_FALSE(QevFileExist(""));
    EXPECT_TRUE(QorIsFolder(tmp.Path().c_str()));
    EXPECT_FALSE(QorIsFolder((tmp / "a.bin").c_str()));
}

TEST(Win32Paths, OpenFolderLeavesTheProcessCurrentDirectoryAlone)
{
    TempFolder tmp;
    // Made with the wide system call directly, so this test does not depend on QorDir for creating
    // the folder.
    ASSERT_TRUE(CreateDirectoryW(QorWiden((tmp / "sub").c_str()).c_str(), nullptr));
    wchar_t before[MAX_PATH], after[MAX_PATH];
    GetCurrentDirectoryW(MAX_PATH, before);
    QorDir dir;
    dir.SetPath(tmp.Path().c_str());
    ASSERT_TRUE(dir.OpenFolder("sub"));
    GetCurrentDirectoryW(MAX_PATH, after);
    // OpenFolder must change only the QorDir's path, leaving the process current directory as it
    // was.
    EXPECT_EQ(std::wstring(before), std::wstring(after));
}

TEST(Win32Paths, RenameReplacesAnExistingFile)
{
    TempFolder tmp;
    ASSERT_TRUE(WriteFile(tmp / "data.xml.tmp", "new"));
    ASSERT_TRUE(WriteFile(tmp / "data.xml", "old"));
    // The rename must replace an existing target, and the source must be gone afterwards.
    EXPECT_TRUE(QevFileRename((tmp / "data.xml.tmp").c_str(), (tmp / "data.xml").c_str()));
    EXPECT_EQ(ReadFile(tmp / "data.xml"), "new");
    EXPECT_FALSE(Exists(tmp / "data.xml.tmp"));
}

TEST(Win32Paths, DeleteRemovesFilesOnly)
{
    TempFolder tmp;
    ASSERT_TRUE(WriteFile(tmp / kWideName, "1"));
    EXPECT_TRUE(QevFileDelete((tmp / kWideName).c_str()));
    EXPECT_FALSE(Exists(tmp / kWideName));
    // A second delete fails because the file is gone; deleting a folder fails and the folder
    // stays.
    EXPECT_FALSE(QevFileDelete((tmp / kWideName).c_str()));
    EXPECT_FALSE(QevFileDelete(tmp.Path().c_str()));
    EXPECT_TRUE(IsFolder(tmp.Path()));
}

TEST(Win32Paths, CopyAndSize)
{
    TempFolder tmp;
    ASSERT_TRUE(WriteFile(tmp / "a", "0123456789"));
    EXPECT_TRUE(QevFileCopy((tmp / "a").c_str(), (tmp / kWideName).c_str()));
    EXPECT_EQ(ReadFile(tmp / kWideName), "0123456789");
    EXPECT_EQ(QevFileSize((tmp / kWideName).c_str()), 10);
    // Copying a file onto itself must fail and leave its contents intact.
    EXPECT_FALSE(QevFileCopy((tmp / "a").c_str(), (tmp / "a").c_str()));
    EXPECT_EQ(ReadFile(tmp / "a"), "0123456789");
}

TEST(Win32Paths, LeafNameIsAfterTheLastBackslash)
{
    EXPECT_STREQ(QorLeafName("C:\\Loops\\Kit 1\\Beat.rx2"), "Beat.rx2");
    EXPECT_STREQ(QorLeafName("Beat.rx2"), "Beat.rx2");
    // A path ending in a backslash has an empty leaf name.
    EXPECT_STREQ(QorLeafName("C:\\Loops\\"), "");
}

TEST(Win32Paths, NamesWindowsCannotHoldAreRefused)
{
    // Refused: separators and other forbidden characters, a tab, names ending in a dot or a space,
    // device names in any case and with any extension, ".", ".." and the empty name. COM10, LPT0
    // and CONSOLE are not device names and pass.
    const char* refused[] = {"a/b",    "a\\b", "a:b",  "a*b",     "a?b",    "a\"b",     "a<b",
                             "a>b",    "a|b",  "a\tb", "dot.",    "blank ", "CON",      "con",
                             "PRN",    "AUX",  "NUL",  "nul.txt", "COM1",   "com9.rx2", "LPT1",
                             "LPT9.x", ".",    "..",   ""};
    for (const char* name : refused)
        EXPECT_FALSE(QorNameAllowed(name)) << name;
    const char* allowed[] = {"Suite 1", "Caf\xC3\xA9", "COM10",   "CONSOLE",
                             "LPT0",    "a.b",         ".hidden", "Kit & Co"};
    for (const char* name : allowed)
        EXPECT_TRUE(QorNameAllowed(name)) << name;
}

std::string ShellFolder(int csidl)
{
    wchar_t path[MAX_PATH];
    // Returns an empty string when the shell call fails, which the tests assert against.
    return SHGetSpecialFolderPathW(nullptr, path, csidl, FALSE) ? QorNarrow(path) : "";
}

TEST(Win32SpecialFolders, SupportIsTheAllUsersApplicationDataFolder)
{
    QorDir dir;
    ASSERT_TRUE(dir.SetPath(kPathSupport));
    const std::string common = ShellFolder(CSIDL_COMMON_APPDATA);
    ASSERT_FALSE(common.empty());
    EXPECT_EQ(std::string(dir.GetPath()), common + "\\");
    // The log's folder is made there.
    ASSERT_TRUE(dir.CreateFolder("Tessary"));
    EXPECT_TRUE(IsFolder(common + "\\Tessary"));
}

TEST(Win32SpecialFolders, LocalIsTheProgramsFolderAndDesktopIsKnown)
{
    wchar_t exe[MAX_PATH];
    ASSERT_GT(GetModuleFileNameW(nullptr, exe, MAX_PATH), 0u);
    std::string program = QorNarrow(exe);
    QorDir dir;
    ASSERT_TRUE(dir.SetPath(kPathLocal));
    // kPathLocal is the executable's folder, up to and including its last backslash.
    EXPECT_EQ(std::string(dir.GetPath()), program.substr(0, program.rfind('\\') + 1));
    EXPECT_EQ(QorProgramPath(), program);

    ASSERT_TRUE(dir.SetPath(kPathDesktop));
    EXPECT_EQ(std::string(dir.GetPath()), ShellFolder(CSIDL_DESKTOPDIRECTORY) + "\\");
}

TEST(Win32SpecialFolders, CloseFolderStopsAtTheDriveRoot)
{
    QorDir dir;
    dir.SetPath("C:\\");
    dir.CloseFolder();
    EXPECT_STREQ(dir.GetPath(), "C:\\");
    dir.SetPath("C:\\Loops\\Kit");
    EXPECT_STREQ(dir.GetPath(), "C:\\Loops\\Kit\\");
    dir.CloseFolder();
    EXPECT_STREQ(dir.GetPath(), "C:\\Loops\\");
}

TEST(Win32Files, VirtualFileWritesToANonAsciiPath)
{
    TempFolder tmp;
    const std::string path = tmp / kWideName;
    VFileDisk file;
    // The bMac mode on a non-ASCII path: 0x1234 must be stored as 12 34.
    ASSERT_TRUE(file.OpenWrite(path.c_str(), true));
    uint16_t value = 0x1234;
    file.Write(&value, 2, 1);
    file.Close();
    EXPECT_EQ(ReadFile(path), std::string("\x12\x34", 2));
}

// Records the priority its thread runs at.
class PriorityThread : public QorThread
{
  public:
    // Starts at -100, which differs from every priority the tests expect, so a run that never
    // stored a value fails.
    std::atomic<int> seen{-100};

  protected:
    // Reads the priority on the worker thread itself, after Start has applied it.
    void OnRun() override { seen = GetThreadPriority(GetCurrentThread()); }
};

TEST(Win32Locks, TheFileIsHeldByOneLockUntilItIsReleased)
{
    TempFolder tmp;
    const std::string path = tmp / (std::string(kWideName) + ".lock");
    QorFileLock first;
    QorFileLock second;
    ASSERT_EQ(first.Lock(path.c_str()), QorFileLock::kLocked);
    // While the first lock holds the file, a second one gets kBusy; after Unlock it gets kLocked.
    EXPECT_EQ(second.Lock(path.c_str()), QorFileLock::kBusy);
    first.Unlock();
    EXPECT_EQ(second.Lock(path.c_str()), QorFileLock::kLocked);
    // A lock file that cannot be made says why.
    QorFileLock nowhere;
    // The folder does not exist, so the lock file cannot be made and Error names kNotFound.
    EXPECT_EQ(nowhere.Lock((tmp / "missing\\x.lock").c_str()), QorFileLock::kFailed);
    EXPECT_EQ(nowhere.Error(), QorErr::kNotFound);
}

TEST(Win32Errors, FailedFileCallsGiveTheirReason)
{
    TempFolder tmp;
    ASSERT_TRUE(WriteFile(tmp / "file", "x"));
    ASSERT_TRUE(MakeFolders(tmp / "folder"));
    const struct
    {
        std::string path;
        const char* mode;
        QorErr reason;
    } cases[] = {
        {tmp / "missing", "rb", QorErr::kNotFound},
        {tmp / "missing\\file", "wb", QorErr::kNotFound},
        {tmp / "folder", "wb", QorErr::kNoPermission},
        {tmp / "what?", "wb", QorErr::kBadName},
    };
    for (const auto& c : cases)
    {
        // Cleared so that an error left by an earlier call cannot pass for this case's reason.
        SetLastError(ERROR_SUCCESS);
        FILE* file = QorFileOpen(c.path.c_str(), c.mode);
        EXPECT_EQ(file, nullptr) << c.path;
        if (file)
            fclose(file);
        // Opening a folder for writing must give kNoPermission and a name with '?' kBadName.
        EXPECT_EQ(QorLastError(), c.reason) << c.path;
    }
}

TEST(Win32Threads, RelativePrioritiesAreSetOthersKeepNormal)
{
    const struct
    {
        // asked is what Start gets: -2 to 2 map to the relative Windows levels; any other value,
        // 3, -3 or 15, leaves the thread at normal.
        int asked, expected;
    } cases[] = {{-2, THREAD_PRIORITY_LOWEST},      {-1, THREAD_PRIORITY_BELOW_NORMAL},
                 {1, THREAD_PRIORITY_ABOVE_NORMAL}, {2, THREAD_PRIORITY_HIGHEST},
                 {0, THREAD_PRIORITY_NORMAL},       {3, THREAD_PRIORITY_NORMAL},
                 {-3, THREAD_PRIORITY_NORMAL},      {15, THREAD_PRIORITY_NORMAL}};
    for (const auto& c : cases)
    {
        PriorityThread thread;
        ASSERT_TRUE(thread.Start(555, c.asked));
        thread.Join();
        EXPECT_EQ(thread.seen.load(), c.expected) << "priority " << c.asked;
    }
}

// Stops at its first check point after the stop request; the local's destructor must run.
class StoppingThread : public QorThread
{
  public:
    std::atomic<bool> unwound{false};
    std::atomic<bool> pastCheckPoint{false};

  protected:
    void OnRun() override
    {
        struct Flag
        {
            std::atomic<bool>& flag;
            // Runs when OnRun's frame unwinds, whether it returns or is ended at the check point.
            ~Flag() { flag = true; }
        } flag{unwound};
        // The stop is requested from inside OnRun, so the CheckPoint right after must end the
        // thread.
        Stop();
        CheckPoint();
        pastCheckPoint = true;
    }
};

TEST(Win32Threads, CheckPointEndsTheThreadAndUnwindsItsStack)
{
    StoppingThread thread;
    ASSERT_TRUE(thread.Start(555, 0));
    thread.Join();
    EXPECT_TRUE(thread.unwound.load());
    EXPECT_FALSE(thread.pastCheckPoint.load());
    EXPECT_FALSE(thread.IsRunning());
}

} // namespace

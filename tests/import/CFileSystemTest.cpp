/*
 * Tests CFileSystemStd's registry of extensions and type codes, its folder and drive listings, and
 * its auto-discard flag, against real temporary folders. LoopFolder builds a folder holding
 * registered and unregistered files, hidden entries, a sub-folder and symlinks. RegisterLoopTypes
 * fills the registry, and it must run before OpenFolder for the listing to be filtered through it.
 * Files and Folders copy a listing out by index, so that a whole listing compares in one
 * expectation.
 */
#include "CFileSystemStd.h"

#include "ImportTestFiles.h"

#include <gtest/gtest.h>

#include <string>
#include <unistd.h>
#include <vector>

namespace
{
// The registration the installer makes.
void RegisterLoopTypes(CFileSystem& fs)
{
    // Format 0 is also what GetFileFormat returns for an unregistered name. This entry therefore
    // shows only in listings, where a.rcy and B.RCY pass it in either case and c.rx2 does not.
    fs.RegisterFileExtn(".rcy", 0);
    // Type-code entries select names handed to FileListAdd with a matching code, as
    // TypeEntriesSelectByTypeCode shows. They do not match by extension, so c.rx2 and d.rex drop
    // out of the registered listing.
    fs.RegisterFileType(0x2E726578, 1);
    fs.RegisterFileType(0x2E727832, 2);
}

// Names come in the order that FileName gives by index after the last OpenFolder. Folders below
// does the same for sub-folders.
std::vector<std::string> Files(const CFileSystem& fs)
{
    std::vector<std::string> names;
    for (int i = 0; i < fs.FileCount(); i++)
        names.push_back(fs.FileName(i));
    return names;
}

std::vector<std::string> Folders(const CFileSystem& fs)
{
    std::vector<std::string> names;
    for (int i = 0; i < fs.FolderCount(); i++)
        names.push_back(fs.FolderName(i));
    return names;
}

// A folder with loop files, other files, hidden entries, a sub-folder and links.
struct LoopFolder
{
    ImportTestFolder folder;
    LoopFolder()
    {
        // Each file gets one byte. The hidden .hidden.rcy is expected in neither listing.
        for (const char* name : {"a.rcy", "B.RCY", "c.rx2", "d.rex", ".hidden.rcy", "notes"})
            folder.Write(name, {1});
        folder.MakeFolder("sub");
        folder.MakeFolder(".git");
        // link.rcy points at a file and is listed as a file. dirlink points at a folder yet is not
        // listed as a folder. broken.rcy points at nothing and appears in neither list.
        symlink((folder / "a.rcy").c_str(), (folder / "link.rcy").c_str());
        symlink((folder / "sub").c_str(), (folder / "dirlink").c_str());
        symlink((folder / "nowhere").c_str(), (folder / "broken.rcy").c_str());
    }
};

// Callback for GetFolderList. user must be the std::vector<std::string> passed alongside it, and
// each name is appended to it.
void CollectName(const char* name, void* user)
{
    static_cast<std::vector<std::string>*>(user)->push_back(name);
}
} // namespace

// Extensions match in any case, and a name that is only an extension (".akp", "akp") gives 0. The
// cases show a registered extension kept to its first four characters, dot included: ".aiff" then
// matches voice.aif but not voice.aiff, and ".abcdef" matches x.abc but not x.abcd. Negative
// formats come back as given.
TEST(CFileSystem, FileFormatByExtension)
{
    CFileSystemStd fs;
    RegisterLoopTypes(fs);
    fs.RegisterFileExtn(".akp", -3);
    fs.RegisterFileExtn(".aiff", 7);
    fs.RegisterFileExtn(".abcdef", 8);
    const struct
    {
        const char* path;
        long format;
    } cases[] = {
        {"/loops/Break.RCY", 0},
        {"/loops/Break.rcy", 0},
        {"/loops/Funk1.rx2", 0},
        {"/loops/Funk1.rex", 0},
        {"/banks/Kit.AKP", -3},
        {"/banks/Kit.akp", -3},
        {"x.akp", -3},
        {".akp", 0},
        {"akp", 0},
        {"", 0},
        {"/a/voice.aif", 7},
        {"/a/voice.aiff", 0},
        {"/a/x.abc", 8},
        {"/a/x.abcd", 0},
        {"/banks/Kit.akpx", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.format, fs.GetFileFormat(c.path)) << c.path;
}

// Of 25 entries only the first 20 are kept. ".e19" is index 19, so its format is 119, and ".e20"
// is not found. After RegisterFileClear empties the registry, a new entry fits again.
TEST(CFileSystem, RegistryHoldsTwentyEntries)
{
    CFileSystemStd fs;
    for (int i = 0; i < 25; i++)
    {
        char ext[6];
        snprintf(ext, sizeof(ext), ".e%02d", i);
        fs.RegisterFileExtn(ext, i + 100);
    }
    EXPECT_EQ(119, fs.GetFileFormat("a.e19"));
    EXPECT_EQ(0, fs.GetFileFormat("a.e20"));
    fs.RegisterFileClear();
    EXPECT_EQ(0, fs.GetFileFormat("a.e00"));
    fs.RegisterFileExtn(".e20", 5);
    EXPECT_EQ(5, fs.GetFileFormat("a.e20"));
}

// Without entries, every non-hidden file or file link is listed, in byte order, so "B.RCY" sorts
// before "a.rcy". The sub-folder list leaves out the hidden .git and the directory link in both
// cases.
TEST(CFileSystem, ListsAFolderThroughItsRegistry)
{
    LoopFolder loops;
    const struct
    {
        const char* what;
        bool registered;
        std::vector<std::string> files;
    } cases[] = {
        {"no entries", false, {"B.RCY", "a.rcy", "c.rx2", "d.rex", "link.rcy", "notes"}},
        {"the installer's entries", true, {"B.RCY", "a.rcy", "link.rcy"}},
    };
    for (const auto& c : cases)
    {
        CFileSystemStd fs;
        if (c.registered)
            RegisterLoopTypes(fs);
        ASSERT_TRUE(fs.OpenFolder(loops.folder.Folder().c_str())) << c.what;
        EXPECT_EQ(c.files, Files(fs)) << c.what;
        EXPECT_EQ(std::vector<std::string>{"sub"}, Folders(fs)) << c.what;
        bool subDir = false;
        // The second argument reports whether the entry is a sub-directory.
        EXPECT_STREQ("sub", fs.FolderName(0, &subDir));
        EXPECT_TRUE(subDir);
        EXPECT_EQ(0, fs.FolderIndex("sub"));
        EXPECT_EQ(-1, fs.FolderIndex("dirlink"));
        EXPECT_EQ(loops.folder.Folder(), fs.GetCurrentPath());
    }
}

// FileListAdd returns a negative index when it refuses a name. "Funk1.rx2" with type 0 is refused
// because no extension entry matches. "Loop.Rcy" passes by its extension. "rcy" has no dot and is
// refused.
TEST(CFileSystem, TypeEntriesSelectByTypeCode)
{
    CFileSystemStd fs;
    RegisterLoopTypes(fs);
    const struct
    {
        const char* name;
        long type;
        bool listed;
    } cases[] = {{"Funk1.rx2", 0, false},     {"Funk1", 0x2E727832, true},
                 {"Break", 0x2E726578, true}, {"Other", 0x54455854, false},
                 {"Loop.Rcy", 0, true},       {"rcy", 0, false}};
    for (const auto& c : cases)
        EXPECT_EQ(c.listed, fs.FileListAdd(c.name, c.type) >= 0) << c.name;
}

// Reopening the folder that is already current keeps its lists: later.rcy is not counted until a
// different folder has been opened in between.
TEST(CFileSystem, OpeningTheSameFolderAgainKeepsItsLists)
{
    LoopFolder loops;
    CFileSystemStd fs;
    const std::string path = loops.folder.Folder();
    ASSERT_TRUE(fs.OpenFolder(path.c_str()));
    const int files = fs.FileCount();
    loops.folder.Write("later.rcy", {1});
    EXPECT_TRUE(fs.OpenFolder(path.c_str()));
    EXPECT_EQ(files, fs.FileCount());
    ASSERT_TRUE(fs.OpenFolder((loops.folder / "sub").c_str()));
    ASSERT_TRUE(fs.OpenFolder(path.c_str()));
    EXPECT_EQ(files + 1, fs.FileCount());
}

TEST(CFileSystem, AFolderThatCannotBeOpened)
{
    LoopFolder loops;
    // A folder whose path does not fit the 300-character path buffer.
    std::string deep = loops.folder / std::string(150, 'p');
    // Two 150-character components each stay within a single name's limit while the full path
    // reaches 300 characters.
    mkdir(deep.c_str(), 0755);
    deep += "/" + std::string(150, 'q');
    mkdir(deep.c_str(), 0755);
    ASSERT_GE(deep.size(), 300u);
    const struct
    {
        const char* what;
        std::string path;
    } cases[] = {{"missing", loops.folder / "missing"},
                 {"a file", loops.folder / "a.rcy"},
                 {"longer than the path buffer", deep}};
    for (const auto& c : cases)
    {
        CFileSystemStd fs;
        const std::string before = loops.folder.Folder();
        ASSERT_TRUE(fs.OpenFolder(before.c_str()));
        ASSERT_GT(fs.FileCount(), 0);
        // A failed open keeps the previous current path but empties both lists.
        EXPECT_FALSE(fs.OpenFolder(c.path.c_str())) << c.what;
        EXPECT_EQ(before, fs.GetCurrentPath()) << c.what;
        EXPECT_EQ(0, fs.FileCount()) << c.what;
        EXPECT_EQ(0, fs.FolderCount()) << c.what;
    }
}

// GetFolderList sends only sub-folder names to the callback. The object's own lists are left
// empty, although "sub" was open before the call. A missing path or a null path returns false.
TEST(CFileSystem, FolderListGoesToTheCallbackOnly)
{
    LoopFolder loops;
    loops.folder.MakeFolder("sub2");
    CFileSystemStd fs;
    ASSERT_TRUE(fs.OpenFolder((loops.folder / "sub").c_str()));
    loops.folder.Write("sub/inner.rcy", {1});
    std::vector<std::string> names;
    EXPECT_TRUE(fs.GetFolderList(loops.folder.Folder().c_str(), &names, CollectName));
    EXPECT_EQ((std::vector<std::string>{"sub", "sub2"}), names);
    EXPECT_EQ(0, fs.FolderCount());
    EXPECT_EQ(0, fs.FileCount());
    EXPECT_FALSE(fs.GetFolderList((loops.folder / "missing").c_str(), &names, CollectName));
    EXPECT_FALSE(fs.GetFolderList(nullptr, &names, CollectName));
    // Listing works as before afterwards.
    ASSERT_TRUE(fs.OpenFolder(loops.folder.Folder().c_str()));
    EXPECT_EQ((std::vector<std::string>{"sub", "sub2"}), Folders(fs));
    // The six files are B.RCY, a.rcy, c.rx2, d.rex, link.rcy and notes, because no registry is
    // set.
    EXPECT_EQ(6, fs.FileCount());
}

// Only mount points under /media, /mnt or /run/media are listed, each ending in '/', and
// DriveIndex finds each at its own position. A second GetDriveList does not append duplicates.
// After DriveListAdd, index count+1 lies past the end and DriveName gives "".
TEST(CFileSystem, DriveListHoldsBrowsableMountPoints)
{
    CFileSystemStd fs;
    fs.GetDriveList();
    const int count = fs.DriveCount();
    for (int i = 0; i < count; i++)
    {
        const std::string name = fs.DriveName(i);
        SCOPED_TRACE(name);
        EXPECT_TRUE(name.rfind("/media", 0) == 0 || name.rfind("/mnt", 0) == 0 ||
                    name.rfind("/run/media", 0) == 0);
        EXPECT_EQ('/', name.back());
        EXPECT_EQ(i, fs.DriveIndex(name.c_str()));
    }
    fs.GetDriveList();
    EXPECT_EQ(count, fs.DriveCount());
    fs.DriveListAdd("/media/extra/", 0);
    EXPECT_EQ(count + 1, fs.DriveCount());
    EXPECT_STREQ("", fs.DriveName(count + 1));
}

// AutoDiscard sets the flag and returns its previous value: false on the first call, then true on
// every later one.
TEST(CFileSystem, AutoDiscardReportsThePreviousFlag)
{
    CFileSystemStd fs;
    EXPECT_TRUE(fs.IsStandard());
    EXPECT_FALSE(fs.AutoDiscard());
    EXPECT_TRUE(fs.AutoDiscard());
    EXPECT_TRUE(fs.AutoDiscard());
}

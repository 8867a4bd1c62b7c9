/*
 * Tests CDir, a cursor on a folder path that always ends with "/" and is at most 399 characters
 * long. The table tests work only on the text of the path: SetPath, CloseFolder and MakeFilePath.
 * The disk tests use a temporary folder and check that OpenFolder, CreateFolder and OpenAlias
 * refuse bad names and folders that cannot be entered, that they follow links, and that they leave
 * the path unchanged whenever they fail.
 */
#include "CDir.h"
#include "LibraryTest.h"

#include <climits>
#include <cstring>

namespace
{

// realpath resolves every link and "." or ".." part and needs a buffer of PATH_MAX bytes; a
// failure gives an empty string.
std::string RealPath(const std::string& path)
{
    char buf[PATH_MAX];
    return realpath(path.c_str(), buf) ? std::string(buf) : std::string();
}

TEST(CDirTest, CloseFolderTable)
{
    struct Case
    {
        const char* path;
        const char* name;
        bool result;
        const char* after;
    };
    // With no name, CloseFolder goes up only when at least two folders remain, so "/a/" stays as
    // it is. With a name, the last folder must equal the whole name exactly, so "/b/" closed with
    // "b" gives "/". Names that contain "/", are empty, are "." or "..", or hold a control byte
    // are refused.
    const Case cases[] = {
        {"/a/b/c/", nullptr, true, "/a/b/"},
        {"/a/", nullptr, false, "/a/"},
        {"/", nullptr, false, "/"},
        {"", nullptr, false, ""},
        {"/a/b/Loops1/", "Loops1", true, "/a/b/"},
        {"/a/b/Loops1/", "Loops2", false, "/a/b/Loops1/"},
        {"/a/Loops2/", "Loops1", false, "/a/Loops2/"},
        {"/a/b/c/", "b", false, "/a/b/c/"},
        {"/a/xb/", "b", false, "/a/xb/"},
        {"/a/b/", "a/b", false, "/a/b/"},
        {"/b/", "b", true, "/"},
        {"/a/bb/", "bbb", false, "/a/bb/"},
        {"/a/b/", "", false, "/a/b/"},
        {"/a/./", ".", false, "/a/./"},
        {"/a/../", "..", false, "/a/../"},
        {"/a/b\x01/", "b\x01", false, "/a/b\x01/"},
    };
    for (const Case& c : cases)
    {
        CDir dir(c.path);
        EXPECT_EQ(dir.CloseFolder(c.name), c.result) << c.path << " " << (c.name ? c.name : "NULL");
        EXPECT_STREQ(dir.GetPath(), c.after) << c.path << " " << (c.name ? c.name : "NULL");
    }
}

TEST(CDirTest, SetPathEndsWithTheDelimiter)
{
    CDir empty;
    EXPECT_STREQ(empty.GetPath(), "");
    CDir dir("/a/b");
    EXPECT_STREQ(dir.GetPath(), "/a/b/");
    EXPECT_TRUE(dir.SetPath("/c/"));
    EXPECT_STREQ(dir.GetPath(), "/c/");
    // No blanks are trimmed.
    EXPECT_TRUE(dir.SetPath("/d "));
    EXPECT_STREQ(dir.GetPath(), "/d /");

    // 1 + 397 characters plus the added "/" makes 399, which fits; 398 "x" would make 400 and is
    // refused whether or not the "/" is given, and the earlier path is kept.
    std::string fits = "/" + std::string(397, 'x');
    EXPECT_TRUE(dir.SetPath(fits.c_str()));
    EXPECT_EQ(std::string(dir.GetPath()), fits + "/");
    std::string tooLong = "/" + std::string(398, 'x');
    EXPECT_FALSE(dir.SetPath(tooLong.c_str()));
    EXPECT_EQ(std::string(dir.GetPath()), fits + "/");
    EXPECT_FALSE(dir.SetPath((tooLong + "/").c_str()));
    std::string exact = "/" + std::string(397, 'y') + "/";
    EXPECT_TRUE(dir.SetPath(exact.c_str()));
    EXPECT_EQ(std::string(dir.GetPath()), exact);
}

TEST(CDirTest, MakeFilePath)
{
    CDir dir("/lib/suite");
    EXPECT_STREQ(dir.MakeFilePath("data.xml", nullptr), "/lib/suite/data.xml");
    EXPECT_STREQ(dir.MakeFilePath("data", "xml"), "/lib/suite/data.xml");
    EXPECT_STREQ(dir.MakeFilePath("data", ".xml"), "/lib/suite/data.xml");
    // A null extension adds nothing, but an empty one still adds the dot; an extension that begins
    // with "." gets no second dot.
    EXPECT_STREQ(dir.MakeFilePath("Audio", ""), "/lib/suite/Audio.");

    // "/lib/suite/" is 11 characters, so this name makes a path of exactly 499 characters, the
    // most allowed. The added "." and extension make 501, or 500 with one character less, and both
    // are refused.
    std::string name(499 - strlen("/lib/suite/"), 'n');
    EXPECT_EQ(std::string(dir.MakeFilePath(name.c_str(), nullptr)), "/lib/suite/" + name);
    EXPECT_EQ(dir.MakeFilePath((name + "n").c_str(), nullptr), nullptr);
    EXPECT_EQ(dir.MakeFilePath(name.c_str(), "x"), nullptr);
    // The dot that is added counts too.
    EXPECT_EQ(dir.MakeFilePath(name.substr(1).c_str(), "x"), nullptr);
    EXPECT_EQ(std::string(dir.MakeFilePath(name.substr(2).c_str(), "x")),
              "/lib/suite/" + name.substr(2) + ".x");
    EXPECT_EQ(std::string(dir.MakeFilePath(name.substr(2).c_str(), ".x")),
              "/lib/suite/" + name.substr(2) + ".x");
}

class CDirDiskTest : public ::testing::Test
{
  protected:
    TempFolder m_folder;
};

TEST_F(CDirDiskTest, OpenFolder)
{
    fs::create_directories(m_folder.Path() + "/sub");
    ASSERT_TRUE(WriteFile(m_folder.Path() + "/file", "x"));
    CDir dir(m_folder.Path().c_str());
    EXPECT_FALSE(dir.OpenFolder("missing"));
    EXPECT_EQ(dir.GetPath(), m_folder.Dir());
    // A plain file cannot be opened as a folder, and failing leaves the path as it was.
    EXPECT_FALSE(dir.OpenFolder("file"));
    EXPECT_EQ(dir.GetPath(), m_folder.Dir());
    EXPECT_TRUE(dir.OpenFolder("sub"));
    EXPECT_EQ(dir.GetPath(), m_folder.Dir() + "sub/");
    EXPECT_TRUE(dir.CloseFolder("sub"));
    EXPECT_EQ(dir.GetPath(), m_folder.Dir());
}

TEST_F(CDirDiskTest, CreateFolderMakesOneLevel)
{
    CDir dir(m_folder.Path().c_str());
    EXPECT_TRUE(dir.CreateFolder("new"));
    EXPECT_EQ(dir.GetPath(), m_folder.Dir() + "new/");
    EXPECT_TRUE(fs::is_directory(m_folder.Path() + "/new"));
    // An existing folder is entered, nothing is made.
    dir.CloseFolder();
    EXPECT_TRUE(dir.CreateFolder("new"));
    EXPECT_EQ(Listing(m_folder.Path()), std::vector<std::string>{"new"});

    CDir deep((m_folder.Dir() + "missing").c_str());
    // Only one level is made: a missing parent makes the call fail without creating anything, and
    // so does a file that already has the name.
    EXPECT_FALSE(deep.CreateFolder("child"));
    EXPECT_EQ(deep.GetPath(), m_folder.Dir() + "missing/");
    EXPECT_FALSE(Exists(m_folder.Path() + "/missing"));

    ASSERT_TRUE(WriteFile(m_folder.Path() + "/plain", "x"));
    CDir beside(m_folder.Path().c_str());
    EXPECT_FALSE(beside.CreateFolder("plain"));
    EXPECT_EQ(beside.GetPath(), m_folder.Dir());
}

TEST_F(CDirDiskTest, RefusedNames)
{
    fs::create_directories(m_folder.Path() + "/inner");
    // Every refused name fails in all four calls, leaves the path unchanged and creates nothing on
    // disk.
    const char* refused[] = {"",     ".",     "..",   "a/b",    "/",     "../x",
                             "/etc", "x\x01", "\x1f", "line\n", "tab\t", "\x7f\x01"};
    for (const char* name : refused)
    {
        CDir dir((m_folder.Dir() + "inner").c_str());
        std::string before = dir.GetPath();
        EXPECT_FALSE(dir.OpenFolder(name)) << name;
        EXPECT_FALSE(dir.CreateFolder(name)) << name;
        EXPECT_FALSE(dir.OpenAlias(name)) << name;
        EXPECT_FALSE(dir.CloseFolder(name)) << name;
        EXPECT_EQ(dir.GetPath(), before) << name;
    }
    EXPECT_EQ(Listing(m_folder.Path()), std::vector<std::string>{"inner"});
    EXPECT_TRUE(Listing(m_folder.Path() + "/inner").empty());

    // Bytes above 0x7f, dots that are not "." or "..", blanks and backslashes are all accepted,
    // and so is a lone 0x7f; "\x7f\x01" above is refused only because of its 0x01.
    const char* accepted[] = {"Caf\xc3\xa9", "...",  ".hidden", "a b",
                              "back\\slash", "\x7f", "name."};
    for (const char* name : accepted)
    {
        CDir dir((m_folder.Dir() + "inner").c_str());
        EXPECT_TRUE(dir.CreateFolder(name)) << name;
        EXPECT_EQ(dir.GetPath(), m_folder.Dir() + "inner/" + name + "/");
        EXPECT_TRUE(dir.CloseFolder(name)) << name;
        EXPECT_TRUE(dir.OpenFolder(name)) << name;
    }
}

TEST_F(CDirDiskTest, NameThatWouldNotFitIsRefused)
{
    // Folders deep enough to reach the 399 characters of the cursor's path.
    std::string base = m_folder.Path();
    std::string level(200, 'L');
    ASSERT_TRUE(fs::create_directories(base + "/" + level));
    CDir dir(base.c_str());
    ASSERT_TRUE(dir.OpenFolder(level.c_str()));
    std::string before = dir.GetPath();
    // The check keeps at least 8 characters free; fits is sized so that before + fits + "/" comes
    // to exactly 399 characters.
    ASSERT_LT(before.size(), 390u);
    std::string fits(399 - before.size() - 1, 'f');
    std::string tooLong = fits + "g";

    EXPECT_FALSE(dir.CreateFolder(tooLong.c_str()));
    EXPECT_FALSE(dir.OpenFolder(tooLong.c_str()));
    EXPECT_EQ(dir.GetPath(), before);
    EXPECT_TRUE(Listing(base + "/" + level).empty());

    ASSERT_TRUE(dir.CreateFolder(fits.c_str()));
    EXPECT_EQ(std::string(dir.GetPath()), before + fits + "/");
    EXPECT_EQ(strlen(dir.GetPath()), 399u);
    // Nothing more fits below it.
    EXPECT_FALSE(dir.CreateFolder("x"));
    EXPECT_EQ(strlen(dir.GetPath()), 399u);
}

TEST_F(CDirDiskTest, LinkIsFollowedToItsTarget)
{
    std::string elsewhere = m_folder.Path() + "/elsewhere/real";
    fs::create_directories(elsewhere);
    fs::create_directories(m_folder.Path() + "/here");
    fs::create_directory_symlink(elsewhere, m_folder.Path() + "/here/absolute");
    fs::create_directory_symlink("../elsewhere/real", m_folder.Path() + "/here/relative");
    fs::create_directory_symlink(m_folder.Path() + "/here/absolute",
                                 m_folder.Path() + "/here/chain");
    // The expected path is the target with every link resolved, so an absolute link, a relative
    // link (resolved from its own folder) and a link to a link all lead to the same place.
    std::string target = RealPath(elsewhere) + "/";

    for (const char* name : {"absolute", "relative", "chain"})
    {
        CDir open((m_folder.Dir() + "here").c_str());
        EXPECT_TRUE(open.OpenFolder(name)) << name;
        EXPECT_EQ(open.GetPath(), target) << name;

        CDir alias((m_folder.Dir() + "here").c_str());
        EXPECT_TRUE(alias.OpenAlias(name)) << name;
        EXPECT_EQ(alias.GetPath(), target) << name;
    }

    // Creating does not follow: the cursor goes through the link's own name.
    CDir create((m_folder.Dir() + "here").c_str());
    EXPECT_TRUE(create.CreateFolder("absolute"));
    EXPECT_EQ(create.GetPath(), m_folder.Dir() + "here/absolute/");
}

TEST_F(CDirDiskTest, OpenAliasAcceptsOnlyALinkToAFolder)
{
    fs::create_directories(m_folder.Path() + "/plain");
    ASSERT_TRUE(WriteFile(m_folder.Path() + "/file", "x"));
    fs::create_symlink(m_folder.Path() + "/file", m_folder.Path() + "/tofile");
    fs::create_symlink(m_folder.Path() + "/nowhere", m_folder.Path() + "/dangling");
    // OpenAlias accepts only a link that leads to a folder: a real folder, a link to a file, a
    // dangling link and a missing name are all refused without moving the cursor.
    for (const char* name : {"plain", "file", "tofile", "dangling", "missing"})
    {
        CDir dir(m_folder.Path().c_str());
        EXPECT_FALSE(dir.OpenAlias(name)) << name;
        EXPECT_EQ(dir.GetPath(), m_folder.Dir()) << name;
    }
    for (const char* name : {"tofile", "dangling"})
    {
        CDir dir(m_folder.Path().c_str());
        EXPECT_FALSE(dir.OpenFolder(name)) << name;
        EXPECT_EQ(dir.GetPath(), m_folder.Dir()) << name;
    }
}

} // namespace

/*
 * Tests QorDir, which keeps one folder path ending in a delimiter. The tests cover setting and
 * normalising the path, stepping into, creating and leaving folders, building file paths,
 * splitting the path into levels, and finding the local, support and desktop folders from the
 * environment. A failed step must leave the path unchanged, and paths or names longer than the
 * fixed limits are refused. The fixture gives each test a temp folder holding one subfolder, sub,
 * and a QorDir set to that folder.
 */
#include "EnvSetting.h"
#include "QorDir.h"
#include "TempFolder.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace
{

class QorDirTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        ASSERT_FALSE(m_temp.Path().empty());
        ASSERT_EQ(mkdir((m_temp / "sub").c_str(), 0777), 0);
        // SetPath adds the trailing delimiter, so m_base is the temp path plus '/'.
        m_dir.SetPath(m_temp.Path().c_str());
        m_base = m_temp.Path() + "/";
        ASSERT_EQ(m_base, m_dir.GetPath());
    }

    TempFolder m_temp;
    QorDir m_dir;
    std::string m_base;
};

TEST_F(QorDirTest, OpenFolderStepsIntoAnExistingFolder)
{
    // Trailing blanks of the name are dropped.
    for (const char* name : {"sub", "sub  "})
    {
        SCOPED_TRACE(name);
        QorDir dir;
        dir.SetPath(m_base.c_str());
        EXPECT_TRUE(dir.OpenFolder(name));
        EXPECT_EQ(m_base + "sub/", dir.GetPath());
    }
}

TEST_F(QorDirTest, OpenFolderOfAMissingFolderLeavesThePath)
{
    // A missing folder, at either level, fails without moving the path.
    for (const char* name : {"missing", "sub/missing", "missing/deeper"})
    {
        EXPECT_FALSE(m_dir.OpenFolder(name)) << name;
        EXPECT_EQ(m_base, m_dir.GetPath()) << name;
    }
}

TEST_F(QorDirTest, CreateFolderOfAnExistingFolderCreatesNothing)
{
    // The listing counts show nothing new was made: the temp folder still holds only sub, and sub
    // stays empty.
    EXPECT_TRUE(m_dir.CreateFolder("sub"));
    EXPECT_EQ(m_base + "sub/", m_dir.GetPath());
    EXPECT_EQ(1u, Listing(m_temp.Path()).size());
    EXPECT_EQ(0u, Listing(m_temp / "sub").size());
}

TEST_F(QorDirTest, CreateFolderMakesTheMissingLastLevel)
{
    EXPECT_TRUE(m_dir.CreateFolder("Tessary"));
    EXPECT_EQ(m_base + "Tessary/", m_dir.GetPath());
    EXPECT_TRUE(IsFolder(m_temp / "Tessary"));
}

TEST_F(QorDirTest, CreateFolderWithAMissingParentFailsAndLeavesThePath)
{
    // Only the last level may be made; a missing parent fails and is not created either.
    EXPECT_FALSE(m_dir.CreateFolder("nowhere/child"));
    EXPECT_EQ(m_base, m_dir.GetPath());
    EXPECT_FALSE(IsFolder(m_temp / "nowhere"));
}

TEST_F(QorDirTest, CreateFolderOverAFileFails)
{
    ASSERT_TRUE(WriteFile(m_temp / "plain", "x"));
    // A plain file of the same name does not count as a folder and is not replaced.
    EXPECT_FALSE(m_dir.CreateFolder("plain"));
    EXPECT_EQ(m_base, m_dir.GetPath());
}

TEST(QorDir, CloseFolderStepsUpOneLevel)
{
    struct Case
    {
        const char* path;
        const char* after;
    } cases[] = {
        {"/a/b/c/", "/a/b/"},
        {"/a/", "/a/"}, // a single level stays
        {"/", "/"},
        {"", ""},
    };
    // CloseFolder drops the last level, so /a/b/c/ becomes /a/b/, while the root and the empty
    // path stay as they are.
    for (const Case& c : cases)
    {
        QorDir dir;
        dir.SetPath(c.path);
        dir.CloseFolder(nullptr);
        EXPECT_STREQ(c.after, dir.GetPath()) << c.path;
    }
}

TEST(QorDir, SetPathNormalises)
{
    struct Case
    {
        const char* path;
        const char* after;
    } cases[] = {
        {"/x/y", "/x/y/"},
        {"/x/y/", "/x/y/"},
        {"/x/y   ", "/x/y/"},
        {"", ""},
    };
    // Trailing blanks are dropped and one delimiter is added when missing; an empty path stays
    // empty rather than becoming the root.
    for (const Case& c : cases)
    {
        QorDir dir;
        dir.SetPath(c.path);
        EXPECT_STREQ(c.after, dir.GetPath()) << c.path;
    }
}

TEST(QorDir, MakeFilePathAddsExactlyOneDot)
{
    struct Case
    {
        const char* name;
        const char* ext;
        const char* path;
    } cases[] = {
        {"installer.log", nullptr, "/p/installer.log"},
        {"install", "xml", "/p/install.xml"},
        {"install", ".xml", "/p/install.xml"},
    };
    QorDir dir;
    dir.SetPath("/p");
    // The dot before ext is added only when ext lacks one, and a null ext appends nothing to the
    // name.
    for (const Case& c : cases)
    {
        const char* path = dir.MakeFilePath(c.name, c.ext);
        ASSERT_NE(path, nullptr);
        EXPECT_STREQ(c.path, path);
    }
}

TEST(QorDir, PathsThatDoNotFitAreRefused)
{
    std::string fits = "/" + std::string(297, 'a'); // 298 characters, 299 with the delimiter
    std::string tooLong = "/" + std::string(298, 'a');

    // A 298-character path plus its delimiter is the longest that fits; one character more is
    // refused, and the path stays /keep/.
    QorDir dir;
    dir.SetPath("/keep");
    dir.SetPath(tooLong.c_str());
    EXPECT_STREQ("/keep/", dir.GetPath());

    dir.SetPath(fits.c_str());
    EXPECT_EQ(fits + "/", dir.GetPath());
    // At the limit, stepping into even a one-character folder would overflow, so both calls fail
    // and the path is kept.
    EXPECT_FALSE(dir.OpenFolder("b"));
    EXPECT_FALSE(dir.CreateFolder("b"));
    EXPECT_EQ(fits + "/", dir.GetPath());

    // m_temp holds 399 characters.
    std::string name(399 - 299, 'n');
    // File paths have a longer limit: 299 characters of folder and a 100-character name make 399
    // and fit, while one more name character, or the two characters of ".x", gives null.
    const char* path = dir.MakeFilePath(name.c_str(), nullptr);
    ASSERT_NE(path, nullptr);
    EXPECT_EQ(fits + "/" + name, path);
    EXPECT_EQ(nullptr, dir.MakeFilePath((name + "n").c_str(), nullptr));
    EXPECT_EQ(nullptr, dir.MakeFilePath(name.c_str(), "x"));
}

TEST(QorDir, SubPathsSplitAtTheDelimiters)
{
    // The leading delimiter gives an empty first level, so /Users/me/ splits into "", Users and
    // me; indices outside 0 to count - 1 give null.
    QorDir dir;
    dir.SetPath("/Users/me/");
    ASSERT_EQ(3, dir.SubPathCount());
    EXPECT_STREQ("", dir.SubPath(0));
    EXPECT_STREQ("Users", dir.SubPath(1));
    EXPECT_STREQ("me", dir.SubPath(2));
    EXPECT_EQ(nullptr, dir.SubPath(3));
    EXPECT_EQ(nullptr, dir.SubPath(-1));
}

// Reaches the fields behind m_delimPos, which an unchecked count would overwrite.
class DirProbe : public QorDir
{
  public:
    bool Posix() const { return m_bPosix; }
    char Delim() const { return m_delim; }
};

TEST(QorDir, SubPathCountKeepsTwentyPositions)
{
    std::string deep;
    for (int i = 0; i < 30; i++)
        deep += "/d" + std::to_string(i);
    // A 30-level path keeps only 20 positions; level 19 is d18 because level 0 is the empty name
    // before the first delimiter, and the fields after the positions keep their values.
    DirProbe dir;
    dir.SetPath(deep.c_str());
    EXPECT_EQ(20, dir.SubPathCount());
    EXPECT_STREQ("d18", dir.SubPath(19));
    EXPECT_EQ(nullptr, dir.SubPath(20));
    EXPECT_TRUE(dir.Posix());
    EXPECT_EQ('/', dir.Delim());
}

TEST_F(QorDirTest, FreeSpaceOfAnExistingFolder)
{
    EXPECT_GT(m_dir.FreeSpace(), 0);
    // A path that does not exist reports 0 free space.
    m_dir.SetPath("/no/such/folder");
    EXPECT_EQ(0, m_dir.FreeSpace());
}

TEST(QorDir, LocalFolderHoldsTheProgram)
{
    QorDir dir;
    // program_invocation_short_name is glibc's name of the running binary, so the local folder
    // must be the one holding the test executable.
    ASSERT_TRUE(dir.SetPath(kPathLocal));
    const char* self = dir.MakeFilePath(program_invocation_short_name, nullptr);
    ASSERT_NE(self, nullptr);
    struct stat st;
    EXPECT_EQ(0, stat(self, &st));
    EXPECT_TRUE(S_ISREG(st.st_mode));
}

TEST_F(QorDirTest, SupportFolderFollowsXdgDataHome)
{
    const EnvSetting home("HOME", (m_temp / "home").c_str());
    const EnvSetting data("XDG_DATA_HOME", nullptr);
    ASSERT_EQ(mkdir((m_temp / "home").c_str(), 0777), 0);
    struct Case
    {
        const char* xdg; // nullptr: unset
        std::string expected;
    } cases[] = {
        {"data", m_base + "data/"},                        // made absolute below
        {"relative/share", m_base + "home/.local/share/"}, // not absolute: ignored
        {nullptr, m_base + "home/.local/share/"},
    };
    for (const Case& c : cases)
    {
        // The "data" case is set to the absolute path m_temp/data, so it is accepted, while the
        // relative value is ignored in favour of home/.local/share.
        if (!c.xdg)
            unsetenv("XDG_DATA_HOME");
        else if (std::string(c.xdg) == "data")
            setenv("XDG_DATA_HOME", (m_temp / "data").c_str(), 1);
        else
            setenv("XDG_DATA_HOME", c.xdg, 1);
        QorDir dir;
        ASSERT_TRUE(dir.SetPath(kPathSupport)) << c.expected;
        EXPECT_EQ(c.expected, dir.GetPath());
        // A fresh account has no such folder yet: it is made, so the publisher's folder can be.
        EXPECT_TRUE(IsFolder(dir.GetPath()));
        // Creating a folder inside the support folder must then succeed.
        EXPECT_TRUE(dir.CreateFolder("Tessary"));
        EXPECT_TRUE(IsFolder(c.expected + "Tessary"));
    }
}

TEST_F(QorDirTest, SupportFolderNeedsAHome)
{
    // With neither HOME nor XDG_DATA_HOME set, kPathSupport fails and the previous path stays.
    const EnvSetting data("XDG_DATA_HOME", nullptr);
    const EnvSetting home("HOME", nullptr);
    QorDir dir;
    dir.SetPath("/keep");
    EXPECT_FALSE(dir.SetPath(kPathSupport));
    EXPECT_STREQ("/keep/", dir.GetPath());
}

TEST_F(QorDirTest, DesktopFolderFollowsUserDirs)
{
    const std::string home = m_temp / "home";
    const EnvSetting homeSetting("HOME", home.c_str());
    const EnvSetting config("XDG_CONFIG_HOME", (m_temp / "config").c_str());
    ASSERT_EQ(mkdir((m_temp / "config").c_str(), 0777), 0);
    std::string dirs = m_temp / "config/user-dirs.dirs";
    struct Case
    {
        const char* file; // nullptr: no user-dirs.dirs
        std::string expected;
    } cases[] = {
        {nullptr, home + "/Desktop/"},
        {"# comment\nXDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n", home + "/Schreibtisch/"},
        {"XDG_DOWNLOAD_DIR=\"$HOME/Downloads\"\n  XDG_DESKTOP_DIR = \"/srv/my desk\"\n",
         "/srv/my desk/"},
        {"XDG_DESKTOP_DIR=\"$HOME/Bureau \\\"A\\\"\"\n", home + "/Bureau \"A\"/"},
        {"XDG_DESKTOP_DIR=\"relative\"\n", home + "/Desktop/"},
        {"XDG_DESKTOP_DIR=\"$HOME/unclosed\n", home + "/Desktop/"},
    };
    // XDG_DESKTOP_DIR is read from user-dirs.dirs under XDG_CONFIG_HOME: $HOME is expanded, blanks
    // around = and escaped quotes are accepted, and a relative or unclosed value falls back to
    // home/Desktop.
    for (const Case& c : cases)
    {
        // The file from the previous case is removed, so each case starts without it.
        remove(dirs.c_str());
        if (c.file)
        {
            ASSERT_TRUE(WriteFile(dirs, c.file));
        }
        QorDir dir;
        ASSERT_TRUE(dir.SetPath(kPathDesktop)) << c.expected;
        EXPECT_EQ(c.expected, dir.GetPath());
    }
}

TEST(QorDir, OtherKindsChangeNothing)
{
    QorDir dir;
    dir.SetPath("/keep");
    // An XPATH value outside the named kinds returns true and leaves the path as it was.
    EXPECT_TRUE(dir.SetPath((XPATH)7));
    EXPECT_STREQ("/keep/", dir.GetPath());
}

} // namespace

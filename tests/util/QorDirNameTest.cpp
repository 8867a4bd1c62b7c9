// The folder cursor steps one real level at a time, and never makes the home folder.
#include "EnvSetting.h"
#include "QorDir.h"
#include "TempFolder.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <sys/stat.h>

namespace
{

TEST(QorDir, NamesThatAreNotOneLevelAreRefused)
{
    TempFolder temp;
    ASSERT_EQ(0, mkdir((temp / "sub").c_str(), 0777));
    ASSERT_EQ(0, mkdir((temp / "sub/deeper").c_str(), 0777));
    const std::string base = temp.Path() + "/sub/";
    // Each name is blank, a dot form with or without trailing blanks, or holds a delimiter, and
    // both OpenFolder and CreateFolder must refuse it.
    for (const char* name : {"", " ", "   ", ".", "..", ". ", ".. ", "deeper/", "../sub",
                             "./deeper", "deeper/new", "new/level"})
    {
        for (bool create : {false, true})
        {
            QorDir dir;
            dir.SetPath(base.c_str());
            // A refused name must leave the path exactly as set, trailing delimiter included.
            EXPECT_FALSE(create ? dir.CreateFolder(name) : dir.OpenFolder(name))
                << "\"" << name << "\"" << (create ? " created" : " opened");
            EXPECT_EQ(base, dir.GetPath()) << name;
        }
    }
    // Neither level of the two-level names may have been made.
    EXPECT_FALSE(IsFolder(temp / "sub/deeper/new"));
    EXPECT_FALSE(IsFolder(temp / "sub/new"));
    // One level still works, with trailing blanks dropped as before.
    QorDir dir;
    dir.SetPath(base.c_str());
    EXPECT_TRUE(dir.CreateFolder("made "));
    EXPECT_EQ(base + "made/", dir.GetPath());
}

TEST(QorDir, TheSupportFolderIsNeverMadeInAMissingHome)
{
    TempFolder temp;
    const std::string home = temp / "home";
    const std::string inHome = home + "/data";
    const std::string outside = temp / "elsewhere/data";
    // HOME points at a folder that does not exist yet.
    EnvSetting setHome("HOME", home.c_str());
    struct Case
    {
        const char* xdg; // nullptr: unset
        bool found;
    } cases[] = {{nullptr, false}, {inHome.c_str(), false}, {outside.c_str(), true}};
    for (const Case& c : cases)
    {
        EnvSetting setData("XDG_DATA_HOME", c.xdg);
        QorDir dir;
        dir.SetPath("/keep");
        EXPECT_EQ(c.found, dir.SetPath(kPathSupport)) << (c.xdg ? c.xdg : "unset");
        EXPECT_EQ(c.found ? outside + "/" : "/keep/", dir.GetPath());
        // In no case may the missing home folder be created.
        EXPECT_FALSE(IsFolder(home)) << (c.xdg ? c.xdg : "unset");
    }
    // With the home folder there, the levels under it are made.
    ASSERT_EQ(0, mkdir(home.c_str(), 0700));
    // With XDG_DATA_HOME unset, the support path falls back to .local/share under the home folder,
    // which now exists, and those levels are made.
    EnvSetting setData("XDG_DATA_HOME", nullptr);
    QorDir dir;
    EXPECT_TRUE(dir.SetPath(kPathSupport));
    EXPECT_TRUE(IsFolder(home + "/.local/share"));
}

} // namespace

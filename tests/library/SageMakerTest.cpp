/*
 * Tests how the converter finds and caches its library root and moves its folder cursor. The
 * fixture points XDG_DATA_HOME at a share folder inside a temporary folder, so each test builds or
 * leaves out the instrument's "Spectrasonics/SAGE" folder there. InitFolder is expected to make
 * "SAGE Libraries/" under it, remember that path in m_root and point m_dir_dest at it. FolderExist
 * is expected to make "User Libraries/" and then step into a product folder only when that folder
 * already exists. The tests read the cursor and the cached root through the Maker subclass.
 */
#include "EnvSetting.h"
#include "LibraryTest.h"
#include "SageMaker.h"

#include <climits>

namespace
{

// Opens the cursor and the cached root to the tests.
struct Maker : SageMaker
{
    using SageMaker::m_dir_dest;
    using SageMaker::m_root;
};

// Gives an empty string when the path cannot be resolved; the tests compare against the resolved
// path because the cursor is expected to report a link's target rather than the link.
std::string RealPath(const std::string& path)
{
    char buf[PATH_MAX];
    return realpath(path.c_str(), buf) ? std::string(buf) : std::string();
}

class SageMakerTest : public ::testing::Test
{
  protected:
    void SetUp() override { fs::create_directories(m_support); }

    void MakeInstrument() { fs::create_directories(m_support + "/Spectrasonics/SAGE"); }
    std::string Root() const { return m_support + "/Spectrasonics/SAGE/SAGE Libraries/"; }

    TempFolder m_folder;
    // Members start in declaration order, so m_folder must come first for its path to exist here,
    // and m_support must come before m_supportSetting, which reads it.
    const std::string m_support = m_folder.Path() + "/share";
    const EnvSetting m_supportSetting{"XDG_DATA_HOME", m_support.c_str()};
};

TEST_F(SageMakerTest, FindsAndCreatesTheLibraryRoot)
{
    MakeInstrument();
    Maker maker;
    ASSERT_TRUE(maker.InitFolder());
    EXPECT_EQ(maker.m_dir_dest.GetPath(), Root());
    EXPECT_STREQ(maker.m_root, Root().c_str());
    EXPECT_TRUE(fs::is_directory(Root()));
}

TEST_F(SageMakerTest, ExistingRootIsKept)
{
    MakeInstrument();
    fs::create_directories(Root() + "User Libraries/Old");
    Maker maker;
    ASSERT_TRUE(maker.InitFolder());
    EXPECT_EQ(maker.m_dir_dest.GetPath(), Root());
    EXPECT_EQ(Listing(Root() + "User Libraries"), std::vector<std::string>{"Old"});
}

// A failed lookup makes nothing on disk and is not cached, so once the instrument folder exists
// the same object's next call succeeds.
TEST_F(SageMakerTest, MissingSpectrasonicsFailsAndIsLookedUpAgain)
{
    Maker maker;
    EXPECT_FALSE(maker.InitFolder());
    EXPECT_STREQ(maker.m_root, "");
    EXPECT_TRUE(Listing(m_support).empty());

    MakeInstrument();
    EXPECT_TRUE(maker.InitFolder());
    EXPECT_EQ(maker.m_dir_dest.GetPath(), Root());
}

// A missing SAGE, a file in its place and a link to nothing all fail, and the dangling link is
// left as it is rather than replaced by a new folder.
TEST_F(SageMakerTest, SageMustBeAFolderOrALinkToOne)
{
    fs::create_directories(m_support + "/Spectrasonics");
    Maker missing;
    EXPECT_FALSE(missing.InitFolder());

    ASSERT_TRUE(WriteFile(m_support + "/Spectrasonics/SAGE", "not a folder"));
    Maker file;
    EXPECT_FALSE(file.InitFolder());
    fs::remove(m_support + "/Spectrasonics/SAGE");

    fs::create_symlink(m_folder.Path() + "/nowhere", m_support + "/Spectrasonics/SAGE");
    Maker dangling;
    EXPECT_FALSE(dangling.InitFolder());
    EXPECT_STREQ(dangling.m_root, "");
    EXPECT_EQ(Listing(m_support + "/Spectrasonics"), std::vector<std::string>{"SAGE"});
}

TEST_F(SageMakerTest, SageLinkLeadsToAFolderElsewhere)
{
    std::string elsewhere = m_folder.Path() + "/Volumes/Big/SAGE";
    fs::create_directories(elsewhere);
    fs::create_directories(m_support + "/Spectrasonics");
    fs::create_directory_symlink(elsewhere, m_support + "/Spectrasonics/SAGE");

    Maker maker;
    ASSERT_TRUE(maker.InitFolder());
    std::string root = RealPath(elsewhere) + "/SAGE Libraries/";
    EXPECT_EQ(maker.m_dir_dest.GetPath(), root);
    EXPECT_TRUE(fs::is_directory(root));

    EXPECT_FALSE(maker.FolderExist("Product"));
    EXPECT_EQ(maker.m_dir_dest.GetPath(), root + "User Libraries/");
    EXPECT_TRUE(fs::is_directory(elsewhere + "/SAGE Libraries/User Libraries"));
}

// When a file blocks "SAGE Libraries", the SAGE folder itself is expected to serve as the root.
TEST_F(SageMakerTest, SageItselfIsTheRootWhenSageLibrariesCannotBeMade)
{
    MakeInstrument();
    ASSERT_TRUE(WriteFile(m_support + "/Spectrasonics/SAGE/SAGE Libraries", "in the way"));
    Maker maker;
    ASSERT_TRUE(maker.InitFolder());
    EXPECT_EQ(maker.m_dir_dest.GetPath(), m_support + "/Spectrasonics/SAGE/");
}

// After CreateFolder has moved the cursor three levels down, a second call must bring it back to
// the cached root even though the instrument folder has been renamed away.
TEST_F(SageMakerTest, SecondInitFolderDoesNotTouchTheDisk)
{
    MakeInstrument();
    Maker maker;
    ASSERT_TRUE(maker.InitFolder());
    ASSERT_TRUE(maker.m_dir_dest.CreateFolder("User Libraries"));
    ASSERT_TRUE(maker.m_dir_dest.CreateFolder("Product"));
    ASSERT_TRUE(maker.m_dir_dest.CreateFolder("Suite"));

    // With the instrument gone, only the cached root can answer.
    fs::rename(m_support + "/Spectrasonics", m_support + "/Gone");
    EXPECT_TRUE(maker.InitFolder());
    EXPECT_EQ(maker.m_dir_dest.GetPath(), Root());
    EXPECT_FALSE(Exists(m_support + "/Spectrasonics"));
}

TEST_F(SageMakerTest, FolderExistOnAFreshLibrary)
{
    MakeInstrument();
    Maker maker;
    EXPECT_FALSE(maker.FolderExist("Product"));
    EXPECT_EQ(maker.m_dir_dest.GetPath(), Root() + "User Libraries/");
    EXPECT_TRUE(Listing(Root() + "User Libraries").empty());

    fs::create_directories(Root() + "User Libraries/Product");
    EXPECT_TRUE(maker.FolderExist("Product"));
    EXPECT_EQ(maker.m_dir_dest.GetPath(), Root() + "User Libraries/Product/");
}

// Each of these names would leave the user library or name it again, so each must fail and leave
// the cursor at "User Libraries/".
TEST_F(SageMakerTest, FolderExistRefusesNamesThatLeaveTheUserLibrary)
{
    MakeInstrument();
    Maker maker;
    for (const char* name : {"..", ".", "", "../User Libraries", "a/b"})
    {
        EXPECT_FALSE(maker.FolderExist(name)) << name;
        EXPECT_EQ(maker.m_dir_dest.GetPath(), Root() + "User Libraries/") << name;
    }
}

TEST_F(SageMakerTest, FolderExistWithoutTheInstrumentCreatesNothing)
{
    Maker maker;
    EXPECT_FALSE(maker.FolderExist("Product"));
    EXPECT_TRUE(Listing(m_support).empty());
}

// An unset, empty or relative XDG_DATA_HOME must each fall back to HOME's ".local/share".
TEST_F(SageMakerTest, SupportFolderFallsBackToHome)
{
    std::string home = m_folder.Path() + "/home";
    fs::create_directories(home + "/.local/share/Spectrasonics/SAGE");
    const EnvSetting homeSetting("HOME", home.c_str());
    for (const char* xdg : {static_cast<const char*>(nullptr), "", "relative/share"})
    {
        if (xdg)
            setenv("XDG_DATA_HOME", xdg, 1);
        else
            unsetenv("XDG_DATA_HOME");
        Maker maker;
        EXPECT_TRUE(maker.InitFolder()) << (xdg ? xdg : "unset");
        EXPECT_EQ(maker.m_dir_dest.GetPath(),
                  home + "/.local/share/Spectrasonics/SAGE/SAGE Libraries/");
    }
}

} // namespace

// The script loaded from the program's own folder, with its log in the publisher's folder of
// the per-user support folder (named by XDG_DATA_HOME).
#include "EnvSetting.h"
#include "InstallScript.h"
#include "TempFolder.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <new>
#include <string>

namespace
{
// The support folder pointed at a temporary folder for the life of the fixture; the program's
// folder is the test's own, which holds no script.
class InstallScriptSupportTest : public ::testing::Test
{
  protected:
    TempFolder m_temp;
    const std::string m_tmp = m_temp.Dir();
    const EnvSetting m_support{"XDG_DATA_HOME", m_tmp.c_str()};
    InstallScript m_script;
};

TEST_F(InstallScriptSupportTest, LoadScriptLogsIntoThePublishersFolder)
{
    std::string log = m_tmp + "Tessary/installer.log";
    {
        InstallScript first;
        EXPECT_FALSE(first.LoadScript());
        EXPECT_TRUE(Exists(log));
        EXPECT_EQ(ReadFile(log), "");
    }

    // An existing log is emptied.
    ASSERT_TRUE(WriteFile(log, "old lines\r\n"));
    InstallScript again;
    EXPECT_FALSE(again.LoadScript());
    EXPECT_EQ(ReadFile(log), "");
}

TEST_F(InstallScriptSupportTest, LoadScriptNamesThePublishersFolderItCannotMake)
{
    // A file named like the publisher's folder keeps the folder from being made.
    ASSERT_TRUE(WriteFile(m_tmp + "Tessary", ""));
    EXPECT_FALSE(m_script.LoadScript());
    EXPECT_EQ(m_script.Status(), InstallScript::kLogUnwritable);
    EXPECT_EQ(m_script.UnwritableFolder(), m_tmp);
    EXPECT_EQ(ReadFile(m_tmp + "Tessary"), "");
}

TEST_F(InstallScriptSupportTest, SecondInstallationIsRefusedBeforeItWritesAnything)
{
    EXPECT_FALSE(m_script.LoadScript());
    EXPECT_EQ(m_script.Status(), InstallScript::kScriptMissing);
    const std::string log = m_tmp + "Tessary/installer.log";
    ASSERT_TRUE(WriteFile(log, "first run\r\n"));
    {
        InstallScript second;
        EXPECT_FALSE(second.LoadScript());
        EXPECT_EQ(second.Status(), InstallScript::kScriptBusy);
        EXPECT_EQ(ReadFile(log), "first run\r\n");
    }
    // The lock goes with the installation that held it.
    m_script.~InstallScript();
    new (&m_script) InstallScript;
    InstallScript third;
    EXPECT_FALSE(third.LoadScript());
    EXPECT_EQ(third.Status(), InstallScript::kScriptMissing);
}
} // namespace

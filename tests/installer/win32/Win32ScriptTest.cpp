// Script loading on Windows: item texts with "/" become "\" paths below the item root, the
// parent of the program's folder; the log keeps its CR LF.
#include "ExpectedTexts.h"
#include "QorWide.h"
#include "TempFolder.h"
#include "TestFiles.h"

#include "InstallScript.h"

#include <gtest/gtest.h>

namespace
{

// Items are resolved against the product folder, the parent of "Installer\\", and not against the
// folder that holds install.xml.
TEST(Win32ScriptLoading, ItemsAreBackslashPathsBelowTheProgramsParent)
{
    TempFolder tmp;
    const std::string product = tmp / "Product\\";
    const std::string program = product + "Installer\\";
    ASSERT_TRUE(MakeFolders(program));
    ASSERT_TRUE(MakeFolders(product + "Loops\\Kit 1"));
    ASSERT_TRUE(WriteFile(product + "Loops\\Kit 1\\Beat.rx2", "x"));
    ASSERT_TRUE(WriteFile(program + "install.xml", "<product name='P'><suite name='S'>"
                                                   "<item>Loops/Kit 1/Beat.rx2</item>"
                                                   "<item>Loops/Missing.rx2</item>"
                                                   "</suite></product>"));
    const std::string log = tmp / "installer.log";

    InstallScript script;
    ASSERT_TRUE(script.LoadScriptFrom(program.c_str(), log.c_str()));
    // Closing the log makes sure the log is complete before it is read back below.
    script.CloseLog();

    ASSERT_EQ(script.SuiteList().Count(), 1);
    SageSuite* suite = script.SuiteList().GetData(0);
    ASSERT_EQ(suite->FileCount(), 2);
    EXPECT_EQ(std::string(suite->FilePath(0)), product + "Loops\\Kit 1\\Beat.rx2");
    // A missing item is still listed in the suite with its full path, so loading succeeds; the log
    // notes each item in order and ends with the not-found line.
    EXPECT_EQ(std::string(suite->FilePath(1)), product + "Loops\\Missing.rx2");
    EXPECT_EQ(ReadFile(log), LogProduct("P") + LogSuite("S") +
                                 LogItem(product + "Loops\\Kit 1\\Beat.rx2") +
                                 LogItem(product + "Loops\\Missing.rx2") + kLogFileNotFound);
}

} // namespace

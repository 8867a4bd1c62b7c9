/*
 * Tests InstallScript::LoadScriptFrom on scripts written into a temporary product folder. Each
 * test writes install.xml into the program folder, creates any loop files below Loops/ and loads
 * the script. It then compares what was parsed (product name, suites, their paths and counts,
 * licence, status) and the whole log text with lines built by LogProduct, LogSuite and LogItem.
 * Items are resolved against the product folder, the parent of the program folder. Tests that load
 * several scripts build a fresh InstallScript for each.
 */
#include "InstallScript.h"

#include "QorPath.h"
#include "Translation.h"

#include "ExpectedTexts.h"
#include "TempFolder.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace
{
// The path with the platform's delimiter in place of "/", as the script's items become.
std::string Native(std::string path)
{
    // Where the delimiter already is '/', the path comes back unchanged.
    std::replace(path.begin(), path.end(), '/', kQorPathDelim);
    return path;
}

// A product folder D/ with D/Installer/ (the program folder) and D/Loops/, and a folder of
// its own for the log, all below a fresh temporary folder.
class InstallScriptTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // Making m_program and m_loops makes the product folder too; the logs folder must exist,
        // since a log in a missing folder stops the load before the script is read.
        for (const std::string& dir : {m_program, m_loops, m_tmp + "logs"})
            ASSERT_TRUE(MakeFolders(dir));
    }

    void Script(const std::string& text)
    {
        // Overwrites install.xml, so the case loops can rewrite the script before each load.
        ASSERT_TRUE(WriteFile(m_program + "install.xml", text));
    }
    void Loops(const std::vector<std::string>& names)
    {
        for (const std::string& name : names)
            ASSERT_TRUE(WriteFile(m_loops + name, "loop"));
    }
    bool Load() { return m_script.LoadScriptFrom(m_program.c_str(), m_log.c_str()); }
    // Reads the whole log; each load starts it afresh, as the case loops expect only the lines of
    // their own script.
    std::string Log() { return ReadFile(m_log); }

    // Only the FileCount paths the suite kept, not every item the script listed.
    std::vector<std::string> SuitePaths(int i)
    {
        std::vector<std::string> paths;
        SageSuite* suite = m_script.SuiteList().GetData(i);
        for (int j = 0; j < suite->FileCount(); j++)
            paths.push_back(suite->FilePath(j));
        return paths;
    }

    // m_temp must come first: the string members below are initialised in declaration order, each
    // from m_tmp or a path before it.
    TempFolder m_temp;
    const std::string m_tmp = m_temp.Dir();
    const std::string m_product = Native(m_tmp + "D/");
    const std::string m_program = Native(m_product + "Installer/");
    // Where the items "Loops/..." of the scripts lead.
    const std::string m_loops = Native(m_product + "Loops/");
    const std::string m_log = Native(m_tmp + "logs/installer.log");
    InstallScript m_script;
};

// A script with CRLF line ends, an XML declaration and its licence after the product.
const char kWorkedExample[] = "<?xml version=\"1.0\"?>\r\n"
                              "<product name='Funk Kit'>\r\n"
                              "<suite name='Grooves'>\r\n"
                              "<item>Loops/Funk1.rx2</item>\r\n"
                              "<item>Loops/Funk2.rex</item>\r\n"
                              "</suite>\r\n"
                              "</product>\r\n"
                              "<License>Use these loops in your music.</License>\r\n";

TEST_F(InstallScriptTest, WorkedExample)
{
    Script(kWorkedExample);
    Loops({"Funk1.rx2", "Funk2.rex"});
    ASSERT_TRUE(Load());

    // One log line for the product, one per suite and one per item, in script order.
    EXPECT_EQ(Log(), LogProduct("Funk Kit") + LogSuite("Grooves") + LogItem(m_loops + "Funk1.rx2") +
                         LogItem(m_loops + "Funk2.rex"));
    EXPECT_STREQ(m_script.ProductName(), "Funk Kit");
    EXPECT_STREQ(m_script.License(), "Use these loops in your music.");
    List1<SageSuite>& suites = m_script.SuiteList();
    ASSERT_EQ(suites.Count(), 1);
    EXPECT_STREQ(suites.GetName(0), "Grooves");
    EXPECT_EQ(SuitePaths(0),
              (std::vector<std::string>{m_loops + "Funk1.rx2", m_loops + "Funk2.rex"}));
    // ListedCount counts the items the script named, kept or not.
    EXPECT_EQ(suites.GetData(0)->ListedCount(), 2);
}

TEST_F(InstallScriptTest, MissingFileIsLoggedAndStillListed)
{
    Script("<product name='P'><suite name='S'><item>Loops/Gone.rx2</item>"
           "<item>Loops/Here.rx2</item></suite></product>");
    Loops({"Here.rx2"});
    ASSERT_TRUE(Load());
    // A missing file's item line is followed by kLogFileNotFound, yet its path stays in the suite.
    EXPECT_EQ(Log(), LogProduct("P") + LogSuite("S") + LogItem(m_loops + "Gone.rx2") +
                         kLogFileNotFound + LogItem(m_loops + "Here.rx2"));
    EXPECT_EQ(SuitePaths(0).size(), 2u);
}

TEST_F(InstallScriptTest, Utf8ItemIsFound)
{
    Script("<product name='P'><suite name='Caf\xC3\xA9s'>\n<item>Loops/Caf\xC3\xA9.rx2</item>\n"
           "</suite></product>");
    Loops({"Caf\xC3\xA9.rx2"});
    ASSERT_TRUE(Load());
    EXPECT_EQ(Log(),
              LogProduct("P") + LogSuite("Caf\xC3\xA9s") + LogItem(m_loops + "Caf\xC3\xA9.rx2"));
}

TEST_F(InstallScriptTest, ItemsBeyondTheSixtyFourthAreReported)
{
    std::string items;
    std::string expected = LogProduct("P") + LogSuite("Big");
    std::vector<std::string> names;
    // 66 items: L64 and L65 are logged, each followed by kLogTooManyFiles, and only the first 64
    // are kept.
    for (int i = 0; i < 66; i++)
    {
        std::string name = "L" + std::to_string(i) + ".rx2";
        names.push_back(name);
        items += "<item>Loops/" + name + "</item>\n";
        expected += LogItem(m_loops + name);
        if (i >= 64)
            expected += kLogTooManyFiles;
    }
    // The second suite starts its own count, so its one item is kept.
    Script("<product name='P'><suite name='Big'>" + items +
           "</suite><suite name='Next'>"
           "<item>Loops/L0.rx2</item></suite></product>");
    Loops(names);
    ASSERT_TRUE(Load());
    expected += LogSuite("Next") + LogItem(m_loops + "L0.rx2");
    EXPECT_EQ(Log(), expected);

    SageSuite* big = m_script.SuiteList().GetData(0);
    EXPECT_EQ(big->FileCount(), 64);
    EXPECT_EQ(big->ListedCount(), 66);
    EXPECT_EQ(std::string(big->FilePath(63)), m_loops + "L63.rx2");
    EXPECT_EQ(m_script.SuiteList().GetData(1)->FileCount(), 1);
}

TEST_F(InstallScriptTest, MissingFileBeyondTheSixtyFourth)
{
    std::string items;
    for (int i = 0; i < 65; i++)
        items += "<item>Loops/Gone.rx2</item>";
    Script("<product name='P'><suite name='S'>" + items + "</suite></product>");
    ASSERT_TRUE(Load());
    // For a missing file beyond the limit, not found is logged before too many.
    std::string last = LogItem(m_loops + "Gone.rx2") + kLogFileNotFound + kLogTooManyFiles;
    std::string log = Log();
    ASSERT_GE(log.size(), last.size());
    EXPECT_EQ(log.substr(log.size() - last.size()), last);
}

TEST_F(InstallScriptTest, AnItemPathThatDoesNotFitTakesItsPlaceAmongTheSixtyFour)
{
    // Items: the 600-letter x path, L0 to L63, the y path, 66 in all; the over-long path is not
    // kept but uses one of the 64 places, so L63 (65th) and the y path (66th) are too many and 63
    // paths remain.
    std::string items = "<item>Loops/" + std::string(600, 'x') + "</item>";
    std::vector<std::string> names;
    for (int i = 0; i < 64; i++)
    {
        names.push_back("L" + std::to_string(i) + ".rx2");
        items += "<item>Loops/" + names.back() + "</item>";
    }
    items += "<item>Loops/" + std::string(600, 'y') + "</item>";
    Loops(names);
    Script("<product name='P'><suite name='S'>" + items + "</suite></product>");
    ASSERT_TRUE(Load());
    SageSuite* suite = m_script.SuiteList().GetData(0);
    // The script's first 64 items: the over-long one and L0 to L62.
    EXPECT_EQ(suite->FileCount(), 63);
    EXPECT_EQ(suite->ListedCount(), 66);
    EXPECT_EQ(SuitePaths(0).back(), m_loops + "L62.rx2");
    const std::string log = Log();
    const std::string& tooMany = kLogTooManyFiles;
    // L63 and the last over-long item are beyond the 64.
    EXPECT_EQ(2u,
              [&]
              {
                  size_t n = 0;
                  // Counts the occurrences, searching again one byte past each one found.
                  for (size_t at = log.find(tooMany); at != std::string::npos;
                       at = log.find(tooMany, at + 1))
                      n++;
                  return n;
              }());
    // The y path is the last item, so its too-many line ends the log.
    EXPECT_EQ(log.substr(log.size() - tooMany.size()), tooMany);
}

// The product name holds 63 bytes; a cut at 63 would split the two-byte letter, so the cut falls
// before it.
TEST_F(InstallScriptTest, NamesAreCutAtACharacterBoundary)
{
    // 62 letters and a two-byte letter: 64 bytes, one more than the product name holds.
    const std::string product = std::string(62, 'p') + "\xC3\xA9";
    // 254 letters and a two-byte letter: 256 bytes, one more than the suite name holds, so the
    // same cut drops the whole letter.
    const std::string suite = std::string(254, 's') + "\xC3\xA9";
    Script("<product name='" + product + "'><suite name='" + suite + "'/></product>");
    ASSERT_TRUE(Load());
    EXPECT_EQ(std::string(m_script.ProductName()), std::string(62, 'p'));
    EXPECT_EQ(std::string(m_script.SuiteList().GetName(0)), std::string(254, 's'));
}

TEST_F(InstallScriptTest, ItemPathThatDoesNotFitIsNotCut)
{
    std::string longName(600, 'x');
    Script("<product name='P'><suite name='S'><item>Loops/" + longName +
           "</item>"
           "<item>Loops/A.rx2</item></suite></product>");
    Loops({"A.rx2"});
    ASSERT_TRUE(Load());
    // The over-long item is logged cut to 511 bytes below the product folder and reported as not
    // found, but its path is not kept; ListedCount still counts it.
    std::string cut = Native("Loops/" + longName).substr(0, 511);
    EXPECT_EQ(Log(), LogProduct("P") + LogSuite("S") + LogItem(m_product + cut) + kLogFileNotFound +
                         LogItem(m_loops + "A.rx2"));
    SageSuite* suite = m_script.SuiteList().GetData(0);
    EXPECT_EQ(SuitePaths(0), std::vector<std::string>{m_loops + "A.rx2"});
    EXPECT_EQ(suite->ListedCount(), 2);
}

TEST_F(InstallScriptTest, BuiltInLicence)
{
    Script("<product name='A'></product>");
    ASSERT_TRUE(Load());
    std::string licence = m_script.License();
    // The built-in licence is 978 printable ASCII characters on one line, ending in a full stop;
    // the other tests recognise it by its length.
    EXPECT_EQ(licence.size(), 978u);
    for (char c : licence)
        EXPECT_TRUE(c >= 0x20 && c < 0x7f) << int(c);
    EXPECT_EQ(licence.find("\n"), std::string::npos);
    EXPECT_EQ(licence.back(), '.');
}

struct ScriptCase
{
    const char* what;
    const char* script;
    const char* product;
    std::vector<std::string> suites;
    const char* licence; // NULL: the built-in one
    const char* log;
};

TEST_F(InstallScriptTest, ScriptShapes)
{
    // Per case: a licence inside the product is passed over; of two products the last name counts
    // while suites gather from both; line breaks in a licence are dropped, not replaced, and &amp;
    // is decoded; suites of one name merge but each is logged; bytes that are not UTF-8 are read
    // as Windows-1252 and stored as UTF-8; a 70-digit name keeps 63.
    const ScriptCase cases[] = {
        {"licence replaces the built-in text",
         "<product name='A'></product><License>Some terms</License>",
         "A",
         {},
         "Some terms",
         "Product: [A]\r\n"},
        {"licence inside the product is passed over",
         "<product name='A'><License>Inner</License><suite name='S'></suite></product>",
         "A",
         {"S"},
         nullptr,
         "Product: [A]\r\n  Suite: [S]\r\n"},
        {"two products",
         "<product name='A'><suite name='S1'/></product><product name='B'><suite name='S2'>"
         "</suite></product>",
         "B",
         {"S1", "S2"},
         nullptr,
         "Product: [A]\r\n  Suite: [S1]\r\nProduct: [B]\r\n  Suite: [S2]\r\n"},
        {"other children passed over",
         "<product name='A'><info><suite name='X'/></info><suite name='S'><note>n</note>"
         "</suite></product><other/>",
         "A",
         {"S"},
         nullptr,
         "Product: [A]\r\n  Suite: [S]\r\n"},
        {"licence text with line breaks",
         "<product name='A'/><License>\r\nOne\r\nTwo &amp; three\r\n</License>",
         "A",
         {},
         "OneTwo & three",
         "Product: [A]\r\n"},
        {"suites of one name are one suite, logged as read",
         "<product name='A'><suite name='S'/><suite name='T'/><suite name=\"S\"/></product>",
         "A",
         {"S", "T"},
         nullptr,
         "Product: [A]\r\n  Suite: [S]\r\n  Suite: [T]\r\n  Suite: [S]\r\n"},
        {"names that are not UTF-8 are read as Windows-1252",
         "<product name='Caf\xE9'><suite name='\x93Q\x94'/></product>",
         "Caf\xC3\xA9",
         {"\xE2\x80\x9CQ\xE2\x80\x9D"},
         nullptr,
         "Product: [Caf\xC3\xA9]\r\n  Suite: [\xE2\x80\x9CQ\xE2\x80\x9D]\r\n"},
        {"over-long names are cut",
         "<product name='0123456789012345678901234567890123456789012345678901234567890123456789'>"
         "</product>",
         "012345678901234567890123456789012345678901234567890123456789012",
         {},
         nullptr,
         "Product: [012345678901234567890123456789012345678901234567890123456789012]\r\n"},
    };
    for (const ScriptCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        Script(c.script);
        // A fresh InstallScript per case, so nothing from the case before carries over.
        InstallScript script;
        ASSERT_TRUE(script.LoadScriptFrom(m_program.c_str(), m_log.c_str()));
        EXPECT_STREQ(script.ProductName(), c.product);
        std::vector<std::string> suites;
        for (int i = 0; i < script.SuiteList().Count(); i++)
            suites.push_back(script.SuiteList().GetName(i));
        EXPECT_EQ(suites, c.suites);
        if (c.licence)
            EXPECT_STREQ(script.License(), c.licence);
        else
            EXPECT_EQ(strlen(script.License()), 978u);
        EXPECT_EQ(Log(), c.log);
    }
}

struct LicenceCase
{
    const char* what;
    const char* languages; // as --lang or LANGUAGE gives them
    const char* licences;  // the script's licences, after its product
    const char* shown;
    const char* log; // after the product line
};

TEST_F(InstallScriptTest, TheLicenceOfTheUsersLanguageIsShownAndLogged)
{
    const char* const three = "<License>English</License><License lang='de'>Deutsch</License>"
                              "<License lang='pt-BR'>Brasil</License>";
    // Order of choice, case by case: the exact tag, with _ and - alike; the primary language;
    // another region of it; a later language of the list; the unmarked licence; the first. The log
    // names the chosen tag or unmarked, logs nothing when the script has one unmarked licence, and
    // licences stop at the first other element.
    const LicenceCase cases[] = {
        {"exact tag", "de", three, "Deutsch", "License: [de]\r\n"},
        {"exact tag with region, other spelling", "pt_BR", three, "Brasil", "License: [pt-BR]\r\n"},
        {"primary language", "de_AT", three, "Deutsch", "License: [de]\r\n"},
        {"another region of the language", "pt_PT", three, "Brasil", "License: [pt-BR]\r\n"},
        {"second language wanted", "ja:de", three, "Deutsch", "License: [de]\r\n"},
        {"no match: the unmarked one", "ja", three, "English", "License: [unmarked]\r\n"},
        {"no match, none unmarked: the first", "ja",
         "<License lang='fr'>Fran\xC3\xA7" "ais</License><License lang='de'>Deutsch</License>",
         "Fran\xC3\xA7" "ais", "License: [fr]\r\n"},
        {"one marked licence is logged", "ja", "<License lang='ko'>Korean</License>", "Korean",
         "License: [ko]\r\n"},
        {"one unmarked licence logs nothing", "de", "<License>Only</License>", "Only", ""},
        {"the licences end at the first other element", "de",
         "<License>English</License><other/><License lang='de'>Deutsch</License>", "English", ""},
    };
    for (const LicenceCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Translation::Choose sets the language for the whole program, hence the reset to en after
        // the loop.
        Translation::Choose(c.languages, m_program);
        Script(std::string("<product name='A'></product>") + c.licences);
        InstallScript script;
        ASSERT_TRUE(script.LoadScriptFrom(m_program.c_str(), m_log.c_str()));
        EXPECT_STREQ(script.License(), c.shown);
        EXPECT_EQ(Log(), std::string("Product: [A]\r\n") + c.log);
    }
    Translation::Choose("en", m_program);
}

TEST_F(InstallScriptTest, AScriptWithOneLicenceReadsAsBeforeWhateverFollowsIt)
{
    Translation::Choose("de", m_program);
    // With a single licence, the unclosed tag after it does not make the script damaged, and no
    // License line is logged.
    Script("<product name='A'></product><License>Terms</License>\n<unclosed");
    ASSERT_TRUE(Load());
    EXPECT_STREQ(m_script.License(), "Terms");
    EXPECT_EQ(Log(), "Product: [A]\r\n");
    Translation::Choose("en", m_program);
}

struct DamagedCase
{
    const char* what;
    std::string script;
    const char* log; // the lines read before the damage
    // The line where the damage is found, counting from 1.
    int line;
};

TEST_F(InstallScriptTest, DamagedScriptsAreErrorsWithTheirLine)
{
    const DamagedCase cases[] = {
        {"empty", "", "", 1},
        {"no product", "<?xml version=\"1.0\"?>\n", "", 2},
        {"names compared with their case", "<Product name='A'/><license>x</license>", "", 1},
        {"licence before the product", "<License>Terms</License>\n<product name='A'/>", "", 1},
        {"end of file inside a tag", "<product name='A'>\n<suite name='S'>\n<item>Loops/a.rx2",
         "Product: [A]\r\n  Suite: [S]\r\n", 3},
        {"end of file inside the product", "<product name='A'>\n<suite name='S'/>\n",
         "Product: [A]\r\n  Suite: [S]\r\n", 3},
        {"a tag too long", "<product name='A'>\n<suite name='" + std::string(5000, 's') + "'/>",
         "Product: [A]\r\n", 2},
        {"nested too deep",
         "<product name='A'>" + std::string(70, '\n') +
             []
             {
                 std::string s;
                 for (int i = 0; i < 70; i++)
                     s += "<x>";
                 return s;
             }(),
         "Product: [A]\r\n", 71},
        {"a NUL byte", std::string("<product name='A'>\n<suite name='S\0'/></product>", 44),
         "Product: [A]\r\n", 2},
    };
    for (const DamagedCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        Script(c.script);
        InstallScript script;
        EXPECT_FALSE(script.LoadScriptFrom(m_program.c_str(), m_log.c_str()));
        EXPECT_EQ(script.Status(), InstallScript::kScriptDamaged);
        EXPECT_EQ(script.DamagedLine(), c.line);
        // The lines read before the damage stay in the log, followed by the error line with the
        // number DamagedLine reports.
        EXPECT_EQ(Log(), std::string(c.log) + "*** Error: Cannot read install.xml (line " +
                             std::to_string(c.line) + ") ***\r\n");
    }
}

TEST_F(InstallScriptTest, SuitesOfOneNameShareTheLimitOfSixtyFour)
{
    std::string first, second;
    std::vector<std::string> names;
    for (int i = 0; i < 40; i++)
    {
        names.push_back("A" + std::to_string(i) + ".rx2");
        names.push_back("B" + std::to_string(i) + ".rx2");
        first += "<item>Loops/A" + std::to_string(i) + ".rx2</item>";
        second += "<item>Loops/B" + std::to_string(i) + ".rx2</item>";
    }
    Loops(names);
    // Two suites named S with T between: 40 A items and 40 B items share one limit, so A0 to A39
    // and B0 to B23 are kept, 64 of 80.
    Script("<product name='P'><suite name='S'>" + first + "</suite><suite name='T'/>" +
           "<suite name='S'>" + second + "</suite></product>");
    ASSERT_TRUE(Load());
    ASSERT_EQ(m_script.SuiteList().Count(), 2);
    SageSuite* merged = m_script.SuiteList().GetData(0);
    EXPECT_EQ(merged->FileCount(), 64);
    EXPECT_EQ(merged->ListedCount(), 80);
    EXPECT_EQ(SuitePaths(0)[39], m_loops + "A39.rx2");
    EXPECT_EQ(SuitePaths(0)[40], m_loops + "B0.rx2");
    EXPECT_EQ(SuitePaths(0)[63], m_loops + "B23.rx2");
}

TEST_F(InstallScriptTest, MissingScript)
{
    EXPECT_FALSE(Load());
    EXPECT_EQ(m_script.Status(), InstallScript::kScriptMissing);
    // A missing script still leaves an empty log file, and the built-in licence stays.
    EXPECT_TRUE(Exists(m_log));
    EXPECT_EQ(Log(), "");
    EXPECT_EQ(strlen(m_script.License()), 978u);
    // An empty program folder fails too, with no log.
    EXPECT_FALSE(m_script.LoadScriptFrom("", nullptr));
}

TEST_F(InstallScriptTest, ProgramFolderWithoutSeparator)
{
    Script(kWorkedExample);
    Loops({"Funk1.rx2", "Funk2.rex"});
    // The program folder without its final delimiter resolves items the same way.
    std::string folder = m_program.substr(0, m_program.size() - 1);
    ASSERT_TRUE(m_script.LoadScriptFrom(folder.c_str(), m_log.c_str()));
    EXPECT_EQ(SuitePaths(0)[0], m_loops + "Funk1.rx2");
}

TEST_F(InstallScriptTest, LogThatCannotBeCreatedStopsBeforeTheScript)
{
    Script(kWorkedExample);
    std::string log = Native(m_tmp + "no-such-folder/installer.log");
    EXPECT_FALSE(m_script.LoadScriptFrom(m_program.c_str(), log.c_str()));
    EXPECT_EQ(m_script.Status(), InstallScript::kLogUnwritable);
    // The load stops before the script: UnwritableFolder gives the log's folder with a final
    // delimiter, no suites are read and the log is not created.
    EXPECT_EQ(m_script.UnwritableFolder(), Native(m_tmp + "no-such-folder/"));
    EXPECT_FALSE(Exists(log));
    EXPECT_EQ(m_script.SuiteList().Count(), 0);
    // Log may still be called after such a failure.
    m_script.Log("%s %d\r\n", "nothing", 1);
}

TEST_F(InstallScriptTest, WithoutLog)
{
    Script(kWorkedExample);
    // A null log path reads the script without creating a log file.
    ASSERT_TRUE(m_script.LoadScriptFrom(m_program.c_str(), nullptr));
    EXPECT_STREQ(m_script.License(), "Use these loops in your music.");
    EXPECT_FALSE(Exists(m_log));
}

TEST_F(InstallScriptTest, LogLinesAreWrittenAtOnceUntilClosed)
{
    Script(kWorkedExample);
    ASSERT_TRUE(Load());
    std::string before = Log();
    m_script.Log("*** ConvertAllSuites(%d) ***\r\n", 1);
    // Each line is in the file as soon as Log returns, before the log is closed.
    EXPECT_EQ(Log(), before + LogConvertAllSuites(1));
    m_script.CloseLog();
    // After CloseLog, further lines are dropped.
    m_script.Log("after close\r\n");
    EXPECT_EQ(Log(), before + LogConvertAllSuites(1));
}
} // namespace

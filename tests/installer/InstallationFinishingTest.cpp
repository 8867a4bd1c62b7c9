// The run's end against the disk: the hook that lets the window say "Finishing…" comes once, when
// the last suite (or the suite a stop ends) is closed, while its files still wait under their
// temporary names; every earlier suite is in place by then.
#include "Installation.h"
#include "QorPath.h"
#include "TempFolder.h"
#include "TestFiles.h"
#include "library/ConvertTest.h"
#include "tools/ToolLoop.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
std::string LoopBytes(uint32_t seed)
{
    return ToolLoopBytes(convert::EvenLoop(2, 16, 44100, {300, 200}, seed, 5));
}

// An installation that notes its hooks, and what is in place in the library at "finishing".
class NotedRun : public Installation
{
  public:
    NotedRun(const std::string& sage, int stopAfter) : m_stopAfter(stopAfter)
    {
        SetLibraryFolder(sage);
    }
    std::vector<std::string> notes;
    std::string suites; // the product's folder, with its delimiter

  protected:
    void OnSuiteStart(int, int, const char* name) override { notes.push_back(name); }
    void OnLoopStart(int, int, const char* path) override { notes.push_back(QorLeafName(path)); }
    bool StopRequested() const override { return m_stopAfter >= 0 && Loops() >= m_stopAfter; }
    void OnFinishing() override
    {
        std::string inPlace;
        for (const std::string& file : Tree(suites))
            if (file.back() != '/' && file.find(".quenzar-tmp") == std::string::npos)
                inPlace += " " + file;
        notes.push_back("finishing:" + inPlace);
    }

  private:
    int Loops() const
    {
        int n = 0;
        for (const std::string& note : notes)
            n += note.find(".rx2") != std::string::npos;
        return n;
    }
    int m_stopAfter;
};

TEST(InstallationFinishingTest, FinishingComesOnceWithTheLastSuiteStillToBePutInPlace)
{
    const struct
    {
        const char* what;
        int stopAfter; // loops begun before a stop; -1: none
        std::vector<std::string> notes;
    } cases[] = {
        {"a whole run", -1, {"A", "a1.rx2", "a2.rx2", "B", "b1.rx2",
                             "finishing: A/a1/Audio A/a2/Audio A/data.xml"}},
        {"stopped in the first suite", 1, {"A", "a1.rx2", "finishing:"}},
        {"stopped in the second suite", 3,
         {"A", "a1.rx2", "a2.rx2", "B", "b1.rx2", "finishing: A/a1/Audio A/a2/Audio A/data.xml"}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        TempFolder folder;
        const std::string dir = folder.Dir();
        ASSERT_TRUE(MakeFolders(dir + "SAGE"));
        for (const char* loop : {"a1", "a2", "b1", "b2"})
            ASSERT_TRUE(WriteFile(dir + loop + ".rx2", LoopBytes(uint32_t(loop[0] + loop[1]))));
        NotedRun run(dir + "SAGE", c.stopAfter);
        const std::string script = "<product name='Kit'><suite name='A'><item>a1.rx2</item>"
                                   "<item>a2.rx2</item></suite><suite name='B'><item>b1.rx2"
                                   "</item>" +
                                   std::string(c.stopAfter == 3 ? "<item>b2.rx2</item>" : "") +
                                   "</suite></product>";
        ASSERT_TRUE(run.LoadScriptText(script, dir.c_str()));
        ASSERT_TRUE(run.IsRmxInstalled());
        ASSERT_TRUE(run.IsRexInstalled());
        run.suites = dir + "SAGE/SAGE Libraries/User Libraries/Kit/";
        run.ConvertAllSuites();
        EXPECT_EQ(c.notes, run.notes);
        // Once the run is over, the last suite is in place too.
        EXPECT_TRUE(Exists(run.suites + (c.stopAfter == 1 ? "A" : "B") + "/data.xml"));
    }
}
} // namespace

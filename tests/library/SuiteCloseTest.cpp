// Suites put in place on a thread of their own while the converter goes on with the next one:
// one at a time and in order, a suite of the same folder waiting for the one before, a failure
// reported with its reason and leaving no audio behind. Also run under ThreadSanitizer.
#include "library/SageMakerConvertTest.h"

#include <filesystem>
#include <string>
#include <vector>

namespace sagemakerconvert
{
namespace
{
using SuiteCloseTest = SageMakerConvertTest;

// What the background closes reported, in the order they did.
struct Reports
{
    std::vector<std::string> said;
    std::function<void(bool, const SageFailure&)> For(const std::string& suite)
    {
        return [this, suite](bool bInPlace, const SageFailure& failure)
        { said.push_back(suite + (bInPlace ? ": in place" : ": " + SageFailureText(failure))); };
    }
};

TEST_F(SuiteCloseTest, SuitesArePutInPlaceInTheOrderClosed)
{
    const std::string one = Write("One.rx2", Loop(2, 16, {3000, 2000}, 1));
    const std::string two = Write("Two.rx2", Loop(1, 24, {5000}, 2));
    Reports reports;
    Maker maker;
    ASSERT_TRUE(maker.CreateSuite("Kit", "Suite1"));
    ASSERT_TRUE(maker.AddRexFile(one.c_str()));
    maker.CloseSuiteInBackground(reports.For("Suite1"));
    ASSERT_TRUE(maker.CreateSuite("Kit", "Suite2"));
    ASSERT_TRUE(maker.AddRexFile(two.c_str()));
    maker.CloseSuiteInBackground(reports.For("Suite2"));
    // The first suite's folder again, while it may still be closing: its data.xml's temporary
    // name is taken only once the first is in place.
    ASSERT_TRUE(maker.CreateSuite("Kit", "Suite1"));
    ASSERT_TRUE(maker.AddRexFile(two.c_str()));
    maker.CloseSuiteInBackground(reports.For("Suite1 again"));
    // Not open: said at once.
    maker.CloseSuiteInBackground(reports.For("none"));
    maker.WaitForClosing();

    EXPECT_EQ(reports.said, (std::vector<std::string>{"Suite1: in place", "Suite2: in place",
                                                      "Suite1 again: in place",
                                                      "none: the suite is not open"}));
    ExpectAudio(Suite() + "One/", Loop(2, 16, {3000, 2000}, 1));
    ExpectAudio(Suite() + "Two/", Loop(1, 24, {5000}, 2));
    ExpectAudio(Suite("Kit", "Suite2") + "Two/", Loop(1, 24, {5000}, 2));
    const std::string data = ReadFile(Suite() + "data.xml");
    EXPECT_NE(std::string::npos, data.find("NAME = \"Two\""));
    EXPECT_EQ(std::string::npos, data.find("NAME = \"One\""));
    EXPECT_EQ(Tree(Suite("Kit", "Suite2")),
              (std::vector<std::string>{"Two/", "Two/Audio", "data.xml"}));
}

TEST_F(SuiteCloseTest, ASuiteThatCannotBePutInPlaceLeavesNoAudio)
{
    const std::string one = Write("One.rx2", Loop(2, 16, {3000, 2000}, 1));
    Reports reports;
    Maker maker;
    // A folder in data.xml's place cannot be replaced by it.
    fs::create_directories(Suite() + "data.xml/inside");
    ASSERT_TRUE(maker.CreateSuite("Kit", "Suite1"));
    ASSERT_TRUE(maker.AddRexFile(one.c_str()));
    maker.CloseSuiteInBackground(reports.For("Suite1"));
    maker.WaitForClosing();
    // The reason is the platform's: "not a regular file" on Linux, "no permission" on Windows.
    ASSERT_EQ(1u, reports.said.size());
    EXPECT_TRUE(reports.said[0] == "Suite1: not a regular file" ||
                reports.said[0] == "Suite1: no permission")
        << reports.said[0];
    EXPECT_EQ(Tree(Suite()), (std::vector<std::string>{"data.xml/", "data.xml/inside/"}));
}
// Threads of this process, where the system lists them; -1 elsewhere.
long ThreadCount()
{
    std::error_code ec;
    const fs::path tasks = "/proc/self/task";
    if (!fs::is_directory(tasks, ec))
        return -1;
    return std::distance(fs::directory_iterator(tasks, ec), fs::directory_iterator());
}

// A run that has finished leaves no thread behind (a caller waiting for its threads to end would
// wait forever), and the next run starts one again.
TEST_F(SuiteCloseTest, FinishingEndsTheThreadAndTheNextCloseStartsAnother)
{
    const std::string one = Write("One.rx2", Loop(2, 16, {3000, 2000}, 1));
    Reports reports;
    Maker maker;
    const long before = ThreadCount();
    for (const char* suite : {"Suite1", "Suite2"})
    {
        ASSERT_TRUE(maker.CreateSuite("Kit", suite));
        ASSERT_TRUE(maker.AddRexFile(one.c_str()));
        maker.CloseSuiteInBackground(reports.For(suite));
        maker.FinishClosing();
        EXPECT_EQ(before, ThreadCount());
    }
    EXPECT_EQ(reports.said, (std::vector<std::string>{"Suite1: in place", "Suite2: in place"}));
}
} // namespace
} // namespace sagemakerconvert

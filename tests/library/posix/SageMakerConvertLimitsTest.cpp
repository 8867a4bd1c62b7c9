// The loop converter under the limits only a child process can be put under: a full disk, no
// memory left, no right to write.
#include "ChildProcess.h"
#include "library/SageMakerConvertTest.h"

#include <fstream>
#include <sys/resource.h>

namespace sagemakerconvert
{
namespace
{
TEST_F(SageMakerConvertTest, ADataXmlThatCannotBeWrittenTakesTheNewLoopFoldersAway)
{
    // Loops of many one-frame slices: little audio, much description.
    const TestLoop many = Loop(1, 16, std::vector<uint32_t>(60, 1), 7);
    const std::string first = Write("One.rx2", many);
    const std::string second = Write("Two.rx2", many);
    const std::string suite = Suite();
    fs::create_directories(suite + "Two");
    ASSERT_TRUE(WriteFile(suite + "Two/Audio", "an earlier run's audio"));
    const int verdict = InChild(
        [&]
        {
            Maker maker;
            bool ok = maker.CreateSuite("Kit", "Suite1") && maker.AddRexFile(first.c_str());
            ok = !maker.AddRexFile(second.c_str()) && ok;
            return ok && !maker.CloseSuite() && maker.FailureReason() == "disk full";
        },
        8000);
    EXPECT_EQ(1, verdict);
    // The earlier run's folder stays; nothing of this run is left.
    EXPECT_EQ(Tree(suite), (std::vector<std::string>{"Two/", "Two/Audio"}));
}

TEST_F(SageMakerConvertTest, MemoryRunningOutFailsOnlyTheLoopInHand)
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "a sanitizer reserves more address space than the limit leaves";
#endif
    // 64 MB of audio: more than the limit leaves for the loop's buffers.
    const TestLoop big = Loop(2, 16, {8000000, 8000000}, 8);
    const TestLoop small = Loop(1, 16, {100}, 9);
    const std::string bigPath = Write("Big.rx2", big);
    const std::string smallPath = Write("Small.rx2", small);
    const int verdict = InChild(
        [&]
        {
            Maker maker;
            if (!maker.CreateSuite("Kit", "Suite1"))
                return false;
            // What the process uses now, and 48 MB more.
            std::ifstream status("/proc/self/status");
            std::string line;
            rlim_t used = 0;
            while (std::getline(status, line))
                if (line.compare(0, 7, "VmSize:") == 0)
                    used = std::stoull(line.substr(7)) * 1024;
            const struct rlimit limit = {used + (48u << 20), used + (48u << 20)};
            if (used == 0 || setrlimit(RLIMIT_AS, &limit) != 0)
                return false;
            const bool bigFailed = !maker.AddRexFile(bigPath.c_str());
            const std::string reason = maker.FailureReason();
            return bigFailed && reason == "out of memory" && maker.AddRexFile(smallPath.c_str()) &&
                   maker.CloseSuite();
        });
    EXPECT_EQ(1, verdict);
    EXPECT_EQ(ReadFile(Suite() + "data.xml"),
              TextModeBytes(SuiteXml("Suite1", {{"Small", small}})));
}

TEST_F(SageMakerConvertTest, AFolderWithoutWritePermissionSaysSo)
{
    const TestLoop loop = Loop(1, 16, {10});
    const std::string path = Write("Funk.rx2", loop);
    fs::create_directories(Suite());
    fs::permissions(Suite(), fs::perms::owner_read | fs::perms::owner_exec);
    const int verdict = InChild(
        [&]
        {
            DropFileOverride();
            Maker maker;
            return maker.CreateSuite("Kit", "Suite1") == false &&
                   maker.FailureReason() == "no permission";
        });
    fs::permissions(Suite(), fs::perms::owner_all);
    EXPECT_EQ(1, verdict);
}

TEST_F(SageMakerConvertTest, AFullDiskLeavesNoPartialAudio)
{
    const TestLoop big = Loop(2, 16, {30000, 30000}, 3);
    const TestLoop small = Loop(1, 16, {10}, 4);
    const std::string bigPath = Write("Big.rx2", big);
    const std::string smallPath = Write("Small.rx2", small);
    const std::string suite = Suite();
    // Room for the small loop's audio and data.xml, not for the big loop's 240,054 bytes.
    const int verdict = InChild(
        [&]
        {
            Maker maker;
            return maker.CreateSuite("Kit", "Suite1") && !maker.AddRexFile(bigPath.c_str()) &&
                   maker.AddRexFile(smallPath.c_str()) && maker.CloseSuite();
        },
        100000);
    EXPECT_EQ(1, verdict);
    EXPECT_EQ(Tree(suite), (std::vector<std::string>{"Small/", "Small/Audio", "data.xml"}));
    EXPECT_EQ(ReadFile(suite + "data.xml"), TextModeBytes(SuiteXml("Suite1", {{"Small", small}})));
}
} // namespace
} // namespace sagemakerconvert

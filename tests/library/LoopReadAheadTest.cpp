// The loop converter reading the next loop file while it writes the one before: whatever the
// order of successes and failures on either side, each loop comes out as when read alone, and
// nothing read ahead is written once the suite is closed. Also run under ThreadSanitizer.
#include "library/SageMakerConvertTest.h"

#include <string>
#include <vector>

namespace sagemakerconvert
{
namespace
{
using LoopReadAheadTest = SageMakerConvertTest;

// Loops of many blocks each (more than the reader holds at once), in every layout, with files
// that cannot be read between them.
TEST_F(LoopReadAheadTest, EveryLoopReadAheadComesOutAsReadAlone)
{
    const uint32_t block = uint32_t(SageMaker::kAudioSize);
    struct Case
    {
        const char* name;
        TestLoop loop;
        const char* failure; // nullptr: converted; "file missing": not written
        const char* text;    // written in place of the loop file
    };
    const std::vector<Case> cases = {
        {"Long.rx2", Loop(2, 16, {block, block / 2 + 3, 2 * block + 1}, 1), nullptr, nullptr},
        {"Missing.rx2", {}, "file missing", nullptr},
        {"Mono24.rx2", Loop(1, 24, {block + 7, 5, block * 3}, 3), nullptr, nullptr},
        {"Text.rx2", {}, "not a loop file: does not begin with FORM", "just some text"},
        {"Stereo24.rx2", Loop(2, 24, {block / 2, block}, 5), nullptr, nullptr},
        {"Last.rx2", Loop(1, 16, {100}, 6), nullptr, nullptr},
    };
    std::vector<std::string> paths;
    for (const Case& c : cases)
    {
        if (c.text)
            WriteText(c.name, c.text);
        else if (!c.failure)
            Write(c.name, c.loop);
        paths.push_back(LoopPath(c.name));
    }

    Maker maker;
    ASSERT_TRUE(maker.CreateSuite("Kit", "Suite1"));
    for (size_t i = 0; i < cases.size(); i++)
    {
        const char* next = i + 1 < paths.size() ? paths[i + 1].c_str() : nullptr;
        EXPECT_EQ(maker.AddRexFile(paths[i].c_str(), next), cases[i].failure == nullptr)
            << cases[i].name;
        if (cases[i].failure)
        {
            EXPECT_EQ(maker.FailureReason(), cases[i].failure) << cases[i].name;
        }
    }
    ASSERT_TRUE(maker.CloseSuite());
    for (const Case& c : cases)
    {
        const std::string name(c.name);
        const std::string folder = Suite() + name.substr(0, name.size() - 4) + "/";
        if (c.failure == nullptr)
            ExpectAudio(folder, c.loop);
        else
            EXPECT_FALSE(Exists(folder)) << c.name;
    }
}

// The loop announced as next is not the one converted next: the reader starts again from it.
TEST_F(LoopReadAheadTest, ALoopOtherThanTheAnnouncedOneIsConverted)
{
    const TestLoop a = Loop(2, 16, {70000, 3}, 1);
    const TestLoop b = Loop(2, 24, {80000}, 2);
    const TestLoop c = Loop(1, 16, {90000, 9}, 3);
    const std::string pathA = Write("A.rx2", a);
    const std::string pathB = Write("B.rx2", b);
    const std::string pathC = Write("C.rx2", c);

    Maker maker;
    ASSERT_TRUE(maker.CreateSuite("Kit", "Suite1"));
    ASSERT_TRUE(maker.AddRexFile(pathA.c_str(), pathB.c_str()));
    ASSERT_TRUE(maker.AddRexFile(pathC.c_str(), pathB.c_str()));
    ASSERT_TRUE(maker.AddRexFile(pathB.c_str()));
    ASSERT_TRUE(maker.CloseSuite());
    ExpectAudio(Suite() + "A/", a);
    ExpectAudio(Suite() + "B/", b);
    ExpectAudio(Suite() + "C/", c);
}

// A loop whose folder cannot be made is passed over with its frames; the loop read after it
// is whole.
TEST_F(LoopReadAheadTest, ALoopThatCannotBeWrittenLeavesTheNextWhole)
{
    const TestLoop a = Loop(2, 16, {100000, 100000}, 1);
    const TestLoop b = Loop(2, 24, {120000}, 2);
    const std::string pathA = Write("A.rx2", a);
    const std::string pathB = Write("B.rx2", b);

    Maker maker;
    ASSERT_TRUE(maker.CreateSuite("Kit", "Suite1"));
    ASSERT_TRUE(WriteFile(Suite() + "A", "a file where the loop's folder would go"));
    EXPECT_FALSE(maker.AddRexFile(pathA.c_str(), pathB.c_str()));
    ASSERT_TRUE(maker.AddRexFile(pathB.c_str()));
    ASSERT_TRUE(maker.CloseSuite());
    ExpectAudio(Suite() + "B/", b);
}

// A run stopped after a loop: the one read ahead is not written, and the next suite starts
// afresh.
TEST_F(LoopReadAheadTest, ALoopReadAheadIsDroppedWithItsSuite)
{
    const TestLoop a = Loop(2, 16, {50000}, 1);
    const TestLoop b = Loop(2, 16, {3 * uint32_t(SageMaker::kAudioSize)}, 2);
    const std::string pathA = Write("A.rx2", a);
    const std::string pathB = Write("B.rx2", b);

    Maker maker;
    ASSERT_TRUE(maker.CreateSuite("Kit", "Suite1"));
    ASSERT_TRUE(maker.AddRexFile(pathA.c_str(), pathB.c_str()));
    ASSERT_TRUE(maker.CloseSuite());
    EXPECT_FALSE(Exists(Suite() + "B"));

    ASSERT_TRUE(maker.CreateSuite("Kit", "Suite2"));
    ASSERT_TRUE(maker.AddRexFile(pathA.c_str(), pathB.c_str()));
    ASSERT_TRUE(maker.CreateSuite("Kit", "Suite3"));
    ASSERT_TRUE(maker.AddRexFile(pathB.c_str()));
    ASSERT_TRUE(maker.CloseSuite());
    ExpectAudio(Suite("Kit", "Suite1") + "A/", a);
    ExpectAudio(Suite("Kit", "Suite3") + "B/", b);
    EXPECT_FALSE(Exists(Suite("Kit", "Suite2") + "B"));
}
} // namespace
} // namespace sagemakerconvert

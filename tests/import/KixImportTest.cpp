/*
 * Tests the KixImportEx importer base through subclasses: FakeImporter reads a file whose first
 * byte is its sample count and produces keygroups and counting frames, PlainImporter overrides
 * nothing, and one inside a worker thread stops at a check point. GiveStreamAndFile hands an
 * importer a CRawFile stream and a TrackedFileSystem, both marked AutoDiscard so that the importer
 * deletes them. The tests cover programs by path and by index, paths that never reach the
 * importer, exceptions turned into failures, frames delivered in blocks with the position limited
 * to the sample, ownership of handed-over objects, folders, banks and a disc report. TrackedStream
 * and TrackedFileSystem count their destructions in an int of the caller's.
 */
#include "CFileSystemStd.h"
#include "CRawFile.h"
#include "KixImportEx.h"
#include "QorThread.h"

#include "ImportTestFiles.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace
{
// A stream that reports its destruction.
class TrackedStream : public CRawFile
{
  public:
    // deaths must outlive the stream, as the destructor increments it.
    explicit TrackedStream(int* deaths) : m_deaths(deaths) {}
    ~TrackedStream() override { ++*m_deaths; }

  private:
    int* m_deaths;
};

// A host file system whose drive list is one chosen folder, and that reports its destruction.
class TrackedFileSystem : public CFileSystemStd
{
  public:
    // With no deaths counter nothing is counted; an empty drive gives an empty drive list.
    explicit TrackedFileSystem(int* deaths = nullptr, std::string drive = "")
        : m_deaths(deaths), m_drive(std::move(drive))
    {
    }
    ~TrackedFileSystem() override
    {
        if (m_deaths)
            ++*m_deaths;
    }
    int driveListBuilds = 0;

  protected:
    // driveListBuilds lets a test see how often the list is built: once on connecting, and not
    // again when drives are queried.
    void OnGetDriveList() override
    {
        driveListBuilds++;
        if (!m_drive.empty())
            DriveListAdd(m_drive.c_str(), 0);
    }

  private:
    int* m_deaths;
    std::string m_drive;
};

struct ImporterFailure : std::runtime_error
{
    ImporterFailure() : std::runtime_error("importer failure") {}
};

// An importer of a made-up format: the file's first byte is its number of samples, one keygroup
// per sample; every sample has `frames` frames whose values count up from 0.
class FakeImporter : public KixImportEx
{
  public:
    // The label is what GetFormatLabel returns.
    FakeImporter() { SetFormatLabel("Fake files"); }

    // Setting throwing makes every overridden step throw ImporterFailure through Check.
    bool throwing = false;
    int programCalls = 0;
    // frames sets dwSmplEnd to frames - 1; channels is how many interleaved values each frame has.
    uint32_t frames = 10;
    int channels = 1;
    // answer, when set, replaces Deliver's return value; asked records each frame count requested.
    std::optional<long> answer;
    std::vector<long> asked;
    // seekPosSeen records dwSeekPos on entry to OnGetSampleInfo, to show what the base passed in.
    uint32_t seekPosSeen = 0xFFFFFFFF;

    using KixImportEx::EnableBank;

  protected:
    // The count is read little-endian from the data stream; an empty file fails, and a count of 0
    // gives a valid program with no keygroups.
    bool OnGetProgramInfo(int, CProgramInfo* pProgInfo) override
    {
        programCalls++;
        Check();
        dsSetByteOrder(false);
        unsigned char count;
        if (dsGetSize() < 1 || !dsGetNumber(&count, 1, 1))
            return false;
        for (int i = 0; i < count; i++)
        {
            CKeygroupInfo kg;
            kg.nzone = 1;
            kg.zone[0].iSmpl = static_cast<uint16_t>(i);
            pProgInfo->kgAppend(kg);
        }
        pProgInfo->SetValid(true);
        return true;
    }
    bool OnGetSampleInfo(int iSmpl, CSampleInfo* pSampleInfo) override
    {
        Check();
        seekPosSeen = pSampleInfo->dwSeekPos;
        pSampleInfo->iSmpl = static_cast<uint16_t>(iSmpl);
        pSampleInfo->dwSmplEnd = frames - 1;
        pSampleInfo->SetValid(true);
        return true;
    }
    long OnGetSampleData(CSampleInfo& sinfo, float* data, long dwMaxSize) override
    {
        return Deliver(sinfo, data, dwMaxSize);
    }
    long OnGetSampleData(CSampleInfo& sinfo, short* data, long dwMaxSize) override
    {
        return Deliver(sinfo, data, dwMaxSize);
    }
    int16_t OnSampleType(int) override
    {
        Check();
        return 4;
    }
    int16_t OnSampleLink(int iSmpl) override
    {
        Check();
        return static_cast<int16_t>(iSmpl);
    }
    const char* OnSamplePath(int) override
    {
        Check();
        return "/samples/one.wav";
    }
    bool OnOpenBank() override
    {
        Check();
        // Two program names, and the same sample name twice; the second becomes "hit(1)" in
        // BanksAreOpenedLikeFolders.
        m_kixProg.AddString("prog A");
        m_kixProg.AddString("prog B");
        SampleListAddUnique("hit", nullptr);
        SampleListAddUnique("hit", nullptr);
        return true;
    }

  private:
    void Check() const
    {
        if (throwing)
            throw ImporterFailure();
    }
    // Values continue from dwSeekPos * channels, so successive calls count on without gap: at seek
    // 4 with 2 channels the first value is 8. n * channels values are written.
    template <class T> long Deliver(CSampleInfo& sinfo, T* data, long n)
    {
        Check();
        asked.push_back(n);
        for (long k = 0; k < n * channels; k++)
            data[k] = static_cast<T>(sinfo.dwSeekPos * channels + k);
        return answer ? *answer : n;
    }
};

// An importer that overrides nothing.
class PlainImporter : public KixImportEx
{
};

// An importer set up with a stream and a file system that it owns.
template <class Importer> void GiveStreamAndFile(Importer& importer, const std::string& drive = "")
{
    // Both are heap objects because, marked AutoDiscard, they are deleted by the importer.
    auto* stream = new CRawFile;
    auto* fs = new TrackedFileSystem(nullptr, drive);
    stream->AutoDiscard();
    fs->AutoDiscard();
    importer.SetStreamAndFile(stream, fs);
}

// The program is given state that a failed GetProgramInfo must clear: two keygroups, valid, loKey
// 3.
void Populate(CProgramInfo& program)
{
    program.kgNew();
    program.kgNew();
    program.SetValid(true);
    program.loKey = 3;
}
} // namespace

TEST(KixImport, AnImporterThatOverridesNothingFails)
{
    ImportTestFolder folder;
    const std::string path = folder.Write("loop.fake", {2});
    PlainImporter importer;
    GiveStreamAndFile(importer);
    CProgramInfo program;
    Populate(program);
    // The plain importer fails, and the program is reset: no keygroups, invalid, loKey 24.
    EXPECT_FALSE(importer.GetProgramInfo(path.c_str(), &program));
    EXPECT_EQ(0, program.kgGetSize());
    EXPECT_FALSE(program.IsValid());
    EXPECT_EQ(24, program.loKey);
    CSampleInfo sample;
    EXPECT_FALSE(importer.GetSampleInfo(0, &sample));
    sample.dwSmplEnd = 9;
    float data[4];
    // No data comes, and the position stays at frame 0.
    EXPECT_EQ(0, importer.GetSampleData(sample, data, 4));
    EXPECT_EQ(0u, sample.dwSeekPos);
    EXPECT_STREQ("", importer.SamplePath(0));
    EXPECT_EQ(0, importer.SampleType(0));
}

TEST(KixImport, ReadsTheProgramOfAFileByPath)
{
    ImportTestFolder folder;
    FakeImporter importer;
    GiveStreamAndFile(importer);
    EXPECT_STREQ("Fake files", importer.GetFormatLabel());
    const struct
    {
        unsigned char samples;
    } files[] = {{3}, {1}, {0}};
    CProgramInfo program;
    // One program is reused, so each read must replace the last one's keygroups: 1 after 3, then
    // 0.
    for (const auto& f : files)
    {
        const std::string path = folder.Write("loop" + std::to_string(f.samples), {f.samples});
        ASSERT_TRUE(importer.GetProgramInfo(path.c_str(), &program));
        EXPECT_TRUE(program.IsValid());
        ASSERT_EQ(f.samples, program.kgGetSize());
        for (int i = 0; i < f.samples; i++)
            EXPECT_EQ(i, program.kgGetAt(i)->zone[0].iSmpl);
    }
}

TEST(KixImport, FilesThatCannotBeOpenedNeverReachTheImporter)
{
    ImportTestFolder folder;
    // A path of 299 characters fits m_progPath; one more character does not, and cutting it
    // would name the existing file.
    const std::string deep(200, 'd');
    folder.MakeFolder(deep);
    // The name's length makes the path exactly 299 characters; one more is too long.
    const std::string fits =
        folder.Write(deep + "/" + std::string(299 - (folder / deep).size() - 1, 'f'), {1});
    ASSERT_EQ(299u, fits.size());
    const struct
    {
        const char* what;
        std::string path;
        bool ok;
    } cases[] = {{"missing", folder / "missing.rx2", false},
                 {"folder", folder / deep, false},
                 {"longer than the path buffer", fits + "x", false},
                 {"299 characters", fits, true}};
    for (const auto& c : cases)
    {
        FakeImporter importer;
        GiveStreamAndFile(importer);
        CProgramInfo program;
        Populate(program);
        EXPECT_EQ(c.ok, importer.GetProgramInfo(c.path.c_str(), &program)) << c.what;
        // Only a path that opens reaches OnGetProgramInfo; a failure still clears the two
        // keygroups from Populate, and the one-byte file {1} gives one keygroup.
        EXPECT_EQ(c.ok ? 1 : 0, importer.programCalls) << c.what;
        EXPECT_EQ(c.ok ? 1 : 0, program.kgGetSize()) << c.what;
    }
}

TEST(KixImport, WithoutAStreamNothingIsRead)
{
    ImportTestFolder folder;
    const std::string path = folder.Write("loop", {1});
    FakeImporter importer;
    CProgramInfo program;
    // Without a stream the importer is never called, a null program also fails, and the file
    // system queries give empty answers.
    EXPECT_FALSE(importer.GetProgramInfo(path.c_str(), &program));
    EXPECT_EQ(0, importer.programCalls);
    EXPECT_FALSE(importer.GetProgramInfo(path.c_str(), nullptr));
    EXPECT_EQ(0, importer.fsDriveCount());
    EXPECT_STREQ("", importer.fsGetCurrentPath());
    EXPECT_FALSE(importer.fsOpenFolder(folder.Folder().c_str()));
}

TEST(KixImport, ExceptionsBecomeFailuresAndTheImporterStaysUsable)
{
    ImportTestFolder folder;
    const std::string path = folder.Write("loop", {2});
    const std::string bank = folder.Write("kit.bnk", {2});
    const struct
    {
        const char* what;
        std::function<bool(FakeImporter&)> succeeds;
    } calls[] = {
        {"GetProgramInfo",
         [&](FakeImporter& im)
         {
             CProgramInfo p;
             return im.GetProgramInfo(path.c_str(), &p) && p.kgGetSize() == 2;
         }},
        {"GetSampleInfo",
         [](FakeImporter& im)
         {
             CSampleInfo s;
             return im.GetSampleInfo(1, &s) && s.dwSmplEnd == 9;
         }},
        {"GetSampleData float",
         [](FakeImporter& im)
         {
             CSampleInfo s;
             s.dwSmplEnd = 9;
             float data[4];
             // Four of the 10 frames are delivered and the position moves to frame 4.
             return im.GetSampleData(s, data, 4) == 4 && s.dwSeekPos == 4;
         }},
        {"GetSampleData short",
         [](FakeImporter& im)
         {
             CSampleInfo s;
             s.dwSmplEnd = 9;
             short data[4];
             return im.GetSampleData(s, data, 4) == 4 && s.dwSeekPos == 4;
         }},
        {"SampleType", [](FakeImporter& im) { return im.SampleType(0) == 4; }},
        {"SampleLink", [](FakeImporter& im) { return im.SampleLink(3) == 3; }},
        {"SamplePath",
         [](FakeImporter& im) { return std::string(im.SamplePath(0)) == "/samples/one.wav"; }},
        {"OpenBank", [&](FakeImporter& im) { return im.OpenBank(bank.c_str()); }},
    };
    // Each call is made twice while throwing, to show a throw leaves no state that spoils the next
    // call, and then once more after throwing is cleared, when it must succeed with its expected
    // result.
    for (const auto& c : calls)
    {
        FakeImporter importer;
        GiveStreamAndFile(importer);
        importer.throwing = true;
        EXPECT_FALSE(c.succeeds(importer)) << c.what;
        EXPECT_FALSE(c.succeeds(importer)) << c.what;
        importer.throwing = false;
        EXPECT_TRUE(c.succeeds(importer)) << c.what;
    }
}

TEST(KixImport, AThrowingImporterDoesNotSpoilTheNextFile)
{
    ImportTestFolder folder;
    const std::string first = folder.Write("first", {4});
    const std::string second = folder.Write("second", {2});
    FakeImporter importer;
    GiveStreamAndFile(importer);
    CProgramInfo program;
    importer.throwing = true;
    // The first file fails inside the importer; the second must still be opened afresh and give
    // its 2 keygroups.
    EXPECT_FALSE(importer.GetProgramInfo(first.c_str(), &program));
    importer.throwing = false;
    ASSERT_TRUE(importer.GetProgramInfo(second.c_str(), &program));
    EXPECT_EQ(2, program.kgGetSize());
}

TEST(KixImport, FramesComeInSuccessiveBlocks)
{
    const struct
    {
        uint32_t frames;
        int channels;
        long block;
        std::vector<long> results;
    } cases[] = {
        {10, 1, 4, {4, 4, 2, 0, 0}}, {10, 2, 4, {4, 4, 2, 0}}, {10, 1, 10, {10, 0}},
        {10, 1, 1000, {10, 0}},      {1, 1, 4, {1, 0}},        {7, 2, 3, {3, 3, 1, 0}},
    };
    // Results are frames per call: 10 frames in blocks of 4 give 4, 4, 2, then 0 on each later
    // call; 7 frames in blocks of 3 give 3, 3, 1, 0.
    for (const auto& c : cases)
    {
        for (bool asFloat : {true, false})
        {
            SCOPED_TRACE(testing::Message()
                         << c.frames << " frames, " << c.channels << " channels, blocks of "
                         << c.block << (asFloat ? ", float" : ", short"));
            FakeImporter importer;
            importer.frames = c.frames;
            importer.channels = c.channels;
            CSampleInfo sample;
            ASSERT_TRUE(importer.GetSampleInfo(0, &sample));
            std::vector<float> all;
            for (long want : c.results)
            {
                // One value of slack past the block shows a write beyond it.
                const size_t values = static_cast<size_t>(c.block * c.channels);
                std::vector<float> floats(values + 1, -1.0f);
                std::vector<short> shorts(values + 1, -1);
                const long got = asFloat ? importer.GetSampleData(sample, floats.data(), c.block)
                                         : importer.GetSampleData(sample, shorts.data(), c.block);
                EXPECT_EQ(want, got);
                for (size_t v = 0; v < static_cast<size_t>(got * c.channels); v++)
                    all.push_back(asFloat ? floats[v] : shorts[v]);
                EXPECT_EQ(-1.0f, asFloat ? floats[values] : shorts[values]);
            }
            // The values gathered over all calls count 0, 1, 2 up to frames * channels - 1, so no
            // frame is lost or repeated between blocks.
            ASSERT_EQ(c.frames * c.channels, all.size());
            for (size_t v = 0; v < all.size(); v++)
                EXPECT_EQ(static_cast<float>(v), all[v]);
            EXPECT_EQ(c.frames, sample.dwSeekPos);
            // The importer is never asked for more frames than the block holds.
            for (long n : importer.asked)
                EXPECT_LE(n, c.block);
        }
    }
}

TEST(KixImport, TheImportersAnswerIsKeptWithinTheRequest)
{
    const struct
    {
        const char* what;
        long answer;
        long returned;
        uint32_t seekPos;
    } cases[] = {
        {"more than asked", 100, 4, 4},      {"all", 4, 4, 4},       {"fewer", 2, 2, 2},
        {"nothing before the end", 0, 0, 0}, {"negative", -3, 0, 0},
    };
    // The importer's answer is clamped to 0..4: 100 returns 4 and -3 returns 0, and the position
    // moves by the returned count.
    for (const auto& c : cases)
    {
        FakeImporter importer;
        importer.answer = c.answer;
        CSampleInfo sample;
        ASSERT_TRUE(importer.GetSampleInfo(0, &sample));
        float data[4];
        EXPECT_EQ(c.returned, importer.GetSampleData(sample, data, 4)) << c.what;
        EXPECT_EQ(c.seekPos, sample.dwSeekPos) << c.what;
    }
}

TEST(KixImport, RequestsOutsideTheSampleAskTheImporterForNothing)
{
    const struct
    {
        const char* what;
        uint32_t seekPos;
        uint32_t smplEnd;
        long dwMaxSize;
        long asked;
    } cases[] = {
        {"position past the end", 50, 9, 4, 0},
        {"position just past the end", 10, 9, 4, 0},
        {"last frame", 9, 9, 4, 1},
        {"no frames wanted", 0, 9, 0, 0},
        {"negative request", 0, 9, -5, 0},
        {"largest sample", 0, 0xFFFFFFFF, 4, 4},
        {"end of a large sample", 0xFFFFFFF0, 0xFFFFFFF1, 4, 2},
    };
    // Frames asked are limited to dwSmplEnd - dwSeekPos + 1: 1 at the last frame, 2 for seek
    // 0xFFFFFFF0 and end 0xFFFFFFF1. An end of 0xFFFFFFFF from frame 0 still asks for 4. A
    // position past the end or a request of 0 or less asks the importer for nothing.
    for (const auto& c : cases)
    {
        FakeImporter importer;
        CSampleInfo sample;
        sample.dwSeekPos = c.seekPos;
        sample.dwSmplEnd = c.smplEnd;
        float data[4];
        EXPECT_EQ(c.asked, importer.GetSampleData(sample, data, c.dwMaxSize)) << c.what;
        const std::vector<long> asked = c.asked ? std::vector<long>{c.asked} : std::vector<long>{};
        EXPECT_EQ(asked, importer.asked) << c.what;
        // The position moves by exactly the frames asked.
        EXPECT_EQ(c.seekPos + static_cast<uint32_t>(c.asked), sample.dwSeekPos) << c.what;
    }
}

TEST(KixImport, TheLastFrameOfTheLargestSampleIsDeliveredOnce)
{
    FakeImporter importer;
    CSampleInfo sample;
    // From frame 0xFFFFFFFE to the end 0xFFFFFFFF two frames remain.
    sample.dwSmplEnd = 0xFFFFFFFF;
    sample.dwSeekPos = 0xFFFFFFFE;
    float data[4];
    EXPECT_EQ(2, importer.GetSampleData(sample, data, 4));
    // The position stands past the last frame instead of wrapping to frame 0.
    EXPECT_EQ(0x100000000u, sample.dwSeekPos);
    // Later calls return 0 and leave the importer unasked; asked stays {2}.
    for (int again = 0; again < 2; again++)
        EXPECT_EQ(0, importer.GetSampleData(sample, data, 4)) << again;
    EXPECT_EQ(std::vector<long>{2}, importer.asked);
}

// A worker whose importer reaches a check point after a stop request.
class StoppedInsideTheImporter : public QorThread
{
  public:
    // Joining here keeps the thread from running past the object's destruction.
    ~StoppedInsideTheImporter() override { Join(); }
    bool returned = false;

  protected:
    class Importer : public KixImportEx
    {
      public:
        explicit Importer(QorThread& thread) : m_thread(thread) {}

      protected:
        bool OnGetSampleInfo(int, CSampleInfo*) override
        {
            // After Stop, the check point leaves the importer by unwinding rather than returning.
            m_thread.CheckPoint();
            return true;
        }

      private:
        QorThread& m_thread;
    };

    void OnRun() override
    {
        Importer importer(*this);
        // The stop is requested before the call, so the check point inside the importer acts on
        // it.
        Stop();
        CSampleInfo sample;
        importer.GetSampleInfo(0, &sample);
        // Reached only if the unwinding from the check point were caught on the way.
        returned = true;
    }
};

TEST(KixImport, AWorkerStoppedInsideTheImporterEndsThere)
{
    // The framework's catch-all lets the check point's unwinding through: the worker ends, and
    // the process is not aborted for an unwinding that was swallowed.
    StoppedInsideTheImporter worker;
    ASSERT_TRUE(worker.Start(1, 0));
    worker.Join();
    EXPECT_FALSE(worker.returned);
    EXPECT_FALSE(worker.IsRunning());
}

TEST(KixImport, SampleInfoStartsFromAResetRecord)
{
    FakeImporter importer;
    CSampleInfo sample;
    sample.dwSeekPos = 7;
    sample.bits = 24;
    sample.iFolder = 3;
    sample.iLink = 2;
    sample.loopCount = 1;
    // GetSampleInfo resets the record before calling the importer: it sees position 0 instead of
    // 7, and bits, folder, link and loop count go back to 16, -1, 0xFFFF and 0. The importer then
    // sets iSmpl to 5.
    ASSERT_TRUE(importer.GetSampleInfo(5, &sample));
    EXPECT_EQ(0u, importer.seekPosSeen);
    EXPECT_EQ(0u, sample.dwSeekPos);
    EXPECT_EQ(16, sample.bits);
    EXPECT_EQ(-1, sample.iFolder);
    EXPECT_EQ(0xFFFF, sample.iLink);
    EXPECT_EQ(0, sample.loopCount);
    EXPECT_EQ(5, sample.iSmpl);
    importer.throwing = true;
    sample.dwSeekPos = 7;
    // The reset happens even when the importer throws: the position is 0 again.
    EXPECT_FALSE(importer.GetSampleInfo(5, &sample));
    EXPECT_EQ(0u, sample.dwSeekPos);
}

TEST(KixImport, DeletingTheImporterDeletesWhatWasHandedOver)
{
    const struct
    {
        bool streamHanded;
        bool fsHanded;
    } cases[] = {{true, true}, {true, false}, {false, true}, {false, false}};
    // All four combinations: only the object marked AutoDiscard is deleted with the importer; the
    // test deletes the other.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "stream " << c.streamHanded << ", fs " << c.fsHanded);
        int streamDeaths = 0;
        int fsDeaths = 0;
        auto* stream = new TrackedStream(&streamDeaths);
        auto* fs = new TrackedFileSystem(&fsDeaths);
        if (c.streamHanded)
            stream->AutoDiscard();
        if (c.fsHanded)
            fs->AutoDiscard();
        auto* importer = new FakeImporter;
        EXPECT_TRUE(importer->SetStreamAndFile(stream, fs));
        delete importer;
        EXPECT_EQ(c.streamHanded ? 1 : 0, streamDeaths);
        EXPECT_EQ(c.fsHanded ? 1 : 0, fsDeaths);
        if (!c.streamHanded)
            delete stream;
        if (!c.fsHanded)
            delete fs;
    }
}

TEST(KixImport, SetStreamAndFileConnectsBoth)
{
    int deaths = 0;
    auto* stream = new TrackedStream(&deaths);
    auto* fs = new TrackedFileSystem(&deaths, "/media/disc/");
    stream->AutoDiscard();
    fs->AutoDiscard();
    {
        FakeImporter importer;
        EXPECT_TRUE(importer.SetStreamAndFile(stream, fs));
        // The stream becomes the file system's data stream, and the drive list is built once on
        // connecting.
        EXPECT_EQ(stream, fs->GetDataStream());
        EXPECT_EQ(1, fs->driveListBuilds);
        EXPECT_EQ(fs, importer.GetFileSystem());
        EXPECT_EQ(1, importer.fsDriveCount());
        EXPECT_STREQ("/media/disc/", importer.fsDriveName(0));
        // Querying drives uses the list already built.
        EXPECT_EQ(1, fs->driveListBuilds);
        // Giving the same objects again keeps them.
        EXPECT_TRUE(importer.SetStreamAndFile(stream, fs));
        // Handing over the same pointers again deletes neither; they go when the importer leaves
        // the scope.
        EXPECT_EQ(0, deaths);
    }
    EXPECT_EQ(2, deaths);
}

TEST(KixImport, ReplacedStreamsAndFileSystemsAreLetGo)
{
    int deaths = 0;
    auto* stream = new TrackedStream(&deaths);
    auto* fs = new TrackedFileSystem(&deaths);
    stream->AutoDiscard();
    fs->AutoDiscard();
    FakeImporter importer;
    importer.SetStreamAndFile(stream, fs);
    // A null pair fails, and the earlier stream and file system are deleted.
    EXPECT_FALSE(importer.SetStreamAndFile(nullptr, nullptr));
    EXPECT_EQ(2, deaths);
    EXPECT_EQ(nullptr, importer.GetFileSystem());
}

TEST(KixImport, ProgramsOfAFolder)
{
    ImportTestFolder folder;
    folder.Write("one.fake", {1});
    folder.Write("three.fake", {3});
    folder.MakeFolder("sub");
    FakeImporter importer;
    GiveStreamAndFile(importer);
    // The current path is the folder with its separator at the end. Files are listed as programs
    // in name order and the subfolder apart from them.
    ASSERT_TRUE(importer.fsOpenFolder(folder.Folder().c_str()));
    EXPECT_EQ(folder.Folder(), importer.fsGetCurrentPath());
    ASSERT_EQ(2, importer.ProgramCount());
    EXPECT_STREQ("one.fake", importer.ProgramName(0));
    EXPECT_STREQ("three.fake", importer.ProgramName(1));
    EXPECT_EQ(1, importer.fsFolderCount());
    EXPECT_STREQ("sub", importer.fsFolderName(0));
    EXPECT_EQ(0, importer.BankCount());
    CProgramInfo program;
    // Index 1 is three.fake, giving 3 keygroups; 2 and -1 lie outside the two programs.
    ASSERT_TRUE(importer.GetProgramInfo(1, &program));
    EXPECT_EQ(3, program.kgGetSize());
    for (int outside : {2, -1})
        EXPECT_FALSE(importer.GetProgramInfo(outside, &program)) << outside;
}

TEST(KixImport, BanksAreOpenedLikeFolders)
{
    ImportTestFolder folder;
    folder.Write("kit.bnk", {0});
    folder.Write("loose.wav", {0});
    FakeImporter importer;
    importer.EnableBank(true);
    GiveStreamAndFile(importer);
    // Registered with -1, .bnk files are listed as banks and not programs; loose.wav is in neither
    // list.
    importer.GetFileSystem()->RegisterFileExtn(".bnk", -1);
    ASSERT_TRUE(importer.fsOpenFolder(folder.Folder().c_str()));
    EXPECT_EQ(0, importer.ProgramCount());
    ASSERT_EQ(1, importer.BankCount());
    EXPECT_STREQ("kit.bnk", importer.BankName(0));
    const std::string bank = folder / "kit.bnk";
    // A bank's path opens it like a folder, with or without a separator at the end, listing the
    // programs and samples from OnOpenBank.
    for (const std::string& path : {bank, bank + "/"})
    {
        ASSERT_TRUE(importer.fsOpenFolder(path.c_str())) << path;
        ASSERT_EQ(2, importer.ProgramCount());
        EXPECT_STREQ("prog B", importer.ProgramName(1));
        ASSERT_EQ(2, importer.SampleCount());
        EXPECT_STREQ("hit(1)", importer.SampleName(1));
    }
    // Going back to the folder empties both lists. OpenBank(0) opens the one listed bank, index 1
    // is outside it, and a missing bank path fails and leaves no programs.
    ASSERT_TRUE(importer.fsOpenFolder(folder.Folder().c_str()));
    EXPECT_EQ(0, importer.ProgramCount());
    EXPECT_EQ(0, importer.SampleCount());
    EXPECT_TRUE(importer.OpenBank(0));
    EXPECT_EQ(2, importer.ProgramCount());
    EXPECT_FALSE(importer.OpenBank(1));
    EXPECT_FALSE(importer.OpenBank((folder / "missing.bnk").c_str()));
    EXPECT_EQ(0, importer.ProgramCount());
}

TEST(KixImport, DiscReportListsTheFirstDrive)
{
    ImportTestFolder folder;
    folder.Write("a.prg", {1});
    folder.MakeFolder("sub");
    folder.Write("sub/b.prg", {1});
    folder.Write("sub/kit.bnk", {1});
    folder.MakeFolder("sub/deeper");
    const std::string root = folder.Folder();
    const std::string report = folder / "report.txt";
    {
        FakeImporter importer;
        // The folder is the only drive; .prg files are programs and .bnk files banks.
        GiveStreamAndFile(importer, root);
        importer.GetFileSystem()->RegisterFileExtn(".prg", 1);
        importer.GetFileSystem()->RegisterFileExtn(".bnk", -1);
        ASSERT_TRUE(importer.CreateDiscReport(report.c_str()));
        // A report cannot be written into a folder that does not exist.
        EXPECT_FALSE(importer.CreateDiscReport((folder / "missing/report.txt").c_str()));
    }
    // A text file: read in text mode, so that Windows' CR LF reads as LF.
    FILE* f = QorFileOpen(report.c_str(), "r");
    ASSERT_NE(nullptr, f);
    std::string text;
    char buffer[256];
    size_t n;
    while ((n = fread(buffer, 1, sizeof(buffer), f)) > 0)
        text.append(buffer, n);
    fclose(f);
    // Each folder's path is on its own line with its programs after it, indented by three spaces:
    // root, sub, sub/deeper. kit.bnk is listed with sub's files and then as a folder of its own
    // holding prog A and prog B.
    const std::string sep(1, kQorPathDelim);
    // The bank's programs follow its folder; a bank file is no program of a plain importer.
    EXPECT_EQ(root + "\n" + "   a.prg\n" + root + "sub" + sep + "\n" + "   b.prg\n" +
                  "   kit.bnk\n" + root + "sub" + sep + "deeper" + sep + "\n" + root + "sub" + sep +
                  "kit.bnk" + sep + "\n" + "   prog A\n" + "   prog B\n",
              text);
}

// The decoder library's loader: finding, checking and binding the library, the load count, and
// the binding functions with and without a library.
#include "ImportTestFiles.h"
#include "QevUtils.h"
#include "RexLoader.h"
#include "rexlib/LoopBytes.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

namespace
{
class RexLoader : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        m_log = m_folder / "stub.log";
        ASSERT_TRUE(WriteFile(m_log, ""));
        ASSERT_TRUE(QevFileExist(m_log.c_str()));
        SetLog(m_log);
    }

    void TearDown() override { SetLog(""); }

    // The stub logs to the file named by REXSTUB_LOG; an empty value turns the log off.
    // putenv is the one form both C libraries have; it keeps the text, hence the static.
    static void SetLog(const std::string& path)
    {
        static std::string setting;
        setting = "REXSTUB_LOG=" + path;
        putenv(&setting[0]);
    }

    // Open and close calls the stub has logged so far, one word per line, written in text mode.
    std::string StubLog() const { return ReadFile(m_log); }

    ImportTestFolder m_folder;
    std::string m_log;
};

// Calls every binding once with harmless arguments; the codes they return, in table order.
std::vector<long> CallEveryBinding()
{
    REXHandle h = 0;
    REXInfo info;
    REXSliceInfo slice;
    REXCreatorInfo creator;
    float* buffers[2] = {nullptr, nullptr};
    return {REXCreate(&h, "", 0, nullptr, nullptr),
            REXDelete(&h),
            REXGetInfo(h, sizeof info, &info),
            REXGetInfoFromBuffer(0, "", sizeof info, &info),
            REXGetCreatorInfo(h, sizeof creator, &creator),
            REXGetSliceInfo(h, 0, sizeof slice, &slice),
            REXSetOutputSampleRate(h, 44100),
            REXRenderSlice(h, 0, 0, buffers),
            REXStartPreview(h),
            REXStopPreview(h),
            REXRenderPreviewBatch(h, 0, buffers),
            REXSetPreviewTempo(h, 120000)};
}
} // namespace

TEST_F(RexLoader, BindingsAnswerNotLoadedWithoutALibrary)
{
    EXPECT_EQ(std::vector<long>(12, kREXImplError_DLLNotLoaded), CallEveryBinding());
}

TEST_F(RexLoader, EveryBindingReachesItsOwnEntry)
{
    ASSERT_EQ(kREXError_NoError, REXLoadDLLFrom(REXSTUB_OK));
    EXPECT_EQ((std::vector<long>{51, 52, 53, 54, 55, 56, 57, 58, 59, 60, 61, 62}),
              CallEveryBinding());
    REXUnloadDLL();
    EXPECT_EQ(std::vector<long>(12, kREXImplError_DLLNotLoaded), CallEveryBinding());
}

TEST_F(RexLoader, CountsLoadsAndClosesAtZero)
{
    ASSERT_EQ(kREXError_NoError, REXLoadDLLFrom(REXSTUB_OK));
    EXPECT_EQ(TextModeBytes("open\n"), StubLog());
    EXPECT_EQ(kREXImplError_DLLAlreadyLoaded, REXLoadDLLFrom(REXSTUB_OK));
    EXPECT_EQ(kREXImplError_DLLAlreadyLoaded, REXLoadDLL());
    EXPECT_EQ(TextModeBytes("open\n"), StubLog()) << "a counted load does not open again";
    REXUnloadDLL();
    REXUnloadDLL();
    EXPECT_EQ(51, REXCreate(nullptr, nullptr, 0, nullptr, nullptr)) << "still loaded at count 1";
    EXPECT_EQ(TextModeBytes("open\n"), StubLog());
    REXUnloadDLL();
    EXPECT_EQ(TextModeBytes("open\nclose\n"), StubLog());
    EXPECT_EQ(kREXImplError_DLLNotLoaded, REXCreate(nullptr, nullptr, 0, nullptr, nullptr));
    REXUnloadDLL(); // below zero: nothing
    EXPECT_EQ(TextModeBytes("open\nclose\n"), StubLog());
    // Loadable again afterwards.
    ASSERT_EQ(kREXError_NoError, REXLoadDLLFrom(REXSTUB_OK));
    REXUnloadDLL();
    EXPECT_EQ(TextModeBytes("open\nclose\nopen\nclose\n"), StubLog());
}

TEST_F(RexLoader, UnusableLibrariesAreRefusedAndNothingStaysLoaded)
{
    const std::string notALibrary = m_log; // a file that exists but is no library
    const struct
    {
        const char* what;
        std::string path;
        long code;
    } cases[] = {
        {"missing file", "/nonexistent/folder/librexshared.so", kREXLoadError_NotFound},
        {"not a library", notALibrary, kREXLoadError_NotLoadable},
        {"no version entry", REXSTUB_NO_VERSION, kREXLoadError_NoVersion},
        {"major version 2", REXSTUB_V2, kREXLoadError_WrongVersion},
        {"an entry point missing", REXSTUB_NO_TEMPO, kREXLoadError_EntryMissing},
        {"Open fails", REXSTUB_OPEN_FAILS, kREXLoadError_OpenFailed},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(c.code, REXLoadDLLFrom(c.path.c_str())) << c.what;
        EXPECT_EQ(kREXImplError_DLLNotLoaded, REXCreate(nullptr, nullptr, 0, nullptr, nullptr))
            << c.what;
    }
    // Only the library whose Open failed was opened, and none was closed.
    EXPECT_EQ(TextModeBytes("open\n"), StubLog());
    // A failed load leaves the loader ready for a good one.
    ASSERT_EQ(kREXError_NoError, REXLoadDLLFrom(REXSTUB_OK));
    REXUnloadDLL();
}

TEST_F(RexLoader, FindsTheRealLibraryBesideTheProgram)
{
    // The build puts a copy of the decoder library beside this test program.
    ASSERT_EQ(kREXError_NoError, REXLoadDLL());
    const loopbytes::Bytes file = loopbytes::ExampleFile();
    REXHandle h = 0;
    ASSERT_EQ(kREXError_NoError, REXCreate(&h, reinterpret_cast<const char*>(file.data()),
                                           long(file.size()), nullptr, nullptr));
    REXInfo info;
    ASSERT_EQ(kREXError_NoError, REXGetInfo(h, sizeof info, &info));
    EXPECT_EQ(30720, info.fPPQLength);
    REXSliceInfo slice;
    ASSERT_EQ(kREXError_NoError, REXGetSliceInfo(h, 1, sizeof slice, &slice));
    EXPECT_EQ(15360, slice.fPPQPos);
    float samples[2];
    float* buffers[1] = {samples};
    ASSERT_EQ(kREXError_NoError, REXRenderSlice(h, 1, 2, buffers));
    EXPECT_EQ(1.0f, samples[0]);
    EXPECT_EQ(kREXError_NoError, REXDelete(&h));
    REXUnloadDLL();
}

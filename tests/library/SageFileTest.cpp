/*
 * Tests SageFile, which writes a loop-suite description as XML through nested open and close calls
 * for the file, suite, loop, slices, sequence and steps; each test compares its output with exact
 * expected bytes. Every test uses a fresh temporary folder from the fixture and keeps the required
 * order: OpenFile, OpenSuite, the loop calls, CloseSuite, then CloseFile. Output goes first to a
 * temporary file beside data.xml and takes data.xml's place only when CloseFile succeeds. Several
 * tests therefore check that an abandoned, killed or over-full run leaves the earlier data.xml and
 * no leftover file.
 */
#include "ChildProcess.h"
#include "LibraryTest.h"
#include "SageFile.h"
#include "library/WorkedExample.h"

#include <climits>

namespace
{

// Name under which SageFile writes before CloseFile moves the result to data.xml; tests look for
// it to see whether an unfinished run left its file behind.
const char kTemp[] = "data.xml.quenzar-tmp";

class SageFileTest : public ::testing::Test
{
  protected:
    std::string Path() const { return m_folder.Dir() + "data.xml"; }
    std::string TempPath() const { return m_folder.Dir() + kTemp; }

    // Writes one suite through fill and returns the bytes of the finished file.
    template <typename Fill> std::string Written(const char* suite, Fill fill)
    {
        SageFile file;
        // EXPECT rather than ASSERT is used because gtest's ASSERT macros only work in functions
        // returning void, and this one returns the file's bytes.
        EXPECT_TRUE(file.OpenFile(Path().c_str()));
        file.OpenSuite(suite);
        fill(file);
        file.CloseSuite();
        // The file is read only after CloseFile, because until then the output sits under kTemp
        // and data.xml still holds whatever was there before.
        EXPECT_TRUE(file.CloseFile());
        return ReadFile(Path());
    }

    TempFolder m_folder;
};

// Builds the worked example's loop: STOP 44099 for 44100 frames, split into two slices of 22050
// frames. Its sequence runs at 15360 ticks per quarter in 4/4, and its two steps last 30720 ticks
// each and play slice 0, then slice 1. The closing step starts at 61440, four quarters of 15360,
// with END and SLICEINDEX of -1.
void TwoSliceLoop(SageFile& file, const char* name, float tempo)
{
    file.OpenLoop(name, 44099);
    file.AddSlice(0, 22049);
    file.AddSlice(22050, 44099);
    file.OpenSeq(tempo, 15360, 4, 4);
    file.AddStep(0, 30719, 0);
    file.AddStep(30720, 61439, 1);
    file.AddStep(61440, -1, -1);
    file.CloseSeq();
    file.CloseLoop();
}

TEST_F(SageFileTest, WorkedExampleByteForByte)
{
    std::string bytes = Written("Suite1", [](SageFile& f) { TwoSliceLoop(f, "Loop1", 120.0f); });
    // Any change in spacing, attribute order or line breaks fails this comparison.
    EXPECT_EQ(bytes, WorkedExampleXml());
}

TEST_F(SageFileTest, SecondLoopStartsOnANewLine)
{
    std::string bytes = Written("Suite1",
                                [](SageFile& f)
                                {
                                    TwoSliceLoop(f, "Loop1", 120.0f);
                                    TwoSliceLoop(f, "Loop1", 120.0f);
                                });
    // No loop ends with its own line break: the loops are joined by "\n", another "\n" precedes
    // the closing tag, and nothing follows </LOOPSUITE>.
    EXPECT_EQ(bytes, std::string(kSuiteDecl) + "<LOOPSUITE NAME = \"Suite1\">\n" + kWorkedLoop +
                         "\n" + kWorkedLoop + "\n</LOOPSUITE>");
}

TEST_F(SageFileTest, EmptySuiteIsTwoLinesWithoutFinalBreak)
{
    // With no loop the suite tag closes itself with "/>", so the file is the declaration plus that
    // one line.
    EXPECT_EQ(Written("Empty", [](SageFile&) {}),
              std::string(kSuiteDecl) + "<LOOPSUITE NAME = \"Empty\" />");
}

TEST_F(SageFileTest, LoopWithoutSlices)
{
    std::string bytes = Written("S",
                                [](SageFile& f)
                                {
                                    // OpenLoop's second argument is written as STOP, and the name
                                    // appears as both AUDIOFILENAME and NAME; with no AddSlice, no
                                    // SLICE element is written between LOOP and SLICESEQ.
                                    f.OpenLoop("Solo", -1);
                                    f.OpenSeq(120.0f, 15360, 4, 4);
                                    f.AddStep(61440, -1, -1);
                                    f.CloseSeq();
                                    f.CloseLoop();
                                });
    EXPECT_EQ(bytes,
              std::string(kSuiteDecl) +
                  "<LOOPSUITE NAME = \"S\">\n"
                  "<LOOP START = \"0\" STOP = \"-1\" AUDIOFILENAME = \"Solo\" NAME = \"Solo\">\n"
                  "<SLICESEQ TEMPO = \"42f00000\" TICKSPERQUARTER = \"15360\" TIMESIGNUM = \"4\" "
                  "TIMESIGDENOM = \"4\">\n"
                  "<SLICESEQSTEP BEGIN = \"61440\" END = \"-1\" SLICEINDEX = \"-1\" />\n"
                  "</SLICESEQ>\n"
                  "</LOOP>\n"
                  "</LOOPSUITE>");
}

TEST_F(SageFileTest, NegativeValuesHaveASignAndNoPadding)
{
    std::string bytes = Written("S",
                                [](SageFile& f)
                                {
                                    f.OpenLoop("L", -7);
                                    // The lowest 32-bit value is spelled -2147483647L - 1 because
                                    // 2147483648 does not fit a 32-bit long before negation; the
                                    // expected text shows every digit after a minus sign, with no
                                    // padding.
                                    f.AddSlice(-1, -2147483647L - 1);
                                    // Zero and negative sequence fields are written as given, with
                                    // no check on their range.
                                    f.OpenSeq(90.0f, -15360, -4, 0);
                                    f.AddStep(-100, -1, INT_MIN);
                                    f.CloseSeq();
                                    f.CloseLoop();
                                });
    EXPECT_EQ(bytes,
              std::string(kSuiteDecl) +
                  "<LOOPSUITE NAME = \"S\">\n"
                  "<LOOP START = \"0\" STOP = \"-7\" AUDIOFILENAME = \"L\" NAME = \"L\">\n"
                  "<SLICE BEGIN = \"-1\" END = \"-2147483648\" CLASS = \"0\" />\n"
                  "<SLICESEQ TEMPO = \"42b40000\" TICKSPERQUARTER = \"-15360\" TIMESIGNUM = \"-4\" "
                  "TIMESIGDENOM = \"0\">\n"
                  "<SLICESEQSTEP BEGIN = \"-100\" END = \"-1\" SLICEINDEX = \"-2147483648\" />\n"
                  "</SLICESEQ>\n"
                  "</LOOP>\n"
                  "</LOOPSUITE>");
}

TEST_F(SageFileTest, TempoIsTheFloatsBitsInHex)
{
    struct Case
    {
        float tempo;
        const char* text;
    };
    // TEMPO is the float's IEEE 754 bit pattern in lowercase hex, right-aligned in eight
    // characters and padded with spaces. So 0.0f gives seven spaces then 0, the denormal 1e-40f
    // gives three spaces then 116c2, and the set sign bit of -120.0f gives c2f00000.
    const Case cases[] = {
        {120.0f, "42f00000"}, {90.0f, "42b40000"},  {123.456f, "42f6e979"},
        {0.0f, "       0"},   {1e-40f, "   116c2"}, {-120.0f, "c2f00000"},
    };
    for (const Case& c : cases)
    {
        std::string bytes = Written("S",
                                    [&](SageFile& f)
                                    {
                                        f.OpenLoop("L", -1);
                                        f.OpenSeq(c.tempo, 15360, 4, 4);
                                        f.CloseSeq();
                                        f.CloseLoop();
                                    });
        // Only the TEMPO value is checked, by finding it between its attribute name and the next
        // attribute; a failure prints the whole file.
        EXPECT_NE(bytes.find(std::string("<SLICESEQ TEMPO = \"") + c.text + "\" TICKSPERQUARTER"),
                  std::string::npos)
            << c.text << "\n"
            << bytes;
    }
}

TEST_F(SageFileTest, AttributeValuesAreEscaped)
{
    struct Case
    {
        const char* name;
        const char* written;
    };
    // Only &, <, > and the double quote become entities. Apostrophes, UTF-8 bytes, tabs and
    // control bytes pass through unchanged, and an existing entity such as &amp; is escaped again,
    // giving &amp;amp;.
    const Case cases[] = {
        {"Plain", "Plain"},
        {"Rock & Roll", "Rock &amp; Roll"},
        {"<tag>", "&lt;tag&gt;"},
        {"say \"hi\"", "say &quot;hi&quot;"},
        {"&amp;", "&amp;amp;"},
        {"&&", "&amp;&amp;"},
        {"\"", "&quot;"},
        {"it's", "it's"},
        {"Caf\xc3\xa9 \xe2\x99\xaa", "Caf\xc3\xa9 \xe2\x99\xaa"},
        {"tab\tand\x01", "tab\tand\x01"},
        {"=;/\\#%", "=;/\\#%"},
        {"", ""},
    };
    for (const Case& c : cases)
    {
        std::string suite = Written(c.name, [](SageFile&) {});
        EXPECT_EQ(suite, std::string(kSuiteDecl) + "<LOOPSUITE NAME = \"" + c.written + "\" />")
            << c.name;

        // Each name is also checked as a loop name, where it must appear escaped the same way in
        // both AUDIOFILENAME and NAME.
        std::string loop = Written("S",
                                   [&](SageFile& f)
                                   {
                                       f.OpenLoop(c.name, 0);
                                       f.CloseLoop();
                                   });
        EXPECT_NE(loop.find(std::string("AUDIOFILENAME = \"") + c.written + "\" NAME = \"" +
                            c.written + "\" />"),
                  std::string::npos)
            << c.name;
    }
}

TEST_F(SageFileTest, FileAppearsOnlyWhenClosed)
{
    ASSERT_TRUE(WriteFile(Path(), "earlier"));
    SageFile file;
    ASSERT_TRUE(file.OpenFile(Path().c_str()));
    file.OpenSuite("S");
    file.CloseSuite();
    // Between CloseSuite and CloseFile the new content exists only in the temporary file; data.xml
    // still has its earlier bytes.
    EXPECT_EQ(ReadFile(Path()), "earlier");
    EXPECT_TRUE(Exists(TempPath()));
    ASSERT_TRUE(file.CloseFile());
    EXPECT_EQ(ReadFile(Path()), std::string(kSuiteDecl) + "<LOOPSUITE NAME = \"S\" />");
    // After CloseFile the temporary has become data.xml, so the folder lists just that one file.
    EXPECT_EQ(Listing(m_folder.Path()), std::vector<std::string>{"data.xml"});
    // A second CloseFile, with nothing open, returns false.
    EXPECT_FALSE(file.CloseFile());
}

TEST_F(SageFileTest, UnfinishedFileIsRemovedAndEarlierOneStays)
{
    ASSERT_TRUE(WriteFile(Path(), "earlier"));
    {
        SageFile file;
        ASSERT_TRUE(file.OpenFile(Path().c_str()));
        file.OpenSuite("Abandoned");
    }
    EXPECT_EQ(Listing(m_folder.Path()), std::vector<std::string>{"data.xml"});
    EXPECT_EQ(ReadFile(Path()), "earlier");
}

TEST_F(SageFileTest, OpenFileAbandonsTheFileStillOpen)
{
    std::string other = m_folder.Dir() + "other.xml";
    SageFile file;
    ASSERT_TRUE(file.OpenFile(other.c_str()));
    file.OpenSuite("Abandoned");
    file.OpenLoop("L", 0);
    // Opening a second file drops the first, unfinished one: neither other.xml nor its temporary
    // remains at the end.
    ASSERT_TRUE(file.OpenFile(Path().c_str()));
    file.OpenSuite("S");
    file.CloseSuite();
    ASSERT_TRUE(file.CloseFile());
    EXPECT_EQ(ReadFile(Path()), std::string(kSuiteDecl) + "<LOOPSUITE NAME = \"S\" />");
    EXPECT_EQ(Listing(m_folder.Path()), std::vector<std::string>{"data.xml"});
}

TEST_F(SageFileTest, KilledRunLeavesNoFileAndItsLeftoverGoesNextTime)
{
    ASSERT_TRUE(WriteFile(Path(), "earlier"));
    // The child ends with _exit while the suite is open, so no destructor runs and the temporary
    // stays, as a killed process would leave it. The _exit(2) on a failed OpenFile keeps that case
    // apart from the expected 1.
    int verdict = InChild(
        [&]
        {
            SageFile file;
            if (!file.OpenFile(Path().c_str()))
                _exit(2);
            file.OpenSuite("S");
            for (int i = 0; i < 1000; i++)
                file.AddSlice(i, i);
            _exit(1);
            return true;
        });
    EXPECT_EQ(verdict, 1);
    EXPECT_EQ(ReadFile(Path()), "earlier");
    EXPECT_TRUE(Exists(TempPath()));

    // The next run on the same path must clear the leftover temporary, leaving only the new
    // data.xml.
    std::string bytes = Written("S", [](SageFile&) {});
    EXPECT_EQ(bytes, std::string(kSuiteDecl) + "<LOOPSUITE NAME = \"S\" />");
    EXPECT_EQ(Listing(m_folder.Path()), std::vector<std::string>{"data.xml"});
}

TEST_F(SageFileTest, FileThatCannotBeCreated)
{
    std::string path = m_folder.Dir() + "missing/data.xml";
    SageFile file;
    // The parent folder does not exist, so OpenFile fails. The later calls are accepted with no
    // effect, CloseFile and OpenFile(nullptr) return false, and nothing is created.
    EXPECT_FALSE(file.OpenFile(path.c_str()));
    file.OpenSuite("S");
    file.OpenLoop("L", 0);
    file.CloseLoop();
    file.CloseSuite();
    EXPECT_FALSE(file.CloseFile());
    EXPECT_FALSE(file.OpenFile(nullptr));
    EXPECT_TRUE(Listing(m_folder.Path()).empty());
}

TEST_F(SageFileTest, DiskFullIsReportedAndLeavesNoFile)
{
    ASSERT_TRUE(WriteFile(Path(), "earlier"));
    int verdict = InChild(
        [&]
        {
            SageFile file;
            if (!file.OpenFile(Path().c_str()))
                return false;
            file.OpenSuite("S");
            for (int i = 0; i < 100; i++)
                TwoSliceLoop(file, "Loop1", 120.0f);
            file.CloseSuite();
            return file.CloseFile();
        },
        4096);
    EXPECT_EQ(verdict, 0);
    EXPECT_EQ(ReadFile(Path()), "earlier");
    EXPECT_EQ(Listing(m_folder.Path()), std::vector<std::string>{"data.xml"});
}

TEST_F(SageFileTest, SameFileWithinTheLimitIsWritten)
{
    int verdict = InChild(
        [&]
        {
            SageFile file;
            if (!file.OpenFile(Path().c_str()))
                return false;
            file.OpenSuite("S");
            TwoSliceLoop(file, "Loop1", 120.0f);
            file.CloseSuite();
            return file.CloseFile();
        },
        4096);
    EXPECT_EQ(verdict, 1);
    EXPECT_EQ(ReadFile(Path()), std::string(kSuiteDecl) + "<LOOPSUITE NAME = \"S\">\n" +
                                    kWorkedLoop + "\n</LOOPSUITE>");
}

} // namespace

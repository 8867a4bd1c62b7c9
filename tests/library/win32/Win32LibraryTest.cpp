// The Win32 halves of the library writer, the script reader and the import framework: the
// library root from the registry or its default, "SAGE" as a folder or a shortcut, refused
// names, data.xml with CR LF, the tempo, backslash paths, drives and folder listing.
#include "ProgramFilesValue.h"
#include "QorWide.h"
#include "TempFolder.h"
#include "TestFiles.h"
#include "library/WorkedExample.h"

#include "CDir.h"
#include "CFileSystemStd.h"
#include "InstallScript.h"
#include "SageFile.h"
#include "SageMaker.h"

#include <gtest/gtest.h>
#include <objidl.h>
#include <regex>
#include <shlobj.h>

#include <cstring>
#include <filesystem>

namespace
{

// The converter with its cursor in view.
class Maker : public SageMaker
{
  public:
    // Exposes the path of the protected m_dir_dest cursor, so the tests can see which folder
    // InitFolder left the converter in. On success that path ends with a backslash.
    std::string Cursor() { return m_dir_dest.GetPath(); }
};

// A shortcut file at link pointing at target, made through the shell-link interfaces.
bool MakeShortcut(const std::string& link, const std::string& target)
{
    // COM is started and stopped inside each call, so the helper needs no setup from the test. The
    // shell link is made in-process and released before CoUninitialize.
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    IShellLinkW* shell = nullptr;
    bool ok = false;
    if (SUCCEEDED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                   reinterpret_cast<void**>(&shell))))
    {
        IPersistFile* file = nullptr;
        // The target is stored first, and only then is the same object asked for its IPersistFile
        // interface. If either step fails, nothing is saved and the helper returns false.
        if (SUCCEEDED(shell->SetPath(QorWiden(target.c_str()).c_str())) &&
            SUCCEEDED(shell->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file))))
        {
            // Save writes the .lnk file at link, and TRUE makes that file the object's current
            // one. ok is true only when this save succeeded.
            ok = SUCCEEDED(file->Save(QorWiden(link.c_str()).c_str(), TRUE));
            file->Release();
        }
        shell->Release();
    }
    CoUninitialize();
    return ok;
}

TEST(Win32LibraryRoot, ComesFromTheRegistryValue)
{
    TempFolder tmp;
    ASSERT_TRUE(MakeFolders(tmp / "Spectrasonics\\SAGE"));
    ProgramFilesValue value(tmp.Path());
    Maker maker;
    ASSERT_TRUE(maker.InitFolder());
    EXPECT_EQ(maker.Cursor(), tmp / "Spectrasonics\\SAGE\\SAGE Libraries\\");
    EXPECT_TRUE(IsFolder(tmp / "Spectrasonics\\SAGE\\SAGE Libraries"));
}

TEST(Win32LibraryRoot, DefaultsToProgramFilesWhenTheValueIsMissing)
{
    // This test writes under the real C:\Program Files, so it needs rights there. The machine is
    // put back only through the removal at the end.
    const std::string sage = "C:\\Program Files\\Spectrasonics\\SAGE";
    ASSERT_TRUE(MakeFolders(sage));
    {
        ProgramFilesValue value("");
        Maker maker;
        ASSERT_TRUE(maker.InitFolder());
        EXPECT_EQ(maker.Cursor(), sage + "\\SAGE Libraries\\");
    }
    std::error_code ec;
    // The error_code form keeps a failed removal from throwing out of the test.
    std::filesystem::remove_all(L"C:\\Program Files\\Spectrasonics", ec);
}

TEST(Win32LibraryRoot, MissingInstrumentFolderFails)
{
    TempFolder tmp;
    ProgramFilesValue value(tmp.Path());
    // The same Maker is asked twice: first with no Spectrasonics folder at all, then with
    // Spectrasonics but no SAGE inside it. Both must fail, so the parent folder alone is not
    // enough.
    Maker maker;
    EXPECT_FALSE(maker.InitFolder());
    ASSERT_TRUE(MakeFolders(tmp / "Spectrasonics"));
    EXPECT_FALSE(maker.InitFolder());
}

TEST(Win32LibraryRoot, SageShortcutLeadsToItsTarget)
{
    TempFolder tmp;
    ASSERT_TRUE(MakeFolders(tmp / "Spectrasonics"));
    ASSERT_TRUE(MakeFolders(tmp / "Elsewhere\\Real SAGE"));
    // Only SAGE.lnk exists under Spectrasonics, and it points at a folder with another name. The
    // cursor must follow the link's target, and the library folders are made there rather than
    // beside the link.
    ASSERT_TRUE(MakeShortcut(tmp / "Spectrasonics\\SAGE.lnk", tmp / "Elsewhere\\Real SAGE"));
    ProgramFilesValue value(tmp.Path());
    Maker maker;
    ASSERT_TRUE(maker.InitFolder());
    EXPECT_EQ(maker.Cursor(), tmp / "Elsewhere\\Real SAGE\\SAGE Libraries\\");
    // InitFolder makes nothing called Product at the cursor, though it does make User Libraries.
    EXPECT_FALSE(maker.FolderExist("Product"));
    EXPECT_TRUE(IsFolder(tmp / "Elsewhere\\Real SAGE\\SAGE Libraries\\User Libraries"));
}

TEST(Win32LibraryRoot, AFolderIsPreferredToAShortcutOfTheSameName)
{
    TempFolder tmp;
    ASSERT_TRUE(MakeFolders(tmp / "Spectrasonics\\SAGE"));
    ASSERT_TRUE(MakeFolders(tmp / "Elsewhere"));
    // A real SAGE folder and a SAGE.lnk pointing elsewhere both exist here. The expected cursor
    // lies under the folder, so the folder is looked for before the shortcut.
    ASSERT_TRUE(MakeShortcut(tmp / "Spectrasonics\\SAGE.lnk", tmp / "Elsewhere"));
    ProgramFilesValue value(tmp.Path());
    Maker maker;
    ASSERT_TRUE(maker.InitFolder());
    EXPECT_EQ(maker.Cursor(), tmp / "Spectrasonics\\SAGE\\SAGE Libraries\\");
}

TEST(Win32LibraryCursor, NamesWindowsCannotHoldAreRefusedNotChanged)
{
    TempFolder tmp;
    CDir dir(tmp.Path().c_str());
    const std::string start = dir.GetPath();
    // CDir keeps its path with a trailing backslash, and the checks below rely on that to show the
    // cursor did not move.
    EXPECT_EQ(start, tmp.Path() + "\\");
    // The list covers characters Windows forbids in names, a trailing dot or space, and reserved
    // device names in any case or with an extension, such as aux and NUL.xml.
    const char* refused[] = {"a:b", "a*b",     "a?b",  "a\"b",    "a<b",    "a>b",
                             "a|b", "a/b",     "a\\b", "Suite.",  "Suite ", "CON",
                             "aux", "NUL.xml", "COM1", "lpt9.txt"};
    for (const char* name : refused)
    {
        EXPECT_FALSE(dir.CreateFolder(name)) << name;
        EXPECT_FALSE(dir.OpenFolder(name)) << name;
        // A refused CreateFolder or OpenFolder must leave the cursor where it was rather than
        // stepping into a renamed folder.
        EXPECT_EQ(std::string(dir.GetPath()), start) << name;
    }
    // Nothing was made under another name either.
    EXPECT_TRUE(std::filesystem::is_empty(QorWiden(tmp.Path().c_str())));
}

TEST(Win32LibraryCursor, NonAsciiNamesMakeTheirOwnFolders)
{
    TempFolder tmp;
    CDir dir(tmp.Path().c_str());
    // The name is given as raw multi-byte escapes. The check is that the same bytes come back in
    // the path and name a real folder.
    const char name[] = "Caf\xC3\xA9 \xC3\x9F \xE6\x97\xA5\xE6\x9C\xAC";
    ASSERT_TRUE(dir.CreateFolder(name));
    // CreateFolder makes the folder and moves the cursor into it. CloseFolder with the same name
    // steps back out, so OpenFolder can then enter the folder that now exists.
    EXPECT_EQ(std::string(dir.GetPath()), tmp / name + "\\");
    EXPECT_TRUE(IsFolder(tmp / name));
    ASSERT_TRUE(dir.CloseFolder(name));
    EXPECT_TRUE(dir.OpenFolder(name));
}

TEST(Win32SuiteFile, WorkedExampleHasCrLfLineBreaks)
{
    TempFolder tmp;
    const std::string path = tmp / "data.xml";
    SageFile file;
    ASSERT_TRUE(file.OpenFile(path.c_str()));
    // The open and close calls nest suite, loop and sequence in that order. With these arguments
    // the file must equal WorkedExampleXml with each line break turned to CR LF.
    file.OpenSuite("Suite1");
    file.OpenLoop("Loop1", 44099);
    file.AddSlice(0, 22049);
    file.AddSlice(22050, 44099);
    file.OpenSeq(SageMaker::LoopTempo(120000), 15360, 4, 4);
    file.AddStep(0, 30719, 0);
    file.AddStep(30720, 61439, 1);
    file.AddStep(61440, -1, -1);
    file.CloseSeq();
    file.CloseLoop();
    file.CloseSuite();
    ASSERT_TRUE(file.CloseFile());
    // Eleven line breaks, each CR LF.
    EXPECT_EQ(ReadFile(path), CrLf(WorkedExampleXml()));
    // After CloseFile, no file with the .quenzar-tmp suffix may remain beside data.xml.
    EXPECT_FALSE(Exists(path + ".quenzar-tmp"));
}

TEST(Win32SuiteFile, TempoIsExact)
{
    // Each case pairs a tempo in thousandths with the exact bit pattern of the float LoopTempo
    // must return. Copying the bits out with memcpy makes a result that is one unit off in the
    // last place fail.
    const struct
    {
        int32_t thousandths;
        uint32_t bits;
    } cases[] = {{120000, 0x42f00000u}, {90000, 0x42b40000u}, {60000, 0x42700000u}};
    for (const auto& c : cases)
    {
        float tempo = SageMaker::LoopTempo(c.thousandths);
        uint32_t bits;
        memcpy(&bits, &tempo, 4);
        EXPECT_EQ(bits, c.bits) << c.thousandths;
    }
}

TEST(Win32Script, ItemTextsUseBackslashesAndNamesFollowTheLastOne)
{
    InstallScript script;
    char path[] = "Loops/Kit 1/Beat.rx2";
    // FixPath rewrites the buffer in place, turning each forward slash into a backslash. file_name
    // takes the text after the last backslash, and BaseLoopName also drops the extension, writing
    // into a kLoopNameSize buffer.
    script.FixPath(path);
    EXPECT_STREQ(path, "Loops\\Kit 1\\Beat.rx2");
    EXPECT_STREQ(PocXml::file_name("C:\\Product\\Loops\\Kit 1\\Beat.rx2"), "Beat.rx2");
    char name[SageMaker::kLoopNameSize];
    SageMaker::BaseLoopName("C:\\Product\\Loops\\Kit 1\\Beat.rx2", name);
    EXPECT_STREQ(name, "Beat");
}

TEST(Win32FileSystem, DrivesAreNamedByKindAndLetterInLetterOrder)
{
    CFileSystemStd fs;
    fs.GetDriveList();
    ASSERT_GT(fs.DriveCount(), 0);
    // A drive name must read as a kind, a space, then the letter and a colon in brackets. Letters
    // A and B never match this pattern.
    const std::regex form("(.*) \\(([C-Z]):\\)");
    // Starting last at B lets the first drive be any of C to Z. EXPECT_GT then demands strictly
    // rising letters, so no letter may appear twice.
    char last = 'B';
    bool sawC = false;
    for (int i = 0; i < fs.DriveCount(); i++)
    {
        std::cmatch m;
        ASSERT_TRUE(std::regex_match(fs.DriveName(i), m, form)) << fs.DriveName(i);
        char letter = m[2].str()[0];
        EXPECT_GT(letter, last);
        last = letter;
        sawC = sawC || letter == 'C';
        const wchar_t root[] = {(wchar_t)letter, L':', L'\\', 0};
        // Only removable drives have their kind checked, against what Windows itself reports for
        // the root.
        if (GetDriveTypeW(root) == DRIVE_REMOVABLE)
        {
            EXPECT_EQ(m[1].str(), "Removable");
        }
    }
    // The C drive must be among the listed drives.
    EXPECT_TRUE(sawC);
}

TEST(Win32FileSystem, FolderListingSkipsHiddenEntries)
{
    TempFolder tmp;
    ASSERT_TRUE(WriteFile(tmp / "b.rx2", "1"));
    ASSERT_TRUE(WriteFile(tmp / "a.rcy", "1"));
    ASSERT_TRUE(WriteFile(tmp / "hidden.rx2", "1"));
    // The hidden flag is set after writing, so the file exists on disk but must not be listed.
    SetFileAttributesW(QorWiden((tmp / "hidden.rx2").c_str()).c_str(), FILE_ATTRIBUTE_HIDDEN);
    ASSERT_TRUE(MakeFolders(tmp / "Kit"));
    CFileSystemStd fs;
    ASSERT_TRUE(fs.OpenFolder(tmp.Path().c_str()));
    // Two files remain, with a.rcy listed before b.rx2 although b.rx2 was written first. The
    // folder Kit is counted apart from the files.
    ASSERT_EQ(fs.FileCount(), 2);
    EXPECT_STREQ(fs.FileName(0), "a.rcy");
    EXPECT_STREQ(fs.FileName(1), "b.rx2");
    ASSERT_EQ(fs.FolderCount(), 1);
    bool sub = false;
    // FolderName also reports through its out-parameter, which must come back true for Kit.
    EXPECT_STREQ(fs.FolderName(0, &sub), "Kit");
    EXPECT_TRUE(sub);
    // Opening a folder that does not exist fails.
    EXPECT_FALSE(fs.OpenFolder((tmp / "missing").c_str()));
}

} // namespace

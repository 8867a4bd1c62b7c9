// The Windows end-to-end cases' products and what each must leave behind. Run under wine by
// InstallerEndToEnd.sh, which starts quenzar.exe and clicks through it:
//
//     win32_installer_case make CASE FOLDER     the product in FOLDER\Product, the instrument's
//                                               folder made, an earlier library and log removed
//                                               (and the case's own library made, if it has one)
//     win32_installer_case check CASE FOLDER OUTCOME
//                                               the log line for line and the library (data.xml
//                                               byte for byte with CR LF, audio bit for bit,
//                                               nothing else); OUTCOME: declined, installed,
//                                               cancelled, noscript, noinstrument
//     win32_installer_case label CASE           the width in pixels of the final status line
//                                               of an installed run, in the status line's font
//     win32_installer_case layout               the window's layout as shell assignments, for
//                                               the driver's clicks and pixels: NAME_left,
//                                               NAME_top, NAME_right, NAME_bottom, NAME_x and
//                                               NAME_y (the centre) of each named rectangle
//
// CASE: "grooves" (two suites of a few loops); "duplicate" (the same under a name beyond ASCII,
// over an earlier installation of it); "failures" (loops and suites that cannot be installed,
// over a library that blocks two suites); "held" (a loop that the holding decoder holds the
// worker on, so that the run can be ended from outside while it converts); "noscript" is
// "grooves" without its install.xml, "noinstrument" "grooves" without the instrument's folder.
#include "ExpectedTexts.h"
#include "InstallerWindow.h"
#include "ProgramFilesValue.h"
#include "QorWide.h"
#include "TempPath.h"
#include "TestFiles.h"
#include "XDrawLib.h"

#include "library/ConvertTest.h"

#include <shlobj.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <set>
#include <system_error>
#include <string>
#include <vector>

using namespace convert;

namespace
{
enum class Kind
{
    kGood,
    kMissing, // not there
    kDamaged, // one byte of its audio changed
    kHeld,    // "HOLD": the holding decoder holds on it, then it fails
};

struct Loop
{
    std::string file; // below Loops\<suite>\, without ".rx2"
    TestLoop loop;
    Kind kind = Kind::kGood;
};

struct Suite
{
    std::string name;
    std::vector<Loop> loops;
    bool bBlocked = false;    // a file has its name, so its folder cannot be made
    bool bUnwritable = false; // a folder has the name of its data.xml
};

struct Product
{
    std::string name;
    std::vector<Suite> suites;
    bool bEarlier = false; // an earlier installation left a loop, a note and a half-written file
};

// The items a suite holds; the script's further ones are logged and left out.
const size_t kSuiteItems = 64;

// The loops of a suite that a run takes: no more than it holds.
size_t Held(const Suite& suite)
{
    return std::min(suite.loops.size(), kSuiteItems);
}

// Why a suite is not installed, as the log gives it: replacing a folder by a file is refused
// as access denied on Windows.
const char kCreateReason[] = "a file is in the way";
const char kWriteReason[] = "no permission";

std::string Reason(Kind kind)
{
    switch (kind)
    {
    case Kind::kGood:
        break;
    case Kind::kMissing:
        return "file missing";
    case Kind::kDamaged:
        return "damaged loop file: checksum mismatch: the audio is corrupt";
    case Kind::kHeld:
        return "not a loop file: fewer than 12 bytes";
    }
    return "";
}

Product MakeProduct(const std::string& which)
{
    Product product;
    if (which == "held")
    {
        product.name = "Kit";
        product.suites.push_back({"A",
                                  {{"a", EvenLoop(2, 16, 44100, {1000, 1200}, 5, 5)},
                                   {"gone", TestLoop(), Kind::kHeld},
                                   {"c", EvenLoop(1, 16, 44100, {900}, 6, 5)}}});
        product.suites.push_back({"B", {{"b", EvenLoop(1, 24, 48000, {700, 800}, 7, 5)}}});
        return product;
    }
    // The ASCII twin of the duplicate case's name: where the text of both is drawn is compared.
    product.name = "Cafe Unicode";
    if (which == "failures")
    {
        product.suites.push_back({"Drums",
                                  {{"One", EvenLoop(1, 16, 44100, {100, 50}, 11, 5)},
                                   {"gone", TestLoop(), Kind::kMissing},
                                   {"Broken", EvenLoop(2, 16, 44100, {60}, 12, 5), Kind::kDamaged},
                                   {"Two", EvenLoop(2, 24, 44100, {70}, 13, 5)}}});
        product.suites.push_back({"Blocked", {{"Three", EvenLoop(1, 16, 44100, {80}, 14, 5)}}});
        product.suites.back().bBlocked = true;
        // One item more than a suite holds.
        Suite many{"Many", {}};
        for (uint32_t i = 0; i <= kSuiteItems; i++)
            many.loops.push_back(
                {"L" + std::to_string(i), EvenLoop(1, 16, 8000, {10}, 100 + i, 5)});
        product.suites.push_back(many);
        product.suites.push_back({"Pads", {{"Pad", EvenLoop(2, 16, 44100, {90}, 15, 5)}}});
        product.suites.back().bUnwritable = true;
        return product;
    }
    if (which == "duplicate")
    {
        product.name = u8"Caf\u00e9 \u00dcn\u00efcode";
        product.bEarlier = true;
    }
    product.suites.push_back({"Drums",
                              {{"Mono Beat", EvenLoop(1, 16, 44100, {1000, 2500, 700}, 1, 5)},
                               {"Kit & Co", EvenLoop(2, 24, 48000, {3000, 1200}, 2, 5)},
                               {"Stereo Fill", EvenLoop(2, 16, 22050, {800, 900, 1000}, 3, 5)}}});
    product.suites.push_back(
        {"Bass", {{"Low One", EvenLoop(1, 24, 96000, {4000, 4000, 4000, 4000}, 4, 5)}}});
    return product;
}

std::string Licence(const Product& product)
{
    return "Terms of the " + product.name + ". The sounds of this product are licensed, not sold.";
}

// The all-users application-data folder, where the log goes.
std::string CommonAppData()
{
    wchar_t path[MAX_PATH];
    if (!SHGetSpecialFolderPathW(nullptr, path, CSIDL_COMMON_APPDATA, FALSE))
        return std::string();
    return QorNarrow(path);
}

// The Program Files folder that the registry names, as the installer reads it.
std::string ProgramFiles()
{
    const std::string folder = ProgramFilesValue::Current();
    return folder.empty() ? "C:\\Program Files" : folder;
}

std::string Log()
{
    return CommonAppData() + "\\Tessary\\installer.log";
}

std::string UserLibraries()
{
    return ProgramFiles() + "\\Spectrasonics\\SAGE\\SAGE Libraries\\User Libraries\\";
}

std::string ItemPath(const std::string& folder, const Suite& suite, const Loop& loop)
{
    return folder + "\\Product\\Loops\\" + suite.name + "\\" + loop.file + ".rx2";
}

// What an earlier installation left in the product's folder and stays there.
const char kOldAudio[] = "Drums\\Old Loop\\Audio";
const char kNote[] = "Notes.txt";

// The product's folder as the case finds it: an earlier installation's leftovers (a half-written
// data.xml among them), a file where a suite's folder goes, a folder where a data.xml goes.
bool MakeLibrary(const Product& product)
{
    const std::string folder = UserLibraries() + product.name + "\\";
    if (product.bEarlier &&
        !(MakeFolders(folder + "Drums\\Old Loop") && WriteFile(folder + kOldAudio, "old audio") &&
          WriteFile(folder + "Drums\\data.xml" + kTempSuffix, "<half") &&
          WriteFile(folder + kNote, "kept")))
        return false;
    for (const Suite& suite : product.suites)
    {
        if ((suite.bBlocked &&
             !(MakeFolders(folder) && WriteFile(folder + suite.name, "a file"))) ||
            (suite.bUnwritable && !MakeFolders(folder + suite.name + "\\data.xml")))
            return false;
    }
    return true;
}

bool Make(const Product& product, const std::string& folder, bool bScript, bool bInstrument)
{
    std::error_code ignored;
    std::filesystem::remove_all(QorWiden((ProgramFiles() + "\\Spectrasonics").c_str()), ignored);
    std::filesystem::remove(QorWiden(Log().c_str()), ignored);
    std::filesystem::remove_all(QorWiden((folder + "\\Product").c_str()), ignored);
    if ((bInstrument &&
         !(MakeFolders(ProgramFiles() + "\\Spectrasonics\\SAGE") && MakeLibrary(product))) ||
        !MakeFolders(folder + "\\Product\\Installer"))
        return false;
    std::string xml = "<product name='" + product.name + "'>";
    for (const Suite& suite : product.suites)
    {
        if (!MakeFolders(folder + "\\Product\\Loops\\" + suite.name))
            return false;
        xml += "<suite name='" + suite.name + "'>";
        for (const Loop& loop : suite.loops)
        {
            loopbytes::Bytes bytes = LoopFile(loop.loop);
            if (loop.kind == Kind::kDamaged)
                bytes[bytes.size() - 2] ^= 0x10;
            const std::string content = loop.kind == Kind::kHeld
                                            ? std::string("HOLD")
                                            : std::string(bytes.begin(), bytes.end());
            if (loop.kind != Kind::kMissing && !WriteFile(ItemPath(folder, suite, loop), content))
                return false;
            // The script names its items with "/", as every script does.
            std::string item = "Loops/" + suite.name + "/" + loop.file + ".rx2";
            size_t amp;
            while ((amp = item.find("& ")) != std::string::npos)
                item.replace(amp, 1, "&amp;");
            xml += "<item>" + item + "</item>";
        }
        xml += "</suite>";
    }
    xml += "</product><License>" + Licence(product) + "</License>";
    return !bScript || WriteFile(folder + "\\Product\\Installer\\install.xml", xml);
}

int g_failures = 0;

void Expect(bool bOk, const std::string& what)
{
    if (bOk)
        return;
    fprintf(stderr, "FAILED: %s\n", what.c_str());
    g_failures++;
}

void ExpectEqual(const std::string& expected, const std::string& actual, const std::string& what)
{
    Expect(expected == actual, what + "\n--- expected:\n" + expected + "\n--- actual:\n" + actual);
}

// The library after a run that began `begun` loops (in the script's order): every loop begun
// and converted has its audio, bit for bit, in a suite whose data.xml describes it byte for byte
// (CR LF); a blocked suite has no folder, an unwritable one keeps no audio; what an earlier
// installation left stays, but for its half-written file; nothing else.
void ExpectLibrary(const Product& product, size_t begun)
{
    const std::string root = UserLibraries() + product.name + "\\";
    // Every path with the folders above it, as Tree lists them.
    std::set<std::string> expected;
    auto add = [&expected](const std::string& path)
    {
        for (size_t at = path.find('/'); at != std::string::npos && at + 1 < path.size();
             at = path.find('/', at + 1))
            expected.insert(path.substr(0, at + 1));
        expected.insert(path);
    };
    if (product.bEarlier)
    {
        add(product.name + "/Drums/Old Loop/Audio");
        add(product.name + "/" + kNote);
        ExpectEqual("old audio", ReadFile(root + kOldAudio), kOldAudio);
        ExpectEqual("kept", ReadFile(root + kNote), kNote);
    }
    for (const Suite& suite : product.suites)
    {
        const std::string folder = product.name + "/" + suite.name;
        if (suite.bBlocked)
            add(folder);
        if (suite.bUnwritable)
            add(folder + "/data.xml/");
        const size_t count = std::min(begun, Held(suite));
        begun -= count;
        if (count == 0 || suite.bBlocked || suite.bUnwritable)
            continue;
        add(folder + "/data.xml");
        std::vector<std::pair<std::string, TestLoop>> written;
        for (size_t i = 0; i < count; i++)
        {
            const Loop& loop = suite.loops[i];
            if (loop.kind != Kind::kGood)
                continue;
            written.emplace_back(loop.file, loop.loop);
            add(folder + "/" + loop.file + "/Audio");
            const std::string audio = root + suite.name + "\\" + loop.file + "\\Audio";
            const Aiff aiff = ParseAiff(ReadFile(audio));
            Expect(aiff.ok && aiff.channels == loop.loop.channels && aiff.bits == loop.loop.depth &&
                       aiff.rate == RateBytes(loop.loop.rate) &&
                       aiff.samples == SlicedSamples(loop.loop),
                   audio + " bit for bit");
        }
        ExpectEqual(CrLf(SuiteXml(suite.name, written)), ReadFile(root + suite.name + "\\data.xml"),
                    folder + "/data.xml");
    }
    std::string want, have;
    for (const std::string& path : expected)
        want += path + "\n";
    for (const std::string& path : Tree(UserLibraries()))
        have += path + "\n";
    ExpectEqual(want, have, "the library's tree");
}

// The line of the licence page, last of the script's reading: only the Windows installer logs it.
const std::string kLogLicence = "*** Display the license ***\r\n";

std::string LoadLog(const Product& product, const std::string& folder)
{
    std::string log = LogProduct(product.name);
    for (const Suite& suite : product.suites)
    {
        log += LogSuite(suite.name);
        for (size_t i = 0; i < suite.loops.size(); i++)
        {
            log += LogItem(ItemPath(folder, suite, suite.loops[i]));
            if (suite.loops[i].kind == Kind::kMissing)
                log += kLogFileNotFound;
            if (i >= kSuiteItems)
                log += kLogTooManyFiles;
        }
    }
    return log + kLogLicence;
}

// The log of a run that began `begun` loops; every suite begun is finished.
std::string RunLog(const Product& product, const std::string& folder, size_t begun)
{
    std::string log = LogConvertAllSuites(product.suites.size());
    for (const Suite& suite : product.suites)
    {
        if (begun == 0)
            break;
        log += LogConvertSuite(suite.name, Held(suite));
        const size_t count = std::min(begun, Held(suite));
        begun -= count;
        if (suite.bBlocked)
        {
            log += LogCannotCreateSuite(kCreateReason);
            continue;
        }
        for (size_t i = 0; i < count; i++)
        {
            const Loop& loop = suite.loops[i];
            log += LogAddRexFile(ItemPath(folder, suite, loop));
            if (loop.kind != Kind::kGood)
                log += LogCannotConvertFile(Reason(loop.kind));
        }
        if (suite.bUnwritable)
            log += LogCannotWriteSuite(kWriteReason);
    }
    return log;
}

// The status line at the end of a whole run: every loop not installed is counted.
std::string FinalLabel(const Product& product)
{
    size_t listed = 0, failed = 0;
    for (const Suite& suite : product.suites)
    {
        listed += suite.loops.size();
        for (size_t i = 0; i < suite.loops.size(); i++)
            if (suite.bBlocked || suite.bUnwritable || suite.loops[i].kind != Kind::kGood ||
                i >= kSuiteItems)
                failed++;
    }
    if (failed == 0)
        return product.name + " has been successfully installed";
    return product.name + ": " + std::to_string(failed) + " of " + std::to_string(listed) +
           " loops could not be installed";
}

int Check(const Product& product, const std::string& folder, const std::string& outcome)
{
    const std::string log = ReadFile(Log());
    if (outcome == "noscript")
    {
        ExpectEqual("", log, "the log of a product without script");
        ExpectLibrary(product, 0);
    }
    else if (outcome == "noinstrument")
    {
        // The script is read; the box comes before the licence page.
        const std::string load = LoadLog(product, folder);
        ExpectEqual(load.substr(0, load.size() - kLogLicence.size()), log, "the log");
        Expect(!Exists(ProgramFiles() + "\\Spectrasonics"), "nothing made for the instrument");
    }
    else if (outcome == "declined")
    {
        ExpectEqual(LoadLog(product, folder), log, "the log");
        ExpectLibrary(product, 0);
    }
    else if (outcome == "installed")
    {
        ExpectEqual(LoadLog(product, folder) + RunLog(product, folder, SIZE_MAX), log, "the log");
        ExpectLibrary(product, SIZE_MAX);
    }
    else if (outcome == "cancelled")
    {
        // Ended while the worker was held in the second loop of the first suite: that loop fails
        // as it would have anyway, the first one is in the library, the rest was never begun.
        ExpectEqual(LoadLog(product, folder) + RunLog(product, folder, 2) + kLogCancelled, log,
                    "the log");
        ExpectLibrary(product, 2);
    }
    else
    {
        fprintf(stderr, "unknown outcome %s\n", outcome.c_str());
        return 2;
    }
    return g_failures == 0 ? 0 : 1;
}

// The advance width of the final status line in the status line's font (bold, kind 2), as the
// toolkit measures it: the screen must show text that wide from the line's left margin.
int LabelWidth(const Product& product)
{
    XDrawLib draw;
    draw.SetTextFont(2);
    return draw.DrawTextSize(FinalLabel(product).c_str()).right;
}
void PrintBox(const char* name, const Box& box)
{
    printf("%s_left=%d %s_top=%d %s_right=%d %s_bottom=%d %s_x=%d %s_y=%d\n", name, box.left, name,
           box.top, name, box.right, name, box.bottom, name, box.CentreX(), name, box.CentreY());
}

// The layout that the driver clicks and reads pixels by, as shell assignments.
void PrintLayout()
{
    printf("window_cx=%d window_cy=%d alert_cx=%d alert_cy=%d button_face_y=%d\n", kWindowCx,
           kWindowCy, kAlertCx, kAlertCy, kButtonFaceY);
    PrintBox("licence", kLicenceBox);
    PrintBox("status", kStatusLine);
    PrintBox("suite_bar", kBar[0]);
    PrintBox("file_bar", kBar[1]);
    PrintBox("link", kLink);
    PrintBox("decline", kDecline);
    PrintBox("right_button", kRightButton);
    PrintBox("alert_button", kAlertButton);
    PrintBox("alert_message", kAlertMessage);
}
} // namespace

int main(int argc, char** argv)
{
    const char usage[] =
        "usage: win32_installer_case layout | make|check|label CASE [FOLDER [OUTCOME]]\n";
    if (argc == 2 && std::string(argv[1]) == "layout")
    {
        PrintLayout();
        return 0;
    }
    if (argc < 3)
    {
        fprintf(stderr, usage);
        return 2;
    }
    const std::string command = argv[1], which = argv[2];
    const bool bGrooves = which == "noscript" || which == "noinstrument";
    const Product product = MakeProduct(bGrooves ? "grooves" : which);
    if (command == "label")
    {
        printf("%d\n", LabelWidth(product));
        return 0;
    }
    if (command == "make" && argc == 4)
        return Make(product, argv[3], which != "noscript", which != "noinstrument") ? 0 : 1;
    if (command == "check" && argc == 5)
        return Check(product, argv[3], argv[4]);
    fprintf(stderr, usage);
    return 2;
}

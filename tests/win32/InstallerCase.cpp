// The Windows end-to-end cases' products and what each must leave behind. Run under wine by
// InstallerEndToEnd.sh, which starts quenzar.exe and clicks through it:
//
//     win32_installer_case make CASE FOLDER     the product in FOLDER\Product, the instrument's
//                                               folder made, an earlier library and log removed
//     win32_installer_case check CASE FOLDER OUTCOME
//                                               the log line for line and the library (data.xml
//                                               byte for byte with CR LF, audio bit for bit);
//                                               OUTCOME: declined, installed, cancelled,
//                                               noscript, noinstrument
//
// CASE: "grooves" (two suites of a few loops) or "held" (a loop that the holding decoder holds
// the worker on, so that the run can be ended from outside while it converts); "noscript" is
// "grooves" without its install.xml, "noinstrument" "grooves" without the instrument's folder.
#include "ProgramFilesValue.h"
#include "QorWide.h"
#include "TestFiles.h"

#include "library/ConvertTest.h"

#include <shlobj.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <string>
#include <vector>

using namespace convert;

namespace
{
struct Loop
{
    std::string file; // below Loops\<suite>\, without ".rx2"
    TestLoop loop;
    bool bHold = false; // the file is "HOLD": the holding decoder holds on it, then it fails
};

struct Suite
{
    std::string name;
    std::vector<Loop> loops;
};

struct Product
{
    std::string name;
    std::vector<Suite> suites;
};

Product MakeProduct(const std::string& which)
{
    Product product;
    if (which == "held")
    {
        product.name = "Kit";
        product.suites.push_back({"A",
                                  {{"a", EvenLoop(2, 16, 44100, {1000, 1200}, 5, 5)},
                                   {"gone", TestLoop(), true},
                                   {"c", EvenLoop(1, 16, 44100, {900}, 6, 5)}}});
        product.suites.push_back({"B", {{"b", EvenLoop(1, 24, 48000, {700, 800}, 7, 5)}}});
        return product;
    }
    product.name = "Wine Grooves";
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

bool Make(const Product& product, const std::string& folder, bool bScript, bool bInstrument)
{
    std::error_code ignored;
    std::filesystem::remove_all(QorWiden((ProgramFiles() + "\\Spectrasonics").c_str()), ignored);
    std::filesystem::remove(QorWiden(Log().c_str()), ignored);
    std::filesystem::remove_all(QorWiden((folder + "\\Product").c_str()), ignored);
    if ((bInstrument && !MakeFolders(ProgramFiles() + "\\Spectrasonics\\SAGE")) ||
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
            const loopbytes::Bytes bytes = LoopFile(loop.loop);
            const std::string content =
                loop.bHold ? std::string("HOLD") : std::string(bytes.begin(), bytes.end());
            if (!WriteFile(ItemPath(folder, suite, loop), content))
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

// The library holds exactly the first `count` loops of every suite listed in `suites`, each
// with its data.xml.
void ExpectLibrary(const Product& product, size_t suites, size_t count)
{
    const std::string productFolder = UserLibraries() + product.name;
    if (suites == 0)
    {
        Expect(!Exists(productFolder), "no product folder: " + productFolder);
        return;
    }
    for (size_t s = 0; s < product.suites.size(); s++)
    {
        const Suite& suite = product.suites[s];
        const std::string folder = productFolder + "\\" + suite.name + "\\";
        if (s >= suites)
        {
            Expect(!Exists(folder), "suite never begun: " + folder);
            continue;
        }
        std::vector<std::pair<std::string, TestLoop>> written;
        for (size_t i = 0; i < suite.loops.size() && i < count; i++)
            written.emplace_back(suite.loops[i].file, suite.loops[i].loop);
        ExpectEqual(CrLf(SuiteXml(suite.name, written)), ReadFile(folder + "data.xml"),
                    folder + "data.xml");
        std::vector<std::string> entries;
        for (const auto& entry : std::filesystem::directory_iterator(QorWiden(folder.c_str())))
            entries.push_back(QorNarrow(entry.path().filename().wstring().c_str()));
        Expect(entries.size() == written.size() + 1,
               folder + " holds " + std::to_string(entries.size()) + " entries");
        for (const auto& loop : written)
        {
            const Aiff aiff = ParseAiff(ReadFile(folder + loop.first + "\\Audio"));
            Expect(aiff.ok && aiff.channels == loop.second.channels &&
                       aiff.bits == loop.second.depth && aiff.rate == RateBytes(loop.second.rate) &&
                       aiff.samples == SlicedSamples(loop.second),
                   folder + loop.first + "\\Audio bit for bit");
        }
    }
}

std::string LoadLog(const Product& product, const std::string& folder)
{
    std::string log = "Product: [" + product.name + "]\r\n";
    for (const Suite& suite : product.suites)
    {
        log += "  Suite: [" + suite.name + "]\r\n";
        for (const Loop& loop : suite.loops)
            log += "    " + ItemPath(folder, suite, loop) + "\r\n";
    }
    return log + "*** Display the license ***\r\n";
}

std::string RunLog(const Product& product, const std::string& folder, size_t count)
{
    std::string log = "*** ConvertAllSuites(" + std::to_string(product.suites.size()) + ") ***\r\n";
    for (const Suite& suite : product.suites)
    {
        log += "  ConvertSuite: " + suite.name + "(" + std::to_string(suite.loops.size()) + ")\r\n";
        for (size_t i = 0; i < suite.loops.size() && i < count; i++)
            log += "    AddRexFile: " + ItemPath(folder, suite, suite.loops[i]) + "\r\n";
    }
    return log;
}

int Check(const Product& product, const std::string& folder, const std::string& outcome)
{
    const std::string log = ReadFile(Log());
    if (outcome == "noscript")
    {
        ExpectEqual("", log, "the log of a product without script");
        ExpectLibrary(product, 0, 0);
    }
    else if (outcome == "noinstrument")
    {
        // The script is read; the box comes before the licence page.
        const std::string load = LoadLog(product, folder);
        ExpectEqual(load.substr(0, load.find("*** Display")), log, "the log");
        Expect(!Exists(ProgramFiles() + "\\Spectrasonics"), "nothing made for the instrument");
    }
    else if (outcome == "declined")
    {
        ExpectEqual(LoadLog(product, folder), log, "the log");
        ExpectLibrary(product, 0, 0);
    }
    else if (outcome == "installed")
    {
        ExpectEqual(LoadLog(product, folder) + RunLog(product, folder, SIZE_MAX), log, "the log");
        ExpectLibrary(product, product.suites.size(), SIZE_MAX);
    }
    else if (outcome == "cancelled")
    {
        // Ended while the worker was held in the second loop of the first suite: that loop fails
        // as it would have anyway, the first one is in the library, the rest was never begun.
        const Suite& first = product.suites[0];
        std::string run = "*** ConvertAllSuites(" + std::to_string(product.suites.size()) +
                          ") ***\r\n  ConvertSuite: " + first.name + "(" +
                          std::to_string(first.loops.size()) + ")\r\n";
        for (size_t i = 0; i < 2; i++)
            run += "    AddRexFile: " + ItemPath(folder, first, first.loops[i]) + "\r\n";
        run += "  *** Error: Cannot convert file ***\r\n"
               "    reason: not a loop file: fewer than 12 bytes\r\n"
               "*** Installation cancelled ***\r\n";
        ExpectEqual(LoadLog(product, folder) + run, log, "the log");
        ExpectLibrary(product, 1, 1);
    }
    else
    {
        fprintf(stderr, "unknown outcome %s\n", outcome.c_str());
        return 2;
    }
    return g_failures == 0 ? 0 : 1;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc < 4)
    {
        fprintf(stderr, "usage: win32_installer_case make|check CASE FOLDER [OUTCOME]\n");
        return 2;
    }
    const std::string command = argv[1], which = argv[2], folder = argv[3];
    const bool bGrooves = which == "noscript" || which == "noinstrument";
    const Product product = MakeProduct(bGrooves ? "grooves" : which);
    if (command == "make")
        return Make(product, folder, which != "noscript", which != "noinstrument") ? 0 : 1;
    if (command == "check" && argc == 5)
        return Check(product, folder, argv[4]);
    fprintf(stderr, "usage: win32_installer_case make|check CASE FOLDER [OUTCOME]\n");
    return 2;
}

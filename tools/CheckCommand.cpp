// quenzar-tool check: a product folder as the installer will install it. The script is read by
// the installer's own reader and rules, and every loop is decoded through the importer and the
// decoder library that the product ships; nothing is installed and no log is written.
#include "CFileSystemStd.h"
#include "CImportRex.h"
#include "CDir.h"
#include "CRawFile.h"
#include "LoopErrors.h"
#include "QevUtils.h"
#include "QorDir.h"
#include "QorPath.h"
#include "QorString.h"
#include "QorError.h"
#include "RexModule.h"
#include "SageMaker.h"
#include "ScriptCheck.h"
#include "ToolCommands.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace
{
const char kCommand[] = "check";

// Printed as is by CheckCommand for a help request.
const char kHelp[] =
    "usage: quenzar-tool check PATH [--json]\n"
    "\n"
    "Checks a product folder (PATH is the folder or its Installer/install.xml) as the installer\n"
    "will install it: reads the script with the installer's own rules and decodes every loop\n"
    "through the decoder library in the product's Installer folder (the tool's own when the\n"
    "product has none). Nothing is installed and no log is written. The script is also read as\n"
    "standard XML, and where the two readings part is a warning.\n"
    "\n"
    "Each finding is one line, install.xml:LINE:COLUMN: error: ... (or warning:), the place\n"
    "of the element it concerns; a finding of the script as a whole has no place.\n"
    "\n"
    "Errors: a damaged script (a tag too long, elements nested too deep, the end of the file\n"
    "inside a tag or element, a NUL byte), an empty script or one without product, an absolute\n"
    "or too long item path, a missing or unreadable file, a file beyond the 64 of a suite, a\n"
    "name no folder can have, a loop that cannot be installed (with the installer's reason).\n"
    "Warnings: suites of one name (merged), loops installed under another name, a loop without\n"
    "slices, a missing License, names cut to fit, double-quoted attributes, a literal \"&\",\n"
    "bytes that are not UTF-8, items or links leading outside the product folder, and every\n"
    "place where standard XML reads the script otherwise.\n"
    "\n"
    "  --json   one JSON object instead: {\"product\", \"errors\", \"warnings\", \"findings\":\n"
    "           [{\"line\", \"column\", \"severity\", \"message\"}], \"suites\": [{\"name\",\n"
    "           \"files\", \"missing\": [path], \"beyond64\": [path], \"failed\": [{\"path\",\n"
    "           \"reason\"}], \"renamed\": [{\"path\", \"as\"}], \"refused\": [name], \"frames\",\n"
    "           \"bytes\"}]}\n"
    "\n"
    "Exit status: 0 the product installs without error (warnings allowed), 1 errors,\n"
    "2 bad usage.\n";

// What the installer writes for one loop, once decoded.
struct Loop
{
    std::string path;
    std::string name;
    // One entry per slice: the slice's frame count here and its tick position in sliceTicks, in
    // slice order.
    std::vector<uint32_t> sliceFrames;
    std::vector<long> sliceTicks;
    REXInfo info = {};
    // The sum of every slice's frames. CheckSuite uses it for the size and duration totals.
    long long frames = 0;
    // These defaults remain for a loop without slices, because Decode changes them only slice by
    // slice.
    int channels = 2;
    int bits = 16;
    long rate = 44100;
};

struct Failure
{
    std::string path;
    std::string reason;
};

struct Rename
{
    std::string path;
    std::string as;
};

struct SuiteReport
{
    std::string name;
    int files = 0;
    std::vector<std::string> missing;
    std::vector<std::string> beyond64;
    std::vector<Failure> failed;
    std::vector<Rename> renamed;
    std::vector<std::string> refused; // the product's name first when it is refused
    std::vector<Loop> loops;          // those that will be installed
    // Summed only over the loops in loops. bytes is -1 when data.xml could not be written to
    // measure it.
    long long frames = 0;
    long long bytes = 0;
    // Adds only loops whose rate is above zero.
    double seconds = 0.0;
};

// A name the library's folder cursor refuses, so that its folder is never made.
bool RefusedFolderName(const std::string& name)
{
    return !CDir::ValidName(name.c_str());
}

// The importer with its stream and file system, as the converter makes it.
class Decoder
{
  public:
    // The stream and file system are marked AutoDiscard and handed to m_rex, which then owns both.
    // A library path is set only when one is given; otherwise m_rex keeps its own default.
    explicit Decoder(const std::string& library) : m_stream(new CRawFile)
    {
        CFileSystemStd* files = new CFileSystemStd;
        m_stream->AutoDiscard();
        files->AutoDiscard();
        m_rex.SetStreamAndFile(m_stream, files);
        if (!library.empty())
            m_rex.SetLibraryPath(library.c_str());
    }

    // Decodes the loop at path as the converter reads it, every frame of every slice; the
    // converter's reason when it fails.
    bool Decode(Loop& loop, std::string& reason)
    {
        // A path of kPathSize characters or more is refused before the importer sees it.
        if (loop.path.size() >= size_t(KixImport::kPathSize))
        {
            reason = QorErrText(QorErr::kPathTooLong);
            return false;
        }
        CProgramInfo prog;
        if (!m_rex.GetProgramInfo(loop.path.c_str(), &prog))
        {
            // An open failure is explained from the stream's open error together with the
            // importer's last result.
            reason = LoopReadFailure(m_stream->OpenError(), m_rex.GetLastResult());
            return false;
        }
        if (!m_rex.GetRexInfo(&loop.info))
            return Failed(reason);
        // Each keygroup is one slice, and its first zone names the slice's sample.
        const int n = prog.kgGetSize();
        for (int k = 0; k < n; k++)
        {
            const CKeygroupInfo* kg = prog.kgGetAt(k);
            CSampleInfo sinfo;
            if (!m_rex.GetSampleInfo(kg->zone[0].iSmpl, &sinfo))
                return Failed(reason);
            // dwSmplEnd is the index of the last frame, so a slice ending at 999 holds 1000
            // frames.
            loop.sliceFrames.push_back(sinfo.dwSmplEnd + 1);
            loop.sliceTicks.push_back(m_rex.GetSliceTickPos(k));
            loop.frames += sinfo.dwSmplEnd + 1;
            // Rate and bits are overwritten by each slice, so the last slice's values are kept.
            loop.rate = long(sinfo.frequency);
            loop.bits = sinfo.bits;
            if (kg->zone[0].sType == 0)
                loop.channels = 1;
            const long block =
                kg->zone[0].sType == 0 ? SageMaker::kAudioSize : SageMaker::kAudioSize / 2;
            // Every frame is decoded and discarded, only so that a failure the converter would hit
            // is found here. A read of zero or fewer frames fails the loop.
            for (uint32_t left = sinfo.dwSmplEnd + 1; left > 0;)
            {
                const long want = left < uint32_t(block) ? long(left) : block;
                const long got = m_rex.GetSampleData(sinfo, m_audio.data(), want);
                if (got <= 0)
                    return Failed(reason);
                left -= uint32_t(got);
            }
        }
        // Checked after all slices, on the total of every slice's frames.
        if (loop.frames > INT32_MAX)
        {
            reason = "loop too long: more than 2147483647 frames";
            return false;
        }
        if (loop.bits != 16 && loop.bits != 24)
        {
            reason = "damaged loop file: bit depth other than 16 or 24";
            return false;
        }
        return true;
    }

  private:
    bool Failed(std::string& reason)
    {
        // The reason comes from the importer's last result, as the converter reports it.
        reason = LoopFailureReason(m_rex.GetLastResult());
        return false;
    }

    CRawFile* m_stream; // owned by m_rex
    CImportRex m_rex;
    // A scratch buffer that every Decode call reuses.
    std::vector<float> m_audio = std::vector<float>(size_t(SageMaker::kAudioSize));
};

// The loop name before any cut or number: the file name without its last four characters.
std::string PlainLoopName(const std::string& path)
{
    // Only '/' counts as a separator. "dir/Beat.rx2" gives "Beat", while "a.rx" (4 characters) is
    // kept whole.
    const size_t slash = path.rfind('/');
    std::string file = slash == std::string::npos ? path : path.substr(slash + 1);
    if (file.size() >= 5)
        file.resize(file.size() - 4);
    return file;
}

// The size of the suite's data.xml, written for real through the converter's own writer into a
// temporary folder; -1 (and bytes -1 in the report) when that cannot be done.
long long DataXmlSize(const SuiteReport& suite)
{
    const char* tmp = getenv("TMPDIR");
    // TMPDIR is used only when it is an absolute path; otherwise /tmp. mkdtemp rewrites the XXXXXX
    // in place, which is why it gets the string's own buffer.
    std::string folder = std::string(tmp && tmp[0] == '/' ? tmp : "/tmp") + "/quenzar-check-XXXXXX";
    if (!mkdtemp(&folder[0]))
        return -1;
    const std::string path = folder + "/data.xml";
    long long size = -1;
    {
        // The inner block ends the writer's life before the file is deleted and the folder
        // removed.
        SageMaker writer;
        if (writer.OpenFile(path.c_str()))
        {
            writer.OpenSuite(suite.name.c_str());
            for (const Loop& loop : suite.loops)
                writer.DescribeLoop(loop.name.c_str(), loop.sliceFrames, loop.sliceTicks,
                                    loop.info);
            writer.SageFile::CloseSuite();
            // The size is taken only when CloseFile succeeds; otherwise it stays -1.
            if (writer.CloseFile())
                size = QevFileSize(path.c_str());
        }
    }
    // Runs whether or not writing succeeded, so the temporary folder is removed in every case.
    QevFileDelete(path.c_str());
    rmdir(folder.c_str());
    return size;
}

// The folder a path leads to in the end, links followed; empty when it cannot be resolved.
std::string Resolved(const std::string& path)
{
    char resolved[PATH_MAX];
    // realpath follows links and resolves "." and "..". Any failure, such as a missing file, gives
    // "".
    return realpath(path.c_str(), resolved) ? resolved : "";
}

// The loops of one suite in the order of the run, each named as the converter names it; the
// findings at the items' places.
SuiteReport CheckSuite(const ScriptReading& reading, const ScriptSuite& suite,
                       const std::string& productFolder, Decoder& decoder,
                       std::vector<Finding>& findings)
{
    SuiteReport report;
    report.name = suite.name;
    report.files = int(suite.items.size());
    // A refused product name goes into every suite's list. Its single finding is added by
    // CheckCommand.
    if (RefusedFolderName(reading.product))
        report.refused.push_back(reading.product);
    if (RefusedFolderName(suite.name))
    {
        report.refused.push_back(suite.name);
        findings.push_back(
            {suite.line, suite.column, true,
             "no folder can be named \"" + suite.name + "\": the suite cannot be installed"});
    }

    SageMaker names;
    // Items past the 64 a suite holds, and items with an incomplete or absolute path, are only
    // recorded here; this loop adds no finding for them.
    for (const ScriptItem& item : suite.items)
    {
        // Records an error finding at the current item's line and column.
        auto error = [&](const std::string& message) {
            findings.push_back({item.line, item.column, true, message});
        };
        if (!item.held)
        {
            report.beyond64.push_back(item.path);
            continue;
        }
        if (!item.whole || item.absolute)
        {
            report.missing.push_back(item.path);
            continue;
        }
        Loop loop;
        loop.path = item.path;
        if (!QevFileExist(loop.path.c_str()))
        {
            report.missing.push_back(loop.path);
            error("file missing: " + loop.path);
            continue;
        }
        const std::string target = Resolved(loop.path);
        // The prefix includes the "/" so that /p/Prod/x counts as inside /p/Prod, while
        // /p/Product2/x does not. A target that cannot be resolved gives no warning. This finding
        // is only a warning (false).
        if (!target.empty() &&
            target.compare(0, productFolder.size() + 1, productFolder + "/") != 0)
            findings.push_back({item.line, item.column, false,
                                "the item leads outside the product folder, to " + target +
                                    ": it is installed only where that file is shipped too"});
        std::string reason;
        // Decoding comes before naming, so a loop that fails takes no name from the suite.
        if (!decoder.Decode(loop, reason))
        {
            report.failed.push_back({loop.path, reason});
            error("the loop cannot be installed: " + reason + ": " + loop.path);
            continue;
        }
        // LoopName proposes a name, and TakeLoopName reserves it only after the folder-name check.
        // A refused loop therefore leaves its name free for later items.
        char as[SageMaker::kLoopNameSize];
        names.LoopName(loop.path.c_str(), as);
        loop.name = as;
        if (RefusedFolderName(loop.name))
        {
            const std::string why = "the loop name \"" + loop.name + "\" cannot be a folder name";
            report.failed.push_back({loop.path, why});
            error("the loop cannot be installed: " + why + ": " + loop.path);
            continue;
        }
        names.TakeLoopName(as);
        char base[SageMaker::kLoopNameSize];
        SageMaker::BaseLoopName(loop.path.c_str(), base);
        const std::string plain = PlainLoopName(loop.path);
        // The cause of a rename is chosen in order. A name equal to the base name means it was
        // cut. A base name that matches a file the suite writes comes next. Any other difference
        // is a name already taken by another loop.
        if (loop.name != plain)
        {
            report.renamed.push_back({loop.path, loop.name});
            const std::string why =
                loop.name == base ? "its name is cut to fit"
                : QevSameFileName(base, "data.xml") || QevSameFileName(base, "data.xml.quenzar-tmp")
                    ? "its name is that of a file the suite writes"
                    : "another loop of the suite has its name";
            findings.push_back({item.line, item.column, false,
                                "installed as \"" + loop.name + "\" (" + why + "): " + loop.path});
        }
        // A loop without slices is still installed, so this is only a warning.
        if (loop.sliceFrames.empty())
            findings.push_back(
                {item.line, item.column, false,
                 "a loop without slices: installed as an empty Audio: " + loop.path});
        report.loops.push_back(loop);
    }

    // A suite whose folder cannot be made installs nothing.
    if (!report.refused.empty())
    {
        report.loops.clear();
        return report;
    }
    for (const Loop& loop : report.loops)
    {
        report.frames += loop.frames;
        // Each loop adds 54 bytes plus frames × channels × bytes per sample. For example, 1000
        // stereo 16-bit frames give 54 + 4000 = 4054.
        report.bytes += 54 + loop.frames * loop.channels * (loop.bits / 8);
        if (loop.rate > 0)
            report.seconds += double(loop.frames) / double(loop.rate);
    }
    const long long xml = DataXmlSize(report);
    // A data.xml that could not be measured turns the whole suite's byte count into -1.
    report.bytes = xml < 0 ? -1 : report.bytes + xml;
    return report;
}

// A JSON string: quotes, backslashes and control characters escaped, UTF-8 kept, any byte that
// is no UTF-8 replaced by U+FFFD.
std::string Json(const std::string& text)
{
    std::string out = "\"";
    const size_t n = text.size();
    for (size_t i = 0; i < n;)
    {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == '"' || c == '\\')
        {
            out += '\\';
            out += char(c);
            i++;
            continue;
        }
        if (c < 0x20)
        {
            char escaped[8];
            snprintf(escaped, sizeof escaped, "\\u%04x", c);
            out += escaped;
            i++;
            continue;
        }
        // The lead byte gives the sequence length. Bytes 0x80–0xC1 and 0xF5–0xFF cannot start a
        // sequence and give 0.
        size_t len = c < 0x80                ? 1
                     : c >= 0xC2 && c < 0xE0 ? 2
                     : c >= 0xE0 && c < 0xF0 ? 3
                     : c >= 0xF0 && c < 0xF5 ? 4
                                             : 0;
        // Every following byte must be a continuation byte (10xxxxxx) within the text. A short or
        // broken sequence sets len to 0.
        for (size_t k = 1; k < len; k++)
        {
            if (i + k >= n || (static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80)
                len = 0;
        }
        if (len == 0)
        {
            out += "\\ufffd";
            i++;
            continue;
        }
        out.append(text, i, len);
        i += len;
    }
    return out + "\"";
}

std::string JsonList(const std::vector<std::string>& items)
{
    std::string out = "[";
    for (size_t i = 0; i < items.size(); i++)
        out += (i ? "," : "") + Json(items[i]);
    return out + "]";
}

// Writes the whole report as a single line on stdout, in the layout the help text gives for
// --json.
void PrintJson(const std::string& product, size_t errors, size_t warnings,
               const std::vector<Finding>& findings, const std::vector<SuiteReport>& suites)
{
    std::string out = "{\"product\":" + Json(product) + ",\"errors\":" + std::to_string(errors) +
                      ",\"warnings\":" + std::to_string(warnings) + ",\"findings\":[";
    for (size_t i = 0; i < findings.size(); i++)
    {
        const Finding& f = findings[i];
        out += std::string(i ? "," : "") + "{\"line\":" + std::to_string(f.line) +
               ",\"column\":" + std::to_string(f.column) +
               ",\"severity\":" + (f.error ? "\"error\"" : "\"warning\"") +
               ",\"message\":" + Json(f.message) + "}";
    }
    out += "],\"suites\":[";
    for (size_t i = 0; i < suites.size(); i++)
    {
        const SuiteReport& s = suites[i];
        out += std::string(i ? "," : "") + "{\"name\":" + Json(s.name) +
               ",\"files\":" + std::to_string(s.files) + ",\"missing\":" + JsonList(s.missing) +
               ",\"beyond64\":" + JsonList(s.beyond64) + ",\"failed\":[";
        for (size_t k = 0; k < s.failed.size(); k++)
            out += std::string(k ? "," : "") + "{\"path\":" + Json(s.failed[k].path) +
                   ",\"reason\":" + Json(s.failed[k].reason) + "}";
        out += "],\"renamed\":[";
        for (size_t k = 0; k < s.renamed.size(); k++)
            out += std::string(k ? "," : "") + "{\"path\":" + Json(s.renamed[k].path) +
                   ",\"as\":" + Json(s.renamed[k].as) + "}";
        out += "],\"refused\":" + JsonList(s.refused) + ",\"frames\":" + std::to_string(s.frames) +
               ",\"bytes\":" + std::to_string(s.bytes) + "}";
    }
    // The final "]}" closes the suites array and the object.
    printf("%s]}\n", out.c_str());
}

void PrintText(const std::string& product, const std::string& script, const std::string& library,
               size_t errors, size_t warnings, const std::vector<Finding>& findings,
               const std::vector<SuiteReport>& suites)
{
    printf("Product \"%s\" (%s)\n", product.c_str(), script.c_str());
    // An empty library means the decoder was left at its default path.
    printf("Decoder %s\n", library.empty() ? "library beside quenzar-tool (the product ships none)"
                                           : library.c_str());
    for (const SuiteReport& s : suites)
        printf("Suite \"%s\": %d file%s, %zu to install, %.3f s (%lld frames), %lld bytes\n",
               s.name.c_str(), s.files, s.files == 1 ? "" : "s", s.loops.size(), s.seconds,
               s.frames, s.bytes);
    for (const Finding& f : findings)
        printf("%s\n", FindingLine(f).c_str());
    printf("%zu error%s, %zu warning%s: %s\n", errors, errors == 1 ? "" : "s", warnings,
           warnings == 1 ? "" : "s",
           errors ? "the product would not install completely" : "the product installs completely");
}

// The program folder that holds install.xml, for an absolute product folder or script path.
std::string ProgramFolder(const std::string& path)
{
    // For a folder, "/p/Prod" gives "/p/Prod/Installer/". For a file,
    // "/p/Prod/Installer/install.xml" gives "/p/Prod/Installer/".
    if (QorIsFolder(path.c_str()))
        return path + (path.back() == '/' ? "" : "/") + "Installer/";
    return path.substr(0, path.rfind('/') + 1);
}

// The parent of a program folder (that ends with its delimiter), with its delimiter: the folder
// item paths are relative to.
std::string ParentFolder(const std::string& programFolder)
{
    QorDir dir;
    dir.SetPath(programFolder.c_str());
    dir.CloseFolder();
    return dir.GetPath();
}
} // namespace

// Returns kToolSuccess for help or a check without errors, kToolBadInput when errors were found,
// and the usage or input error status otherwise.
int CheckCommand(int argc, char** argv)
{
    if (ToolWantsHelp(argc, argv))
    {
        fputs(kHelp, stdout);
        return kToolSuccess;
    }
    const char* path;
    bool json;
    if (int status = ToolPathAndJson(kCommand, "path", argc, argv, &path, &json))
        return status;

    // Item paths are formed from the program folder, absolute as they are at installation.
    char absolute[PATH_MAX];
    // realpath both makes the path absolute and fails for one that does not exist. In JSON mode an
    // object with one error is printed even then.
    if (!realpath(path, absolute))
    {
        if (json)
            PrintJson("", 1, 0, {}, {});
        return ToolInputError(kCommand, path, "no such product folder or install.xml");
    }
    const std::string given = absolute;
    const std::string programFolder = ProgramFolder(given);
    const std::string script = programFolder + "install.xml";
    struct stat st;
    // A file given on the command line must be exactly the program folder's install.xml. Any other
    // file, such as Installer/other.xml, is refused.
    const bool isFile = stat(given.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
    std::vector<char> bytes;
    std::string why;
    if ((isFile && given != script) || !ToolReadFile(script.c_str(), bytes, why))
    {
        if (json)
            PrintJson("", 1, 0, {}, {});
        return ToolInputError(kCommand, isFile ? given : script, "no readable install.xml");
    }

    const std::string text(bytes.begin(), bytes.end());
    const std::string root = ParentFolder(programFolder);
    ScriptReading reading = ReadScriptForCheck(text, root);
    std::vector<Finding> findings = reading.findings;
    std::vector<SuiteReport> suites;
    // The decoder library in the program folder is used only when it exists there. Otherwise the
    // empty path leaves Decoder at its default.
    const std::string beside = programFolder + RexModule::FileName();
    const std::string library = QevFileExist(beside.c_str()) ? beside : "";
    // When the script is not whole, no suite is checked and only the reading's findings are
    // reported.
    if (reading.whole)
    {
        CompareWithStandardXml(text, reading, findings);
        if (RefusedFolderName(reading.product))
            findings.push_back({reading.productLine, reading.productColumn, true,
                                "no folder can be named \"" + reading.product +
                                    "\" (the product's name): no suite can be installed"});
        // One decoder serves every suite, so its importer and buffer are reused throughout.
        Decoder decoder(library);
        // Drops root's trailing delimiter. CheckSuite appends "/" itself for the prefix test.
        const std::string productFolder = root.substr(0, root.size() - 1);
        for (const ScriptSuite& suite : reading.suites)
            suites.push_back(CheckSuite(reading, suite, productFolder, decoder, findings));
    }
    // In the order of the script; findings of the script as a whole first.
    std::stable_sort(findings.begin(), findings.end(),
                     [](const Finding& a, const Finding& b)
                     { return a.line != b.line ? a.line < b.line : a.column < b.column; });
    size_t errors = 0;
    for (const Finding& f : findings)
        errors += f.error;
    // Every finding that is not an error is a warning.
    const size_t warnings = findings.size() - errors;

    if (json)
        PrintJson(reading.product, errors, warnings, findings, suites);
    else
        PrintText(reading.product, script, library, errors, warnings, findings, suites);
    // Warnings alone still give success.
    return errors ? kToolBadInput : kToolSuccess;
}

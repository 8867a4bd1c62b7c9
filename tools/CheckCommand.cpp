// quenzar-tool check: a product folder as the installer will install it. The script is read by
// the installer's own reader and rules, and every loop is decoded through the importer and the
// decoder library that the product ships; nothing is installed and no log is written.
#include "CFileSystemStd.h"
#include "CImportRex.h"
#include "CRawFile.h"
#include "InstallScript.h"
#include "LoopErrors.h"
#include "QevUtils.h"
#include "QorDir.h"
#include "QorPath.h"
#include "QorString.h"
#include "RexModule.h"
#include "SageMaker.h"
#include "ToolCommands.h"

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

const char kHelp[] =
    "usage: quenzar-tool check PATH [--json]\n"
    "\n"
    "Checks a product folder (PATH is the folder or its Installer/install.xml) as the installer\n"
    "will install it: reads the script with the installer's own rules and decodes every loop\n"
    "through the decoder library in the product's Installer folder (the tool's own when the\n"
    "product has none). Nothing is installed and no log is written.\n"
    "\n"
    "Per suite: the files listed, those missing, those beyond the 64 a suite holds, names no\n"
    "folder can have, loops that fail to decode (with the reason), loops that will be\n"
    "installed under another name, the duration and the bytes the library will take.\n"
    "\n"
    "Errors: a missing or unreadable script, a missing file, a file beyond 64, a refused name,\n"
    "a loop that fails to decode. Warnings: renamed loops.\n"
    "\n"
    "  --json   one JSON object instead: {\"product\", \"errors\", \"warnings\", \"suites\":\n"
    "           [{\"name\", \"files\", \"missing\": [path], \"beyond64\": [path], \"failed\":\n"
    "           [{\"path\", \"reason\"}], \"renamed\": [{\"path\", \"as\"}], \"refused\": [name],\n"
    "           \"frames\", \"bytes\"}]}\n"
    "\n"
    "Exit status: 0 the product installs without error (warnings allowed), 1 errors,\n"
    "2 bad usage.\n";

// What the installer writes for one loop, once decoded.
struct Loop
{
    std::string path;
    std::string name;
    std::vector<uint32_t> sliceFrames;
    std::vector<long> sliceTicks;
    REXInfo info = {};
    long long frames = 0;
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
    bool productRefused = false;
    std::vector<Loop> loops; // those that will be installed
    long long frames = 0;
    long long bytes = 0;
    double seconds = 0.0;

    size_t Errors() const
    {
        return missing.size() + beyond64.size() + failed.size() + refused.size();
    }
};

// One item of the script, its path formed as the installer forms it; whole is false for a path
// that did not fit, which the installer does not keep.
struct Item
{
    std::string path;
    bool whole;
};

// The installer keeps the first 64 items of a suite, not the others: their paths are read
// here from the script by the same reader, in the installer's walk.
std::vector<std::vector<Item>> ScriptItems(InstallScript& script, const char* programFolder)
{
    std::vector<std::vector<Item>> suites;
    PocXml xml;
    QorDir dir;
    dir.SetPath(programFolder);
    const char* scriptPath = dir.MakeFilePath("install.xml", nullptr);
    if (!scriptPath || !xml.OpenFile(scriptPath))
        return suites;
    dir.CloseFolder();
    const std::string root = dir.GetPath();
    char tag[512];
    while (xml.GetTag(0, tag))
    {
        if (PocXml::strmatch(tag, "License"))
            break;
        if (!PocXml::strmatch(tag, "product"))
            continue;
        while (xml.GetTag(1, tag))
        {
            if (!PocXml::strmatch(tag, "suite"))
                continue;
            suites.emplace_back();
            while (xml.GetTag(2, tag))
            {
                if (!PocXml::strmatch(tag, "item"))
                    continue;
                char rexFile[512];
                bool whole = xml.GetString(rexFile, sizeof rexFile) < int(sizeof rexFile);
                script.FixPath(rexFile);
                char path[1024];
                QorStrCopy(path, sizeof path, root.c_str());
                whole = QorStrAppend(path, sizeof path, rexFile) < sizeof path && whole;
                suites.back().push_back({path, whole});
            }
        }
    }
    xml.CloseFile();
    return suites;
}

// A name the library's folder cursor refuses, so that its folder is never made.
bool RefusedFolderName(const std::string& name)
{
    return !CDir::ValidName(name.c_str());
}

bool ReadableFile(const char* path)
{
    struct stat st;
    return stat(path, &st) == 0 && S_ISREG(st.st_mode) && access(path, R_OK) == 0;
}

// The importer with its stream and file system, as the converter makes it.
class Decoder
{
  public:
    explicit Decoder(const std::string& library)
    {
        CRawFile* stream = new CRawFile;
        CFileSystemStd* files = new CFileSystemStd;
        stream->AutoDiscard();
        files->AutoDiscard();
        m_rex.SetStreamAndFile(stream, files);
        if (!library.empty())
            m_rex.SetLibraryPath(library.c_str());
    }

    // Decodes the loop at path as the converter reads it, every frame of every slice; the
    // reason when it fails.
    bool Decode(Loop& loop, std::string& reason)
    {
        if (!ReadableFile(loop.path.c_str()))
        {
            reason = "not a readable file";
            return false;
        }
        CProgramInfo prog;
        if (!m_rex.GetProgramInfo(loop.path.c_str(), &prog) || !m_rex.GetRexInfo(&loop.info))
            return Failed(reason);
        const int n = prog.kgGetSize();
        for (int k = 0; k < n; k++)
        {
            const CKeygroupInfo* kg = prog.kgGetAt(k);
            CSampleInfo sinfo;
            if (!m_rex.GetSampleInfo(kg->zone[0].iSmpl, &sinfo))
                return Failed(reason);
            loop.sliceFrames.push_back(sinfo.dwSmplEnd + 1);
            loop.sliceTicks.push_back(m_rex.GetSliceTickPos(k));
            loop.frames += sinfo.dwSmplEnd + 1;
            loop.rate = long(sinfo.frequency);
            loop.bits = sinfo.bits;
            if (kg->zone[0].sType == 0)
                loop.channels = 1;
            const long block =
                kg->zone[0].sType == 0 ? SageMaker::kAudioSize : SageMaker::kAudioSize / 2;
            for (uint32_t left = sinfo.dwSmplEnd + 1; left > 0;)
            {
                const long want = left < uint32_t(block) ? long(left) : block;
                const long got = m_rex.GetSampleData(sinfo, m_audio.data(), want);
                if (got <= 0)
                    return Failed(reason);
                left -= uint32_t(got);
            }
        }
        if (loop.bits != 16 && loop.bits != 24)
        {
            reason = "samples of " + std::to_string(loop.bits) + " bits cannot be installed";
            return false;
        }
        if (loop.frames > INT32_MAX)
        {
            reason = "too many frames for an audio file";
            return false;
        }
        return true;
    }

  private:
    bool Failed(std::string& reason)
    {
        reason = LoopErrorText(m_rex.GetLastResult());
        return false;
    }

    CImportRex m_rex;
    std::vector<float> m_audio = std::vector<float>(size_t(SageMaker::kAudioSize));
};

// The loop name before any cut or number: the file name without its last four characters.
std::string PlainLoopName(const std::string& path)
{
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
    std::string folder = std::string(tmp && tmp[0] == '/' ? tmp : "/tmp") + "/quenzar-check-XXXXXX";
    if (!mkdtemp(&folder[0]))
        return -1;
    const std::string path = folder + "/data.xml";
    long long size = -1;
    {
        SageMaker writer;
        if (writer.OpenFile(path.c_str()))
        {
            writer.OpenSuite(suite.name.c_str());
            for (const Loop& loop : suite.loops)
                writer.DescribeLoop(loop.name.c_str(), loop.sliceFrames, loop.sliceTicks,
                                    loop.info);
            writer.SageFile::CloseSuite();
            if (writer.CloseFile())
                size = QevFileSize(path.c_str());
        }
    }
    QevFileDelete(path.c_str());
    rmdir(folder.c_str());
    return size;
}

SuiteReport CheckSuite(const char* product, const char* name, const SageSuite& suite,
                       const std::vector<Item>& items, Decoder& decoder)
{
    SuiteReport report;
    report.name = name;
    report.files = suite.ListedCount();
    report.productRefused = RefusedFolderName(product);
    if (report.productRefused)
        report.refused.push_back(product);
    if (RefusedFolderName(name))
        report.refused.push_back(name);

    // The script's items, those the installer keeps among them in order.
    int held = 0;
    for (const Item& item : items)
    {
        if (!item.whole)
            report.missing.push_back(item.path);
        else if (held < suite.FileCount())
            held++;
        else
            report.beyond64.push_back(item.path);
    }

    // The loops in the order of the run, naming each as the converter does.
    SageMaker names;
    for (int j = 0; j < suite.FileCount(); j++)
    {
        Loop loop;
        loop.path = suite.FilePath(j);
        if (!QevFileExist(loop.path.c_str()))
        {
            report.missing.push_back(loop.path);
            continue;
        }
        std::string reason;
        if (!decoder.Decode(loop, reason))
        {
            report.failed.push_back({loop.path, reason});
            continue;
        }
        char as[SageMaker::kLoopNameSize];
        names.LoopName(loop.path.c_str(), as);
        loop.name = as;
        if (RefusedFolderName(loop.name))
        {
            report.failed.push_back(
                {loop.path, "the loop name \"" + loop.name + "\" cannot be a folder name"});
            continue;
        }
        names.TakeLoopName(as);
        if (loop.name != PlainLoopName(loop.path))
            report.renamed.push_back({loop.path, loop.name});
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
        report.bytes += 54 + loop.frames * loop.channels * (loop.bits / 8);
        if (loop.rate > 0)
            report.seconds += double(loop.frames) / double(loop.rate);
    }
    const long long xml = DataXmlSize(report);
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
        size_t len = c < 0x80                ? 1
                     : c >= 0xC2 && c < 0xE0 ? 2
                     : c >= 0xE0 && c < 0xF0 ? 3
                     : c >= 0xF0 && c < 0xF5 ? 4
                                             : 0;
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

void PrintJson(const std::string& product, size_t errors, size_t warnings,
               const std::vector<SuiteReport>& suites)
{
    std::string out = "{\"product\":" + Json(product) + ",\"errors\":" + std::to_string(errors) +
                      ",\"warnings\":" + std::to_string(warnings) + ",\"suites\":[";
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
    printf("%s]}\n", out.c_str());
}

void PrintText(const std::string& product, const std::string& script, const std::string& library,
               size_t errors, size_t warnings, const std::vector<SuiteReport>& suites)
{
    printf("Product \"%s\" (%s)\n", product.c_str(), script.c_str());
    printf("Decoder %s\n", library.empty() ? "library beside quenzar-tool (the product ships none)"
                                           : library.c_str());
    for (const SuiteReport& s : suites)
    {
        printf("Suite \"%s\": %d file%s, %zu to install, %.3f s (%lld frames), %lld bytes\n",
               s.name.c_str(), s.files, s.files == 1 ? "" : "s", s.loops.size(), s.seconds,
               s.frames, s.bytes);
        for (size_t k = 0; k < s.refused.size(); k++)
            printf("  error: no folder can be named \"%s\" (the %s name): the suite cannot be "
                   "installed\n",
                   s.refused[k].c_str(), k == 0 && s.productRefused ? "product's" : "suite's");
        for (const std::string& path : s.missing)
            printf("  error: missing: %s\n", path.c_str());
        for (const std::string& path : s.beyond64)
            printf("  error: beyond the 64 files of a suite: %s\n", path.c_str());
        for (const Failure& f : s.failed)
            printf("  error: cannot decode: %s: %s\n", f.path.c_str(), f.reason.c_str());
        for (const Rename& r : s.renamed)
            printf("  warning: installed as \"%s\": %s\n", r.as.c_str(), r.path.c_str());
    }
    printf("%zu error%s, %zu warning%s: %s\n", errors, errors == 1 ? "" : "s", warnings,
           warnings == 1 ? "" : "s",
           errors ? "the product would not install completely" : "the product installs completely");
}

// The program folder that holds install.xml, for an absolute product folder or script path.
std::string ProgramFolder(const std::string& path)
{
    if (QorIsFolder(path.c_str()))
        return path + (path.back() == '/' ? "" : "/") + "Installer/";
    return path.substr(0, path.rfind('/') + 1);
}
} // namespace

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
    if (!realpath(path, absolute))
    {
        if (json)
            PrintJson("", 1, 0, {});
        return ToolInputError(kCommand, path, "no such product folder or install.xml");
    }
    const std::string given = absolute;
    const std::string programFolder = ProgramFolder(given);
    const std::string script = programFolder + "install.xml";
    struct stat st;
    const bool isFile = stat(given.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
    InstallScript installer;
    if ((isFile && given != script) || !installer.LoadScriptFrom(programFolder.c_str(), nullptr))
    {
        if (json)
            PrintJson("", 1, 0, {});
        return ToolInputError(kCommand, isFile ? given : script, "no readable install.xml");
    }

    const std::string beside = programFolder + RexModule::FileName();
    const std::string library = QevFileExist(beside.c_str()) ? beside : "";
    Decoder decoder(library);

    const std::vector<std::vector<Item>> items = ScriptItems(installer, programFolder.c_str());
    List1<SageSuite>& list = installer.SuiteList();
    std::vector<SuiteReport> suites;
    size_t errors = 0;
    size_t warnings = 0;
    for (int i = 0; i < list.Count(); i++)
    {
        const std::vector<Item> none;
        suites.push_back(CheckSuite(installer.ProductName(), list.GetName(i), *list.GetData(i),
                                    size_t(i) < items.size() ? items[size_t(i)] : none, decoder));
        errors += suites.back().Errors();
        warnings += suites.back().renamed.size();
    }

    if (json)
        PrintJson(installer.ProductName(), errors, warnings, suites);
    else
        PrintText(installer.ProductName(), script, library, errors, warnings, suites);
    return errors ? kToolBadInput : kToolSuccess;
}

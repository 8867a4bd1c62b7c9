// quenzar-tool make-product: a folder of audio files per suite becomes a product folder that the
// installer installs: loops packed, install.xml written, the program folder copied, and the
// result checked the way the installer will read it.
#include "LanguageTag.h"
#include "LoopPicture.h"
#include "QorDir.h"
#include "QorText.h"
#include "ToolCommands.h"
#include "Translation.h"

#include <sndfile.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace
{
const char kCommand[] = "make-product";

const char kHelp[] =
    "usage: quenzar-tool make-product SRC -o PRODUCT --name NAME [--licence FILE]\n"
    "                                 [--licence-lang LANG=FILE]... [--installer DIR]\n"
    "                                 [--grid N (--tempo BPM | --bars N)]\n"
    "                                 [--sig N/D] [--png]\n"
    "\n"
    "Makes a product folder from SRC, which holds one folder per suite with its audio files\n"
    "(WAV, AIFF, FLAC: whatever libsndfile reads; other files are passed over). Each file is\n"
    "packed into PRODUCT/Loops/<suite>/<file name>.rx2 with --detect (or --grid N), the\n"
    "script PRODUCT/Installer/install.xml is written, the program folder is copied into\n"
    "PRODUCT/Installer/, and the product is checked as 'quenzar-tool check' does.\n"
    "\n"
    "  -o PRODUCT       the product folder to make; it must not exist or be empty\n"
    "  --name NAME      the product's name (one line of UTF-8, at most 63 bytes)\n"
    "  --licence FILE   the licence text (UTF-8, at most 2047 bytes; line breaks are dropped\n"
    "                   by the installer); without it the installer shows its own\n"
    "  --licence-lang LANG=FILE\n"
    "                   the licence in the language LANG (de, fr, pt-BR...: ISO 639-1 and a\n"
    "                   region); once per language. The installer shows the one of the\n"
    "                   user's language, else the one of --licence, else the first\n"
    "  --installer DIR  the program folder to ship, with the installer program in it\n"
    "                   (default: the Installer folder built beside the tool)\n"
    "  --grid N, --tempo BPM, --bars N\n"
    "                   given to pack for every file: N even slices instead of detected ones\n"
    "                   (--grid needs --tempo or --bars); a tempo or length for all\n"
    "  --sig N/D        given to pack for every file: the time signature (default 4/4)\n"
    "  --png            a picture <name>.png beside each loop (see 'quenzar-tool info --png')\n"
    "                   with its tempo, and PRODUCT/index.html, a contact sheet of them all;\n"
    "                   loops whose tempo was heard two ways almost equally are framed in\n"
    "                   orange and listed first\n"
    "\n"
    "A suite of more than 64 files (the most a suite holds) is split into suites \"<suite> 1\",\n"
    "\"<suite> 2\", ... of 64 files each. Suites and loops are in the byte order of their names.\n"
    "Exit status: check's (0 the product installs, 1 it does not or a file could not be\n"
    "packed), 2 bad usage.\n";

// Limits the command enforces: files per suite, bytes of the product name, of a suite name, of an
// item path and of the licence text.
constexpr size_t kSuiteFiles = 64;
constexpr size_t kProductNameMax = 63;
constexpr size_t kSuiteNameMax = 255;
constexpr size_t kItemMax = 511;
constexpr size_t kLicenceMax = 2047;

struct Options
{
    // Null until given on the command line; ParseArguments requires source, product and name.
    const char* source = nullptr;
    const char* product = nullptr;
    const char* name = nullptr;
    const char* licence = nullptr;
    const char* installer = nullptr;
    // Copied into the Licences list of MakeProductCommand, where each path is replaced by the
    // file's text.
    std::vector<std::pair<std::string, std::string>> langLicences; // tag, file
    const char* grid = nullptr;
    const char* tempo = nullptr;
    const char* bars = nullptr;
    const char* sig = nullptr;
    bool png = false;
};

struct Loop
{
    // The audio file as found; its stem becomes name, which sets the .rx2 and .png names in the
    // product.
    fs::path source;
    std::string name;    // without extension
    std::string summary; // slices and tempo, for the contact sheet
    std::string doubt;   // what to check first, empty when nothing
};

struct Suite
{
    // Carries a " 1", " 2"... suffix when its folder held more than 64 files.
    std::string name;
    std::vector<Loop> loops;
};

// Strict UTF-8 without control characters: what the installer reads back byte for byte.
bool IsPlainText(const std::string& text)
{
    for (unsigned char c : text)
    {
        // Rejecting bytes below 0x20 and DEL excludes tabs and line breaks too, so any accepted
        // text is one line.
        if (c < 0x20 || c == 0x7F)
            return false;
    }
    return QorIsUtf8(text.data(), text.size());
}

struct Reference
{
    char c;
    const char* text;
};

// Replaces each byte that has a reference with its text and copies the rest; matching is per byte,
// so multi-byte UTF-8 passes through unchanged.
std::string Escape(const std::string& text, std::initializer_list<Reference> references)
{
    std::string out;
    for (char c : text)
    {
        // When a byte appears in several references, the last one wins.
        const Reference* found = nullptr;
        for (const Reference& r : references)
        {
            if (r.c == c)
                found = &r;
        }
        if (found)
            out += found->text;
        else
            out += c;
    }
    return out;
}

// Text for the script: the four references every reader of it knows.
std::string Xml(const std::string& text)
{
    // The script quotes attributes with single quotes, so the apostrophe must be escaped and the
    // double quote need not be.
    return Escape(text, {{'&', "&amp;"}, {'\'', "&apos;"}, {'<', "&lt;"}, {'>', "&gt;"}});
}

std::string Html(const std::string& text)
{
    // Figure puts these texts in double-quoted attributes, hence both quote characters.
    return Escape(text,
                  {{'&', "&amp;"}, {'<', "&lt;"}, {'>', "&gt;"}, {'"', "&quot;"}, {'\'', "&#39;"}});
}

// A relative path as a URL path: every byte but unreserved ones and "/" percent-encoded.
std::string UrlPath(const std::string& path)
{
    std::string out;
    for (unsigned char c : path)
    {
        // "Loops/My Suite/é.png" becomes "Loops/My%20Suite/%C3%A9.png".
        if (isalnum(c) || strchr("-._~/", c))
            out += char(c);
        else
        {
            char hex[4];
            snprintf(hex, sizeof hex, "%%%02X", c);
            out += hex;
        }
    }
    return out;
}

bool IsAudio(const fs::path& path)
{
    // Whatever libsndfile can open counts as audio; the file is closed at once and nothing is
    // read.
    SF_INFO info = {};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (file)
        sf_close(file);
    return file != nullptr;
}

// LANG=FILE of --licence-lang.
int TakeLangLicence(const char* value, Options& o)
{
    // value is null when --licence-lang is the last argument; the tests reject a missing '=', an
    // empty tag ("=x") and an empty file ("de=").
    const char* eq = value ? strchr(value, '=') : nullptr;
    if (!eq || eq == value || !eq[1])
        return ToolUsageError(kCommand, "--licence-lang needs LANG=FILE");
    const std::string tag(value, eq);
    if (!KnownLanguageTag(tag))
        return ToolUsageError(kCommand, "--licence-lang: unknown language '" + tag +
                                            "' (an ISO 639-1 code, maybe with a region: pt-BR)");
    for (const auto& earlier : o.langLicences)
    {
        // Duplicates are found by comparing Translation::Tag values, not the strings as typed.
        if (Translation::Tag(earlier.first) == Translation::Tag(tag))
            return ToolUsageError(kCommand, "--licence-lang: '" + tag + "' given twice");
    }
    // The file is only read later, in MakeProductCommand.
    o.langLicences.emplace_back(tag, eq + 1);
    return kToolSuccess;
}

int ParseArguments(int argc, char** argv, Options& o)
{
    const ToolValueOption options[] = {{"-o", &o.product},        {"--name", &o.name},
                                       {"--licence", &o.licence}, {"--installer", &o.installer},
                                       {"--grid", &o.grid},       {"--tempo", &o.tempo},
                                       {"--bars", &o.bars},       {"--sig", &o.sig}};
    for (int i = 1; i < argc; ++i)
    {
        const char* arg = argv[i];
        // An argument not starting with '-', or a lone "-", is the source folder; only one is
        // allowed.
        if (arg[0] != '-' || arg[1] == 0)
        {
            if (o.source)
                return ToolUsageError(kCommand, std::string("more than one source folder: ") + arg);
            o.source = arg;
            continue;
        }
        if (strcmp(arg, "--png") == 0)
        {
            o.png = true;
            continue;
        }
        if (strcmp(arg, "--licence-lang") == 0)
        {
            if (int status = TakeLangLicence(i + 1 < argc ? argv[++i] : nullptr, o))
                return status;
            continue;
        }
        bool matched = false;
        // A non-zero status from ToolTakeValue is returned as it is; when nothing matched, the
        // argument is an unknown option.
        if (int status = ToolTakeValue(kCommand, options, sizeof options / sizeof options[0], argc,
                                       argv, &i, &matched))
            return status;
        if (!matched)
            return ToolUsageError(kCommand, std::string("unknown option ") + arg);
    }
    if (!o.source)
        return ToolUsageError(kCommand, "no source folder");
    if (!o.product)
        return ToolUsageError(kCommand, "no product folder (-o PRODUCT)");
    if (!o.name)
        return ToolUsageError(kCommand, "no product name (--name NAME)");
    const std::string name = o.name;
    // The limit counts bytes, so a name of 32 two-byte characters is too long.
    if (name.empty() || name.size() > kProductNameMax || !IsPlainText(name) ||
        name.find('"') != std::string::npos)
        return ToolUsageError(kCommand, "--name: must be one line of UTF-8 of 1 to 63 bytes "
                                        "without double quotes");
    // --tempo or --bars without --grid are allowed; they go to pack beside --detect.
    if (o.grid && !o.tempo && !o.bars)
        return ToolUsageError(kCommand, "--grid needs --tempo or --bars");
    return kToolSuccess;
}

// The suites of the source folder with their audio files, split at 64; a reason on failure.
bool ReadSuites(const fs::path& source, std::vector<Suite>& suites, std::string& error)
{
    std::error_code ec;
    std::vector<fs::path> folders;
    // A failure to open source leaves ec set and the loop empty; dot-named entries are skipped.
    for (const fs::directory_entry& e : fs::directory_iterator(source, ec))
    {
        if (e.is_directory() && e.path().filename().string()[0] != '.')
            folders.push_back(e.path());
    }
    if (ec)
    {
        error = ec.message();
        return false;
    }
    // Sorting the paths of one folder orders the suites by their names.
    std::sort(folders.begin(), folders.end());
    for (const fs::path& folder : folders)
    {
        const std::string suite = folder.filename().string();
        if (!IsPlainText(suite) || suite.find('"') != std::string::npos)
        {
            error = "the folder name \"" + suite +
                    "\" cannot be a suite name (not UTF-8, a control character or a double quote)";
            return false;
        }
        std::vector<Loop> loops;
        for (const fs::directory_entry& e : fs::directory_iterator(folder, ec))
        {
            const fs::path p = e.path();
            // Anything that is not a regular file, is dot-named or cannot be opened by libsndfile
            // is passed over without an error.
            if (!e.is_regular_file() || p.filename().string()[0] == '.' || !IsAudio(p))
                continue;
            const std::string name = p.stem().string();
            if (!IsPlainText(name))
            {
                error = p.string() + ": its name is not UTF-8 or holds a control character";
                return false;
            }
            loops.push_back({p, name, "", ""});
        }
        std::sort(loops.begin(), loops.end(),
                  [](const Loop& a, const Loop& b) { return a.source < b.source; });
        // After sorting by path, neighbouring files with the same stem, such as "a.flac" and
        // "a.wav", would produce the same .rx2, so that is refused.
        for (size_t i = 1; i < loops.size(); ++i)
        {
            if (loops[i].name == loops[i - 1].name)
            {
                error = loops[i - 1].source.string() + " and " + loops[i].source.string() +
                        " would both be the loop \"" + loops[i].name + "\"";
                return false;
            }
        }
        // An empty folder only warns; ReadSuites still succeeds, and MakeProductCommand fails only
        // if no suite results at all.
        if (loops.empty())
        {
            fprintf(stderr, "quenzar-tool %s: %s: no audio files; no suite made of it\n", kCommand,
                    folder.c_str());
            continue;
        }
        // Ceiling division: 130 files give 3 parts, "X 1" and "X 2" with 64 each and "X 3" with 2;
        // a folder of 64 or fewer keeps its plain name.
        const size_t parts = (loops.size() + kSuiteFiles - 1) / kSuiteFiles;
        if (parts > 1)
            fprintf(stderr,
                    "quenzar-tool %s: %s: %zu files are more than the 64 a suite holds; split "
                    "into the suites \"%s 1\" to \"%s %zu\"\n",
                    kCommand, folder.c_str(), loops.size(), suite.c_str(), suite.c_str(), parts);
        for (size_t part = 0; part < parts; ++part)
        {
            Suite s;
            s.name = parts > 1 ? suite + " " + std::to_string(part + 1) : suite;
            const size_t first = part * kSuiteFiles;
            s.loops.assign(loops.begin() + long(first),
                           loops.begin() + long(std::min(loops.size(), first + kSuiteFiles)));
            // The length is checked after the suffix, so a 254-byte folder name passes alone but
            // fails once it is split.
            if (s.name.size() > kSuiteNameMax)
            {
                error = "the suite name \"" + s.name + "\" is longer than 255 bytes";
                return false;
            }
            suites.push_back(std::move(s));
        }
    }
    return true;
}

std::string ItemPath(const Suite& suite, const Loop& loop)
{
    // The path relative to the product folder; it is both where the loop is written and the item
    // text in the script, checked against 511 bytes.
    return "Loops/" + suite.name + "/" + loop.name + ".rx2";
}

int Pack(const Options& o, const Loop& loop, const fs::path& output, PackReport& report)
{
    // Builds pack's command line as if typed: --grid replaces --detect, and --tempo, --bars and
    // --sig are passed through unchanged for every file.
    std::vector<std::string> args = {"pack", loop.source.string(), "-o", output.string()};
    if (o.grid)
        args.insert(args.end(), {"--grid", o.grid});
    else
        args.push_back("--detect");
    if (o.tempo)
        args.insert(args.end(), {"--tempo", o.tempo});
    if (o.bars)
        args.insert(args.end(), {"--bars", o.bars});
    if (o.sig)
        args.insert(args.end(), {"--sig", o.sig});
    // A stem over 255 bytes is left out rather than refused, so pack gets no --name for it.
    if (loop.name.size() <= 255)
        args.insert(args.end(), {"--name", loop.name});
    args.insert(args.end(), {"--copyright", o.name});
    std::vector<char*> argv;
    // PackLoop takes char* arguments; they point into args, which outlives the call.
    for (std::string& a : args)
        argv.push_back(&a[0]);
    return PackLoop(int(argv.size()), argv.data(), &report);
}

bool ReadLicence(const char* path, std::string& text, std::string& error)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
    {
        error = "cannot open";
        return false;
    }
    std::stringstream all;
    // Reads the whole file as bytes; no newline translation happens.
    all << in.rdbuf();
    text = all.str();
    // Line breaks and tabs vanish in the installer's reader; they become spaces here.
    for (char& c : text)
    {
        if (c == '\n' || c == '\r' || c == '\t')
            c = ' ';
    }
    // Trimming after the replacement drops a final line break: "Terms\r\n" becomes "Terms".
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    // Other control characters are still refused here, under the message about UTF-8; the size is
    // measured after the trim.
    if (!IsPlainText(text))
        error = "not UTF-8 text";
    else if (text.size() > kLicenceMax)
        error = "longer than the 2047 bytes the installer shows";
    else
        return true;
    return false;
}

// The script's licences: the unmarked one first, then one per language.
using Licences = std::vector<std::pair<std::string, std::string>>;

std::string Script(const Options& o, const std::vector<Suite>& suites, const Licences& licences)
{
    // The product, each suite and each item become elements in the order of suites; name
    // attributes are single-quoted, which matches Xml's escapes.
    std::string xml =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<product name='" + Xml(o.name) + "'>\n";
    for (const Suite& s : suites)
    {
        xml += "<suite name='" + Xml(s.name) + "'>\n";
        for (const Loop& loop : s.loops)
            xml += "<item>" + Xml(ItemPath(s, loop)) + "</item>\n";
        xml += "</suite>\n";
    }
    xml += "</product>\n";
    for (const auto& licence : licences)
    {
        // The unmarked licence gets no lang attribute and the others carry their tag as given; the
        // License elements follow the closing product tag.
        const std::string lang = licence.first.empty() ? "" : " lang='" + Xml(licence.first) + "'";
        xml += "<License" + lang + ">" + Xml(licence.second) + "</License>\n";
    }
    return xml;
}

std::string PngPath(const Suite& s, const Loop& loop)
{
    return "Loops/" + s.name + "/" + loop.name + ".png";
}

std::string Figure(const Suite& s, const Loop& loop)
{
    const std::string caption =
        Html(loop.name) + " (" + loop.summary + ")" +
        (loop.doubt.empty() ? "" : " <strong class=\"doubt\">" + Html(loop.doubt) + "</strong>");
    // The img size of 800 x 200 matches the size MakeProductCommand draws the pictures at; the
    // path is percent-encoded first, then HTML-escaped for the attribute.
    return "<figure" + std::string(loop.doubt.empty() ? "" : " class=\"doubt\"") + "><img src=\"" +
           Html(UrlPath(PngPath(s, loop))) + "\" width=\"800\" height=\"200\" alt=\"" +
           Html(loop.name) + "\"><figcaption>" + caption + "</figcaption></figure>\n";
}

// Loops whose tempo was a close call come first, under their own heading, then every suite.
std::string ContactSheet(const Options& o, const std::vector<Suite>& suites)
{
    std::string html = "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
                       "<title>" +
                       Html(o.name) +
                       "</title>\n<style>\nbody { font-family: sans-serif; margin: 2em; }\n"
                       "figure { margin: 0 0 1.5em 0; }\nimg { border: 1px solid #ccc; }\n"
                       ".doubt { color: #b35900; }\nfigure.doubt img { border-color: #f08c00; }\n"
                       "</style>\n</head>\n<body>\n<h1>" +
                       Html(o.name) + "</h1>\n";
    // The first pass collects only loops with a doubt and the second lists every loop, so a
    // doubtful loop appears twice: at the top and in its suite.
    std::string first;
    for (const Suite& s : suites)
    {
        for (const Loop& loop : s.loops)
            first += loop.doubt.empty() ? "" : Figure(s, loop);
    }
    if (!first.empty())
        html += "<h2 class=\"doubt\">Check first: tempo heard two ways</h2>\n" + first;
    for (const Suite& s : suites)
    {
        html += "<h2>" + Html(s.name) + "</h2>\n";
        for (const Loop& loop : s.loops)
            html += Figure(s, loop);
    }
    return html + "</body>\n</html>\n";
}

bool WriteText(const fs::path& path, const std::string& text)
{
    // std::ofstream truncates, so an existing file is replaced.
    std::ofstream out(path, std::ios::binary);
    out << text;
    out.close();
    // The stream's state after close reflects a failed open, write or close alike.
    return bool(out);
}

// The program folder built beside the tool: <tool's folder>/../Installer.
fs::path DefaultInstaller()
{
    QorDir dir;
    // On failure the path is empty, and MakeProductCommand then reports "no such program folder".
    if (!dir.SetPath(kPathLocal))
        return fs::path();
    dir.CloseFolder();
    return fs::path(dir.GetPath()) / "Installer";
}
} // namespace

int MakeProductCommand(int argc, char** argv)
{
    if (ToolWantsHelp(argc, argv))
    {
        fputs(kHelp, stdout);
        return kToolSuccess;
    }
    Options o;
    if (int status = ParseArguments(argc, argv, o))
        return status;

    std::string error;
    Licences licences;
    if (o.licence)
        licences.emplace_back("", o.licence);
    // The unmarked licence comes first, then the language ones in command-line order; each pair
    // still holds a file path here.
    licences.insert(licences.end(), o.langLicences.begin(), o.langLicences.end());
    for (auto& licence : licences)
    {
        // The path is copied because ReadLicence writes the text into licence.second, the very
        // string the path is in.
        const std::string path = licence.second;
        if (!ReadLicence(path.c_str(), licence.second, error))
            return ToolInputError(kCommand, path, error);
        // Emptiness is judged after line breaks and trailing spaces are removed, so a file of
        // blank lines fails too.
        if (licence.second.empty())
            return ToolInputError(kCommand, path, "empty: the installer would show no terms");
    }
    const fs::path installer = o.installer ? fs::path(o.installer) : DefaultInstaller();
    std::error_code ec;
    if (!fs::is_directory(installer, ec))
        return ToolInputError(kCommand, installer.string(), "no such program folder");
    // A product without its program cannot be installed by anyone.
    if (!fs::exists(installer / "quenzar", ec) && !fs::exists(installer / "quenzar.exe", ec))
        return ToolInputError(kCommand, installer.string(),
                              "holds no installer program (quenzar or quenzar.exe)");
    const fs::path product = o.product;
    // A product folder that does not exist yet is accepted; create_directories makes it while
    // packing.
    if (fs::exists(product, ec) && !fs::is_empty(product, ec))
        return ToolInputError(kCommand, product.string(), "exists and is not empty");
    std::vector<Suite> suites;
    if (!fs::is_directory(o.source, ec))
        return ToolInputError(kCommand, o.source, "no such folder");
    if (!ReadSuites(o.source, suites, error))
        return ToolInputError(kCommand, o.source, error);
    // Also reached when every subfolder held no audio file.
    if (suites.empty())
        return ToolInputError(kCommand, o.source, "holds no folder of audio files");

    // Each loop is packed, checked for a tempo doubt and pictured in turn; the first failure stops
    // the command and leaves what was written so far.
    for (Suite& s : suites)
    {
        for (Loop& loop : s.loops)
        {
            const std::string item = ItemPath(s, loop);
            // The limit applies to the item text that ItemPath builds: "Loops/Drums/Kick.rx2"
            // counts 20 bytes.
            if (item.size() > kItemMax)
                return ToolInputError(kCommand, loop.source.string(),
                                      "its path in the product is longer than 511 bytes");
            const fs::path output = product / item;
            fs::create_directories(output.parent_path(), ec);
            if (ec)
                return ToolInputError(kCommand, output.parent_path().string(), ec.message());
            PackReport report;
            if (int status = Pack(o, loop, output, report))
                return status == kToolBadUsage ? kToolBadInput : status;
            if (report.tempo.close)
                loop.doubt = "tempo close: " + std::to_string(report.tempo.beats) + " or " +
                             std::to_string(report.tempo.runnerUp) + " beats?";
            if (o.png)
            {
                fs::path png = output;
                png.replace_extension(".png");
                LoopPicture picture;
                // The picture is read back from the packed file, so it shows what was packed
                // rather than the source audio.
                if (!picture.Read(output.c_str(), error))
                    return ToolInputError(kCommand, png.string(), error);
                picture.doubt = loop.doubt;
                if (!picture.Write(png.c_str(), 800, 200, error))
                    return ToolInputError(kCommand, png.string(), error);
                char summary[96];
                // A tempo of 120500 thousandths prints as "120.500 BPM"; one slice is written
                // without the plural s.
                snprintf(summary, sizeof summary, "%zu slice%s, %u.%03u BPM",
                         picture.sliceStarts.size(), picture.sliceStarts.size() == 1 ? "" : "s",
                         picture.tempo / 1000, picture.tempo % 1000);
                loop.summary = summary;
            }
        }
    }

    // The program folder is copied after all loops are packed, merging into Installer and
    // overwriting what is there.
    fs::create_directories(product / "Installer", ec);
    fs::copy(installer, product / "Installer",
             fs::copy_options::recursive | fs::copy_options::overwrite_existing, ec);
    if (ec)
        return ToolInputError(kCommand, installer.string(), "cannot copy: " + ec.message());
    // install.xml is written after the copy, so it replaces any install.xml the program folder
    // held.
    if (!WriteText(product / "Installer" / "install.xml", Script(o, suites, licences)))
        return ToolInputError(kCommand, (product / "Installer" / "install.xml").string(),
                              "cannot write");
    if (o.png && !WriteText(product / "index.html", ContactSheet(o, suites)))
        return ToolInputError(kCommand, (product / "index.html").string(), "cannot write");

    // The exit status is check's, run on the finished product; the string check keeps alive the
    // buffer its argv points into.
    std::string check = product.string();
    std::vector<char*> checkArgv = {const_cast<char*>("check"), &check[0]};
    return CheckCommand(int(checkArgv.size()), checkArgv.data());
}

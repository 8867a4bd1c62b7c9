/*
 * Checks an installer's XML script by reading it two ways. InstallerWalk replays the installer's
 * own reading with PocXml and records each product, suite, item and licence as an entry with its
 * place and raw value, plus findings about what the installer will do. LexicalFindings then scans
 * the raw bytes for constructs that standard XML readers treat differently. CompareWithStandardXml
 * wraps the script in one root element, parses it with libxml2, walks the tree in the same order
 * and reports where the two readings part, so it needs the ScriptReading that ReadScriptForCheck
 * returns. FindingLine turns each finding into one line of text.
 */
#include "ScriptCheck.h"

#include "LanguageTag.h"
#include "PocXml.h"
#include "QevUtils.h"
#include "QorString.h"
#include "QorText.h"
#include "SageSuite.h"
#include "Translation.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <cstring>
#include <memory>

namespace
{
// The installer's buffers for a product name, a suite name and an item's text.
const size_t kProductNameSize = 64;
// CutName keeps size - 1 bytes, so a suite name keeps at most 255 bytes.
const size_t kSuiteNameSize = 256;
// This is an int because it is compared with GetString's result; a result below it means the whole
// item text fit.
const int kItemTextSize = 512;
// The root and the item text together must fit here, or the item counts as too long.
const size_t kItemPathSize = 1024;

Finding At(int line, int column, bool error, std::string message)
{
    return Finding{line, column, error, std::move(message)};
}

std::string Quoted(const std::string& text)
{
    return "\"" + text + "\"";
}

// A name as the installer keeps it: cut to size - 1 bytes at a character boundary.
std::string CutName(const std::string& name, size_t size)
{
    return name.size() < size ? name : name.substr(0, QorUtf8Whole(name.c_str(), size - 1));
}

using Entry = ScriptEntry;

const char* KindName(char kind)
{
    switch (kind)
    {
    case 'P':
        return "the product's name";
    case 'S':
        return "a suite's name";
    case 'I':
        return "an item";
    default:
        return "the licence";
    }
}

// The walk of InstallScript::ReadScript, keeping places and raw values.
class InstallerWalk
{
  public:
    // Holds references to root and reading, so both must outlive the walk. Read fills reading's
    // entries, suites and findings as it goes.
    InstallerWalk(const std::string& root, ScriptReading& reading)
        : m_root(root), m_reading(reading)
    {
    }

    // Reads top-level tags in order. A product is walked with its suites and items, and a License
    // met before any product ends the walk. Afterwards one finding states the outcome, checked in
    // this order: damage, an empty script, no product, no licence.
    void Read(const std::string& bytes)
    {
        m_xml.OpenText(bytes);
        bool product = false;
        bool licence = false;
        char tag[512];
        while (m_xml.GetTag(0, tag))
        {
            // As the installer: the licences that follow one another after the product.
            if (licence && !PocXml::strmatch(tag, "License"))
                break;
            if (PocXml::strmatch(tag, "product"))
            {
                product = true;
                Product();
            }
            else if (PocXml::strmatch(tag, "License"))
            {
                licence = true;
                License();
                if (m_licenceLangs.size() == 1)
                {
                    m_firstDamage = m_xml.GetDamage();
                    m_firstLine = m_xml.DamageLine();
                    m_firstColumn = m_xml.DamageColumn();
                }
                if (!product)
                    break;
            }
        }
        std::vector<Finding>& out = m_reading.findings;
        // With exactly one licence and no lang on it, the damage state saved right after that
        // licence is reported instead of the state at the end of the walk.
        const bool oneLicence = m_licenceLangs.size() == 1 && !m_bFirstMarked;
        const PocXml::Damage damage = oneLicence ? m_firstDamage : m_xml.GetDamage();
        if (damage)
            out.push_back(At(oneLicence ? m_firstLine : m_xml.DamageLine(),
                             oneLicence ? m_firstColumn : m_xml.DamageColumn(), true,
                             std::string("the script cannot be read: ") +
                                 PocXml::DamageText(damage) +
                                 "; the installer stops here and installs nothing"));
        else if (bytes.find('<') == std::string::npos)
            out.push_back(At(0, 0, true, "the script is empty: the installer installs nothing"));
        else if (!product)
            out.push_back(At(0, 0, true, "no product element: the installer installs nothing"));
        else if (!licence)
            out.push_back(
                At(0, 0, false, "no License element: the installer shows its built-in licence"));
        // whole needs both a product and no damage.
        m_reading.whole = product && !damage;
        m_xml.CloseFile();
    }

  private:
    void License()
    {
        const int line = m_xml.TagLine();
        const int column = m_xml.TagColumn();
        // Licence entries carry an empty value on both walks, so CompareWithStandardXml compares
        // only their kind, never their text.
        m_reading.entries.push_back({'L', "", line, column, false});
        const int index = m_xml.AttrNameIndex("lang");
        const std::string lang = index >= 0 ? m_xml.AttrValText(index) : "";
        char text[2048];
        m_xml.GetString(text, sizeof text);
        const std::string which = lang.empty() ? "the unmarked licence" : "the licence '" + lang + "'";
        std::vector<Finding>& out = m_reading.findings;
        // Only a lang attribute that is present is checked; a missing one makes the unmarked
        // licence and is no error here.
        if (index >= 0 && !KnownLanguageTag(lang))
            out.push_back(At(line, column, true,
                             "unknown language tag '" + lang +
                                 "': a licence's lang is a two-letter ISO 639-1 code, maybe with "
                                 "a region (de, pt-BR)"));
        // Text made only of spaces counts as empty; tabs or line breaks do not count as blank
        // here.
        if (std::string(text).find_first_not_of(" ") == std::string::npos)
            out.push_back(At(line, column, true, which + " is empty: the installer shows no terms"));
        // Languages are compared after Translation::Tag, so two tags that fold to the same form
        // count as one. The unmarked licence is folded and compared the same way.
        const std::string folded = Translation::Tag(lang);
        for (const std::string& earlier : m_licenceLangs)
        {
            if (earlier == folded)
            {
                out.push_back(At(line, column, true,
                                 "a second " + which.substr(4) +
                                     ": the installer always shows the first one"));
                break;
            }
        }
        m_licenceLangs.push_back(folded);
        if (m_licenceLangs.size() == 1)
            m_bFirstMarked = !lang.empty();
    }

    void Product()
    {
        // The product name is the first attribute's value, whatever that attribute is called. The
        // entry keeps it uncut for the comparison with standard XML, while reading.product keeps
        // the installer's cut form.
        const std::string name = m_xml.AttrValText(0);
        m_reading.product = CutName(name, kProductNameSize);
        m_reading.productLine = m_xml.TagLine();
        m_reading.productColumn = m_xml.TagColumn();
        m_reading.entries.push_back({'P', name, m_xml.TagLine(), m_xml.TagColumn(), false});
        NameCut("product", name, m_reading.product);
        char tag[512];
        while (m_xml.GetTag(1, tag))
        {
            if (PocXml::strmatch(tag, "suite"))
                Suite();
        }
    }

    void Suite()
    {
        const std::string raw = m_xml.AttrValText(0);
        const std::string name = CutName(raw, kSuiteNameSize);
        const int line = m_xml.TagLine();
        const int column = m_xml.TagColumn();
        m_reading.entries.push_back({'S', raw, line, column, false});
        NameCut("suite", raw, name);
        // Suites are merged by comparing cut names with QevSameFileName. A repeat gets a warning,
        // and its items go into the first suite and its SageSuite.
        size_t index = 0;
        while (index < m_reading.suites.size() &&
               !QevSameFileName(m_reading.suites[index].name.c_str(), name.c_str()))
            index++;
        if (index == m_reading.suites.size())
        {
            m_reading.suites.push_back({name, line, column, {}});
            // m_slots grows alongside reading.suites, one SageSuite per merged suite at the same
            // index.
            m_slots.emplace_back();
        }
        else
        {
            const ScriptSuite& first = m_reading.suites[index];
            m_reading.findings.push_back(
                At(line, column, false,
                   "suite " + Quoted(name) + " repeats the suite of line " +
                       std::to_string(first.line) +
                       ": the installer makes one suite of both, its loops in script order"));
        }
        char tag[512];
        while (m_xml.GetTag(2, tag))
        {
            if (PocXml::strmatch(tag, "item"))
                Item(index);
        }
    }

    void Item(size_t suite)
    {
        ScriptItem item;
        item.line = m_xml.TagLine();
        item.column = m_xml.TagColumn();
        char text[kItemTextSize];
        // Here whole means GetString's result fit the buffer. It is narrowed again once the root
        // is prefixed.
        item.whole = m_xml.GetString(text, kItemTextSize) < kItemTextSize;
        // On damage the item is dropped with no entry and no finding; Read reports the damage
        // afterwards.
        if (m_xml.GetDamage())
            return;
        m_reading.entries.push_back({'I', text, item.line, item.column, !item.whole});
        char path[kItemPathSize];
        QorStrCopy(path, sizeof path, m_root.c_str());
        // The path is root followed by the text. It must fit kItemPathSize as well as the text
        // fitting its own buffer.
        item.whole = QorStrAppend(path, sizeof path, text) < sizeof path && item.whole;
        item.path = path;
        SageSuite& slots = m_slots[suite];
        // A whole path takes a place through AddFile and a cut one goes through SkipFile; held
        // records the result.
        item.held = item.whole ? slots.AddFile(path) : slots.SkipFile();
        std::vector<Finding>& out = m_reading.findings;
        if (!item.whole)
            out.push_back(At(item.line, item.column, true,
                             "item path too long (" + std::to_string(strlen(text)) +
                                 " characters or more): the installer cannot find the file"));
        else if (text[0] == '/')
        {
            item.absolute = true;
            out.push_back(At(item.line, item.column, true,
                             "absolute item path " + Quoted(text) +
                                 ": item paths are relative to the product folder, so the "
                                 "installer can never find it"));
        }
        if (!item.held)
            out.push_back(At(item.line, item.column, true,
                             "beyond the 64 files a suite holds: not installed: " + item.path));
        // Every item that gets this far is kept in its merged suite, held or not.
        m_reading.suites[suite].items.push_back(item);
    }

    void NameCut(const char* what, const std::string& name, const std::string& kept)
    {
        // Equal sizes mean CutName removed nothing. The warning goes at the current tag's place.
        if (kept.size() < name.size())
            m_reading.findings.push_back(At(m_xml.TagLine(), m_xml.TagColumn(), false,
                                            std::string("the ") + what + " name is cut to " +
                                                std::to_string(kept.size()) +
                                                " bytes: " + Quoted(kept)));
    }

    PocXml m_xml;
    const std::string& m_root;
    ScriptReading& m_reading;
    std::vector<SageSuite> m_slots; // the 64 places of each merged suite
    std::vector<std::string> m_licenceLangs; // in Translation::Tag's form, in script order
    bool m_bFirstMarked = false;             // the first licence has a language, as written
    // The reading after the first licence: all that counts of a script with one unmarked licence.
    PocXml::Damage m_firstDamage = PocXml::kIntact;
    int m_firstLine = 0;
    int m_firstColumn = 0;
};

bool KnownEntityAt(const std::string& bytes, size_t amp)
{
    // Recognises only these five names after the '&' at amp. The comparison stops at the end of
    // bytes, so an '&' that is the last byte matches none.
    for (const char* name : {"amp;", "apos;", "lt;", "gt;", "quot;"})
    {
        if (bytes.compare(amp + 1, strlen(name), name) == 0)
            return true;
    }
    return false;
}

// The length of the UTF-8 character that begins at i; 0 when the bytes there are no UTF-8.
size_t Utf8Length(const std::string& bytes, size_t i)
{
    const unsigned char c = static_cast<unsigned char>(bytes[i]);
    // The lead byte gives the length: below 0x80 one byte, 0xC2–0xDF two, 0xE0–0xEF three,
    // 0xF0–0xF4 four. Continuation bytes, 0xC0, 0xC1 and 0xF5 and above give 0. QorIsUtf8 then
    // checks the whole sequence, and one cut off by the end of bytes also gives 0.
    const size_t len = c < 0x80                ? 1
                       : c >= 0xC2 && c < 0xE0 ? 2
                       : c >= 0xE0 && c < 0xF0 ? 3
                       : c >= 0xF0 && c < 0xF5 ? 4
                                               : 0;
    if (len == 0 || i + len > bytes.size() || !QorIsUtf8(bytes.data() + i, len))
        return 0;
    return len;
}

// What the installer accepts although other readers of XML do not, or read it otherwise: an
// attribute value in double quotes, an "&" that begins no reference, bytes that are no UTF-8.
// Comments, declarations and processing instructions are passed over, as the installer passes
// over them.
void LexicalFindings(const std::string& bytes, std::vector<Finding>& out)
{
    // line starts at 1. column counts characters and is 1 for a line's first character, because it
    // is incremented before the character is examined.
    int line = 1;
    int column = 0;
    int lastUtf8Line = 0;
    bool inTag = false;
    char quote = 0;
    for (size_t i = 0; i < bytes.size(); i++)
    {
        const char c = bytes[i];
        if (c == '\n')
        {
            line++;
            column = 0;
            continue;
        }
        column++;
        // Outside tags, comments, processing instructions and other "<!" constructs are skipped
        // whole, up to and including their closing text. "<!--" is tested before "<!" so that a
        // comment ends only at "-->".
        const char* close = inTag                              ? nullptr
                            : bytes.compare(i, 4, "<!--") == 0 ? "-->"
                            : bytes.compare(i, 2, "<?") == 0   ? "?>"
                            : bytes.compare(i, 2, "<!") == 0   ? ">"
                                                               : nullptr;
        if (close)
        {
            const size_t end = bytes.find(close, i + 2);
            // An unclosed construct runs to the end of bytes. Skipped bytes still move line and
            // column, counting only bytes that are not UTF-8 continuation bytes, so columns stay
            // in characters.
            const size_t stop = end == std::string::npos ? bytes.size() : end + strlen(close);
            for (size_t k = i + 1; k < stop; k++)
            {
                if (bytes[k] == '\n')
                {
                    line++;
                    column = 0;
                }
                else if ((bytes[k] & 0xC0) != 0x80)
                    column++;
            }
            // i lands on the last skipped byte, and the loop's increment moves past it.
            i = stop - 1;
            continue;
        }
        const size_t len = Utf8Length(bytes, i);
        // A byte that is not UTF-8 is reported at most once per line, however many such bytes the
        // line has.
        if (len == 0 && line != lastUtf8Line)
        {
            lastUtf8Line = line;
            out.push_back(At(line, column, false,
                             "bytes that are not UTF-8: the installer reads the text as "
                             "Windows-1252, other readers reject it or read it otherwise"));
        }
        // A multi-byte character is consumed whole, so column moves by one per character; an
        // invalid byte moves on by one byte.
        if (len > 1)
            i += len - 1;
        // Every '&' is checked, whether inside or outside tags and attribute values.
        if (c == '&' && !KnownEntityAt(bytes, i))
            out.push_back(At(line, column, false,
                             "an \"&\" that begins no entity reference is taken literally; "
                             "standard XML wants \"&amp;\""));
        // '<' opens a tag. Inside a tag, quotes are tracked so that a '>' within an attribute
        // value does not end it.
        if (!inTag)
        {
            inTag = c == '<';
            continue;
        }
        if (quote)
        {
            if (c == quote)
                quote = 0;
            continue;
        }
        if (c == '>')
            inTag = false;
        else if (c == '\'')
            quote = c;
        else if (c == '"')
        {
            // Each value in double quotes is reported at its opening quote; single-quoted values
            // give no finding.
            quote = c;
            out.push_back(At(line, column, false,
                             "an attribute value in double quotes: this installer reads it, "
                             "the apostrophes of the script's rule are safer with older "
                             "installers"));
        }
    }
}

// Where the root element that makes the script one standard document goes: after the XML
// declaration, comments, processing instructions and document type at its start.
size_t PrologEnd(const std::string& bytes)
{
    // Skips whitespace, then any comment, processing instruction or DOCTYPE, and repeats. Each
    // construct ends at its first closing text, and an unclosed one stops the scan at its start.
    // The result is the index where the first element or other content begins.
    size_t i = 0;
    for (;;)
    {
        while (i < bytes.size() && strchr(" \t\r\n", bytes[i]))
            i++;
        const char* end = bytes.compare(i, 4, "<!--") == 0        ? "-->"
                          : bytes.compare(i, 2, "<?") == 0        ? "?>"
                          : bytes.compare(i, 9, "<!DOCTYPE") == 0 ? ">"
                                                                  : nullptr;
        if (!end)
            return i;
        const size_t stop = bytes.find(end, i + 2);
        if (stop == std::string::npos)
            return i;
        i = stop + strlen(end);
    }
}

// The root element put around the script. "<quenzar-check>" is 15 bytes, the amount by which
// libxml2's columns shift on the line where it goes.
const char kWrapper[] = "quenzar-check";

// The first error libxml2 reports.
struct FirstError
{
    bool seen = false;
    int line = 0;
    int column = 0;
    std::string message;
};

// libxml2's structured error handler for one parse. It keeps only the first error, taking int2 as
// its column, and strips trailing line breaks and spaces from the message.
void KeepFirstError(void* context, xmlErrorPtr error)
{
    FirstError* first = static_cast<FirstError*>(context);
    if (first->seen || !error)
        return;
    first->seen = true;
    first->line = error->line;
    first->column = error->int2;
    first->message = error->message ? error->message : "an error";
    while (!first->message.empty() && strchr("\r\n ", first->message.back()))
        first->message.pop_back();
}

std::string FirstAttribute(xmlNode* node)
{
    // Gives the value of the node's first attribute, whatever its name, as InstallerWalk takes
    // attribute 0. A node with no attributes, or with an empty first one, gives "".
    if (!node->properties || !node->properties->children)
        return "";
    // inLine 1 makes xmlNodeListGetString substitute entity contents; the unique_ptr frees the
    // result with xmlFree.
    std::unique_ptr<xmlChar, void (*)(void*)> text(
        xmlNodeListGetString(node->doc, node->properties->children, 1), xmlFree);
    return text ? reinterpret_cast<const char*>(text.get()) : "";
}

std::string Content(xmlNode* node)
{
    // xmlNodeGetContent joins the text of the node and all its descendants; the unique_ptr frees
    // it.
    std::unique_ptr<xmlChar, void (*)(void*)> text(xmlNodeGetContent(node), xmlFree);
    return text ? reinterpret_cast<const char*>(text.get()) : "";
}

int Line(xmlNode* node)
{
    return static_cast<int>(xmlGetLineNo(node));
}

bool Named(xmlNode* node, const char* name)
{
    return node->type == XML_ELEMENT_NODE &&
           strcmp(reinterpret_cast<const char*>(node->name), name) == 0;
}

// The walk of the installer over the standard reading's tree.
std::vector<Entry> StandardEntries(xmlNode* root)
{
    // Mirrors InstallerWalk::Read over the parsed tree and produces entries of the same kinds in
    // the same order. Columns are 0 because only line numbers are taken from the tree, and licence
    // values stay empty as in the installer walk.
    std::vector<Entry> entries;
    bool product = false;
    bool licence = false;
    for (xmlNode* top = root->children; top; top = top->next)
    {
        if (top->type != XML_ELEMENT_NODE)
            continue;
        // The same rules as the installer walk: after a licence only further licences continue,
        // and a licence before any product ends the walk.
        if (licence && !Named(top, "License"))
            break;
        if (Named(top, "License"))
        {
            entries.push_back({'L', "", Line(top), 0, false});
            licence = true;
            if (!product)
                break;
            continue;
        }
        if (!Named(top, "product"))
            continue;
        product = true;
        entries.push_back({'P', FirstAttribute(top), Line(top), 0, false});
        for (xmlNode* suite = top->children; suite; suite = suite->next)
        {
            if (!Named(suite, "suite"))
                continue;
            entries.push_back({'S', FirstAttribute(suite), Line(suite), 0, false});
            for (xmlNode* item = suite->children; item; item = item->next)
            {
                if (Named(item, "item"))
                    entries.push_back({'I', Content(item), Line(item), 0, false});
            }
        }
    }
    return entries;
}
} // namespace

// The installer walk runs first and the lexical scan second, so reading.findings holds the walk's
// findings before the lexical ones.
ScriptReading ReadScriptForCheck(const std::string& bytes, const std::string& root)
{
    ScriptReading reading;
    InstallerWalk walk(root, reading);
    walk.Read(bytes);
    LexicalFindings(bytes, reading.findings);
    return reading;
}

void CompareWithStandardXml(const std::string& bytes, const ScriptReading& reading,
                            std::vector<Finding>& findings)
{
    // The script has two top elements (product and License); inside one root of its own it is
    // one standard document. The root goes on the line where the prolog ends, so lines stay.
    const size_t at = PrologEnd(bytes);
    const std::string open = std::string("<") + kWrapper + ">";
    const std::string document =
        bytes.substr(0, at) + open + bytes.substr(at) + "</" + kWrapper + ">";
    // wrapLine and wrapColumn locate the inserted open tag, counting characters as LexicalFindings
    // does, so that a column reported on that line can be shifted back.
    int wrapLine = 1;
    int wrapColumn = 0;
    for (size_t i = 0; i < at; i++)
    {
        if (bytes[i] == '\n')
        {
            wrapLine++;
            wrapColumn = 0;
        }
        else if ((bytes[i] & 0xC0) != 0x80)
            wrapColumn++;
    }

    FirstError first;
    // The handler is set, with first as its context, only for this parse and is reset right after.
    // NOERROR and NOWARNING keep libxml2 from printing its own messages, and NONET blocks network
    // access.
    xmlSetStructuredErrorFunc(&first, KeepFirstError);
    xmlDocPtr doc =
        xmlReadMemory(document.data(), static_cast<int>(document.size()), "install.xml", nullptr,
                      XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    xmlSetStructuredErrorFunc(nullptr, nullptr);
    if (first.seen || !doc)
    {
        // On the wrap line, libxml2's columns include the inserted tag. A column past the
        // insertion point moves back by up to 15, never to before that point: with the insertion
        // at column 0, an error at column 20 becomes 5.
        if (first.line == wrapLine && first.column > wrapColumn)
            first.column -=
                static_cast<int>(std::min<size_t>(open.size(), first.column - wrapColumn));
        // Any parse error ends the comparison with this single warning, and no entries are
        // compared.
        findings.push_back(At(first.line, first.column, false,
                              "standard XML readers reject the script here (" + first.message +
                                  "); the installer reads on"));
        xmlFreeDoc(doc);
        return;
    }

    const std::vector<Entry> standard = StandardEntries(xmlDocGetRootElement(doc));
    // The tree is freed once the entries are built; they hold std::string values made from it.
    xmlFreeDoc(doc);
    const std::vector<Entry>& installer = reading.entries;
    // The entries are compared in step. At the first position where the kinds differ, or where one
    // list has run out, one finding names both sides and the comparison stops.
    for (size_t i = 0; i < installer.size() || i < standard.size(); i++)
    {
        if (i >= installer.size() || i >= standard.size() || installer[i].kind != standard[i].kind)
        {
            // The two walks part: say where, once.
            const Entry& where = i < installer.size() ? installer[i] : standard[i];
            const std::string sees = i < standard.size() ? KindName(standard[i].kind) : "nothing";
            const std::string finds =
                i < installer.size() ? KindName(installer[i].kind) : "nothing";
            findings.push_back(At(where.line, where.column, false,
                                  "standard XML reads the script otherwise from here: it finds " +
                                      sees + " where the installer finds " + finds));
            return;
        }
        // Values are compared only for entries the installer read whole, so an item whose text was
        // cut is skipped. Product and suite entries hold the uncut names on both sides.
        if (!installer[i].cut && installer[i].value != standard[i].value)
            findings.push_back(At(installer[i].line, installer[i].column, false,
                                  std::string("standard XML reads ") + KindName(installer[i].kind) +
                                      " as " + Quoted(standard[i].value) + ", the installer as " +
                                      Quoted(installer[i].value)));
    }
}

std::string FindingLine(const Finding& finding)
{
    std::string place = "install.xml:";
    if (finding.line > 0)
        place += std::to_string(finding.line) + ":" + std::to_string(finding.column) + ":";
    return place + (finding.error ? " error: " : " warning: ") + finding.message;
}

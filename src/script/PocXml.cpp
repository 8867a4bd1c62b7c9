#include "PocXml.h"

#include "QorPath.h"
#include "QorString.h"
#include "QorText.h"

#include <cctype>
#include <climits>
#include <cstring>

namespace
{
// Entity references known in attribute values and text content.
struct Entity
{
    const char* name;
    char value;
};
const Entity kEntities[] = {{"amp", '&'}, {"apos", '\''}, {"lt", '<'}, {"gt", '>'}, {"quot", '"'}};

// The longest known entity name with its ";".
const size_t kEntityLookahead = 5;

// How much of a script file is read at once.
const size_t kPieceSize = 16384;

bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// The known entity whose name and ";" begin text; its length (name and ";") in *len.
const Entity* KnownEntity(const char* text, size_t* len)
{
    for (const Entity& e : kEntities)
    {
        const size_t n = strlen(e.name);
        if (strncmp(text, e.name, n) == 0 && text[n] == ';')
        {
            *len = n + 1;
            return &e;
        }
    }
    return nullptr;
}

// raw as UTF-8 into dst (size bytes): kept when it is UTF-8, else read as Windows-1252; cut at
// a character boundary. False when it was cut.
bool StoreText(char* dst, size_t size, const std::string& raw)
{
    if (QorIsUtf8(raw.data(), raw.size()))
    {
        const size_t n = raw.size() < size ? raw.size() : QorUtf8Whole(raw.data(), size - 1);
        QorStrCopyN(dst, size, raw.data(), n);
        return n == raw.size();
    }
    return QorCp1252ToUtf8(raw.c_str(), dst, size);
}
} // namespace

PocXml::PocXml()
    : m_hFile(nullptr), m_textPos(0), m_stemp(), m_bLoaded(false), m_xmlBuffer(), m_xmlLevel(-1),
      m_atrname(), m_valname(), m_atrcount(0), m_line(1), m_damage(kIntact), m_damageLine(0),
      m_column(0), m_damageColumn(0), m_tagLine(0), m_tagColumn(0), m_bEmpty(false)
{
}

PocXml::~PocXml()
{
    CloseFile();
}

bool PocXml::OpenFile(const char* path)
{
    CloseFile();
    m_hFile = QorFileOpen(path, "rb");
    return m_hFile != nullptr;
}

void PocXml::OpenText(std::string bytes)
{
    CloseFile();
    m_text = std::move(bytes);
}

void PocXml::CloseFile()
{
    if (m_hFile)
        fclose(m_hFile);
    m_hFile = nullptr;
    m_text.clear();
    m_textPos = 0;
    m_xmlLevel = -1;
    m_bLoaded = false;
    m_bEmpty = false;
    m_line = 1;
    m_damage = kIntact;
    m_damageLine = 0;
    m_column = 0;
    m_damageColumn = 0;
    m_tagLine = 0;
    m_tagColumn = 0;
    m_pushback.clear();
}

void PocXml::SetDamage(Damage damage)
{
    // The first damage is where reading stopped.
    if (m_damage)
        return;
    m_damage = damage;
    m_damageLine = m_line;
    m_damageColumn = m_column;
    m_textPos = m_text.size(); // nothing more is read
}

const char* PocXml::DamageText(Damage damage)
{
    switch (damage)
    {
    case kIntact:
        break;
    case kTagTooLong:
        return "a tag longer than 4094 characters";
    case kTooDeep:
        return "elements nested more than 64 levels deep";
    case kEndInTag:
        return "the file ends inside a tag";
    case kEndInText:
        return "the file ends inside a text";
    case kEndInElement:
        return "the file ends inside an element";
    case kNulByte:
        return "a NUL byte";
    }
    return "intact";
}

bool PocXml::ReadPiece()
{
    if (!m_hFile || m_damage)
        return false;
    m_text.resize(kPieceSize);
    m_text.resize(fread(&m_text[0], 1, kPieceSize, m_hFile));
    m_textPos = 0;
    return !m_text.empty();
}

bool PocXml::GetNextChar(char* c)
{
    if (!m_pushback.empty())
    {
        *c = m_pushback.back();
        m_pushback.pop_back();
        return true;
    }
    // Damage ends reading (SetDamage).
    if (m_textPos >= m_text.size() && !ReadPiece())
        return false;
    const int b = static_cast<unsigned char>(m_text[m_textPos++]);
    // Most bytes are plain characters: one column each.
    if (b > '\n' && b < 0x80)
    {
        m_column++;
        *c = static_cast<char>(b);
        return true;
    }
    if (b == '\n')
    {
        m_line++;
        m_column = 0;
    }
    else if ((b & 0xC0) != 0x80)
        m_column++; // a UTF-8 continuation byte adds nothing to the column
    if (b == 0)
    {
        SetDamage(kNulByte);
        return false;
    }
    *c = static_cast<char>(b);
    return true;
}

bool PocXml::GetNextTag()
{
    if (m_bLoaded)
        return true;

    char c;
    do
    {
        if (!GetNextChar(&c))
            return false;
    } while (c != '<');
    m_tagLine = m_line;
    m_tagColumn = m_column;

    // The closing ">" is stored like any byte, so a tag text of kTagSize - 1 characters
    // already fills the buffer. A ">" inside a quoted value does not end the tag; a comment
    // ends only at "-->", whatever its length.
    int stored = 0;
    char quote = 0;
    bool comment = false;
    bool closed = false;
    char last[2] = {0, 0};
    while (GetNextChar(&c))
    {
        if (stored < kTagSize)
            m_xmlBuffer[stored++] = c;
        if (stored == 3 && strncmp(m_xmlBuffer, "!--", 3) == 0)
            comment = true;
        if (comment)
        {
            if (c == '>' && stored > 5 && last[0] == '-' && last[1] == '-')
            {
                closed = true;
                break;
            }
        }
        else if (quote)
        {
            if (c == quote)
                quote = 0;
        }
        else if (c == '"' || c == '\'')
            quote = c;
        else if (c == '>')
        {
            closed = true;
            break;
        }
        last[0] = last[1];
        last[1] = c;
    }

    if (!closed)
    {
        SetDamage(kEndInTag);
        return false;
    }
    if (comment)
        stored = 4; // "!--" is all a caller needs of it
    else if (stored == kTagSize)
    {
        SetDamage(kTagTooLong);
        return false;
    }
    m_xmlBuffer[stored - 1] = 0;
    m_bLoaded = true;
    return true;
}

bool PocXml::GetTag(int level, char* name, size_t size)
{
    m_bEmpty = false;
    if (m_damage || m_xmlLevel + 1 < level)
        return false;

    for (;;)
    {
        if (!GetNextTag())
        {
            if (m_xmlLevel >= 0)
                SetDamage(kEndInElement);
            return false;
        }
        // Declarations, processing instructions, comments and document types are no elements.
        if (m_xmlBuffer[0] == '?' || m_xmlBuffer[0] == '!')
        {
            m_bLoaded = false;
            continue;
        }

        if (m_xmlBuffer[0] == '/')
        {
            m_bLoaded = false;
            m_xmlLevel -= 1;
            if (m_xmlLevel < level - 1)
                return false;
            continue;
        }

        m_xmlLevel += 1;
        if (m_xmlLevel >= kMaxDepth)
        {
            SetDamage(kTooDeep);
            return false;
        }
        if (m_xmlLevel > level)
        {
            // A deeper element than asked for is passed over.
            m_bLoaded = false;
            size_t len = strlen(m_xmlBuffer);
            if (len > 0 && m_xmlBuffer[len - 1] == '/')
                m_xmlLevel -= 1;
            continue;
        }
        break;
    }

    // The name ends at white space, or at the "/" of an empty element.
    const size_t len = strlen(m_xmlBuffer);
    const bool empty = len > 0 && m_xmlBuffer[len - 1] == '/';
    size_t nameLen = 0;
    while (nameLen < len && !IsSpace(m_xmlBuffer[nameLen]) && !(empty && nameLen == len - 1))
        nameLen++;
    QorStrCopyN(name, size, m_xmlBuffer, nameLen);

    // The content of these two is text; they keep the attribute table of the previous element.
    bool textElement = (nameLen == 4 && strncmp(m_xmlBuffer, "item", 4) == 0) ||
                       (nameLen == 7 && strncmp(m_xmlBuffer, "license", 7) == 0);
    if (!textElement)
        ParseAttributes(nameLen);
    if (empty)
    {
        m_xmlLevel -= 1;
        m_bEmpty = true;
    }

    m_bLoaded = false;
    return true;
}

void PocXml::ParseAttributes(size_t start)
{
    const char* text = m_xmlBuffer;
    size_t len = strlen(text);
    if (len > start && text[len - 1] == '/')
        len--;
    size_t i = start;
    m_atrcount = 0;

    for (;;)
    {
        while (i < len && IsSpace(text[i]))
            i++;
        if (i >= len)
            return;

        std::string name;
        while (i < len && text[i] != '=' && !IsSpace(text[i]))
            name.push_back(text[i++]);
        while (i < len && IsSpace(text[i]))
            i++;
        // Without its "=" and opening quote, what is left is no attribute.
        if (i >= len || text[i] != '=')
            return;
        i++;
        while (i < len && IsSpace(text[i]))
            i++;
        if (i >= len || (text[i] != '\'' && text[i] != '"'))
            return;
        const char quote = text[i++];

        std::string value;
        while (i < len && text[i] != quote)
        {
            size_t n = 0;
            const Entity* e = text[i] == '&' ? KnownEntity(text + i + 1, &n) : nullptr;
            // An "&" that begins no known reference is an "&".
            value.push_back(e ? e->value : text[i]);
            i += e ? n + 1 : 1;
        }
        if (i < len)
            i++;

        // Attributes beyond the table's size are read over and not kept.
        if (m_atrcount < kMaxAttr)
        {
            StoreText(m_atrname[m_atrcount], kAttrNameSize, name);
            StoreText(m_valname[m_atrcount], kAttrValueSize, value);
            m_atrcount++;
        }
    }
}

const char* PocXml::AttrName(int i) const
{
    return i >= 0 && i < kMaxAttr ? m_atrname[i] : "";
}

const char* PocXml::AttrValText(int i) const
{
    return i >= 0 && i < kMaxAttr ? m_valname[i] : "";
}

bool PocXml::AttrNameCmp(int i, const char* s) const
{
    return strmatch(AttrName(i), s);
}

bool PocXml::AttrValCmp(int i, const char* s) const
{
    return strmatch(AttrValText(i), s);
}

int PocXml::AttrNameIndex(const char* s) const
{
    for (int i = 0; i < m_atrcount; i++)
        if (strmatch(m_atrname[i], s))
            return i;
    return -1;
}

float PocXml::AttrValFloat(int i) const
{
    const char* s = AttrValText(i);
    bool negative = s[0] == '-';
    if (negative)
        s++;
    float result = 0.0f;
    float f = 0.0f;
    bool fraction = false;
    for (; *s; s++)
    {
        if (*s == '.')
        {
            if (!fraction)
                f = 0.1f;
            fraction = true;
        }
        else if (*s >= '0' && *s <= '9')
        {
            float digit = static_cast<float>(*s - '0');
            if (fraction)
            {
                result += digit * f;
                f /= 10.0f;
            }
            else
                result = result * 10.0f + digit;
        }
        else
            break;
    }
    return negative ? -result : result;
}

int PocXml::AttrValInt(int i) const
{
    // Saturated: a value beyond the range of int has no truncation.
    float value = AttrValFloat(i);
    if (value >= 2147483648.0f)
        return INT_MAX;
    if (value <= -2147483648.0f)
        return INT_MIN;
    return static_cast<int>(value);
}

char PocXml::TextEntity()
{
    std::string seen;
    char c;
    while (seen.size() < kEntityLookahead && GetNextChar(&c))
    {
        seen.push_back(c);
        if (c == ';' || !isalpha(static_cast<unsigned char>(c)))
            break;
    }
    size_t n = 0;
    const Entity* e = KnownEntity(seen.c_str(), &n);
    if (e && n == seen.size())
        return e->value;
    m_pushback.append(seen.rbegin(), seen.rend());
    return '&';
}

int PocXml::GetString(char* buf, int max)
{
    if (max < 1)
        return 0;
    buf[0] = 0;
    // An empty element has no text and no closing tag to read.
    if (m_bEmpty)
    {
        m_bEmpty = false;
        return 0;
    }

    std::string text;
    int count = 0;
    bool cut = false;
    char c;
    for (;;)
    {
        if (!GetNextChar(&c))
        {
            SetDamage(kEndInText);
            break;
        }
        if (c == '<')
        {
            while (GetNextChar(&c) && c != '>')
            {
            }
            if (c != '>')
                SetDamage(kEndInTag);
            m_xmlLevel -= 1;
            break;
        }
        if (c == '&')
            c = TextEntity();
        else if (static_cast<unsigned char>(c) < 0x20)
            continue; // line breaks and other control characters; UTF-8 bytes stay

        count++;
        if (count == max)
        {
            cut = true;
            break;
        }
        text.push_back(c);
    }

    if (!StoreText(buf, static_cast<size_t>(max), text))
        cut = true;
    return cut ? max : count;
}

bool PocXml::strmatch(const char* a, const char* b)
{
    return strcmp(a, b) == 0;
}

char* PocXml::strtrim(char* s)
{
    size_t len = strlen(s);
    while (len > 0 && s[len - 1] == ' ')
        s[--len] = 0;
    return s;
}

const char* PocXml::file_name(const char* path)
{
    return QorLeafName(path);
}

bool PocXml::dir_exist(const char* path)
{
    return file_exist(path);
}

void PocXml::path_verify(char* path)
{
    for (; *path; path++)
        if (*path == '\\')
            *path = '/';
}

namespace
{
// Bounds [start, end) of the last name of path[0, len), a trailing separator not counted.
void LastName(const char* path, size_t len, size_t* start, size_t* end)
{
    *end = len > 0 && path[len - 1] == PocXml::kPathDelim ? len - 1 : len;
    *start = *end;
    while (*start > 0 && path[*start - 1] != PocXml::kPathDelim)
        (*start)--;
}
} // namespace

const char* PocXml::suite_name(const char* path)
{
    size_t start, end;
    LastName(path, strlen(path), &start, &end);
    QorStrCopyN(m_stemp, sizeof m_stemp, path + start, end - start);
    return m_stemp;
}

const char* PocXml::product_name(const char* path)
{
    // The folder name one level up, without its last six characters.
    size_t start, end;
    LastName(path, strlen(path), &start, &end);
    size_t upStart = 0, upEnd = 0;
    if (start > 0)
        LastName(path, start, &upStart, &upEnd);
    size_t n = upEnd - upStart > 6 ? upEnd - upStart - 6 : 0;
    QorStrCopyN(m_stemp, sizeof m_stemp, path + upStart, n);
    return m_stemp;
}

#include "PocXml.h"

#include "QorString.h"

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
const Entity kEntities[] = {{"amp", '&'}, {"apos", '\''}, {"lt", '<'}, {"gt", '>'}};

// Room for the longest known entity name and one more character, so that a longer name,
// cut to this size, never matches a known one.
const size_t kEntityNameSize = 6;
} // namespace

PocXml::PocXml()
    : m_hFile(nullptr), m_stemp(), m_bLoaded(false), m_xmlBuffer(), m_xmlLevel(-1), m_atrname(),
      m_valname(), m_atrcount(0)
{
}

PocXml::~PocXml()
{
    CloseFile();
}

bool PocXml::OpenFile(const char* path)
{
    CloseFile();
    m_hFile = fopen(path, "rb");
    return m_hFile != nullptr;
}

void PocXml::CloseFile()
{
    if (m_hFile)
        fclose(m_hFile);
    m_hFile = nullptr;
    m_xmlLevel = -1;
    m_bLoaded = false;
}

bool PocXml::GetNextChar(char* c)
{
    if (!m_hFile)
        return false;
    int b = fgetc(m_hFile);
    if (b == EOF)
        return false;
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

    // The closing ">" is stored like any byte, so a tag text of kTagSize - 1 characters
    // already fills the buffer and is cut below. The end of the file ends the tag.
    int stored = 0;
    bool inQuotes = false;
    bool closed = false;
    while (GetNextChar(&c))
    {
        if (stored < kTagSize)
            m_xmlBuffer[stored++] = c;
        if (c == '"')
            inQuotes = !inQuotes;
        else if (c == '>' && !inQuotes)
        {
            closed = true;
            break;
        }
    }

    if (stored == kTagSize)
    {
        // An over-long tag reads as an empty element, so that its content is not awaited.
        m_xmlBuffer[kTagSize - 2] = '/';
        m_xmlBuffer[kTagSize - 1] = 0;
    }
    else if (closed)
        m_xmlBuffer[stored - 1] = 0;
    else
        m_xmlBuffer[stored] = 0;

    m_bLoaded = true;
    return true;
}

bool PocXml::GetTag(int level, char* name, size_t size)
{
    if (m_xmlLevel + 1 < level)
        return false;

    for (;;)
    {
        if (!GetNextTag())
            return false;
        if (m_xmlBuffer[0] == '?')
        {
            m_bLoaded = false;
            if (!GetNextTag())
                return false;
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

    const char* space = strchr(m_xmlBuffer, ' ');
    size_t nameLen = space ? static_cast<size_t>(space - m_xmlBuffer) : strlen(m_xmlBuffer);
    QorStrCopyN(name, size, m_xmlBuffer, nameLen);

    // The content of these two is text; they keep the attribute table of the previous element.
    bool textElement = (nameLen == 4 && strncmp(m_xmlBuffer, "item", 4) == 0) ||
                       (nameLen == 7 && strncmp(m_xmlBuffer, "license", 7) == 0);
    if (!textElement)
    {
        ParseAttributes(nameLen);
        size_t len = strlen(m_xmlBuffer);
        if (len > 0 && m_xmlBuffer[len - 1] == '/')
            m_xmlLevel -= 1;
    }

    m_bLoaded = false;
    return true;
}

void PocXml::ParseAttributes(size_t start)
{
    const char* text = m_xmlBuffer;
    size_t len = strlen(text);
    size_t i = start;
    m_atrcount = 0;

    while (i < len)
    {
        while (i < len && text[i] == ' ')
            i++;

        char name[kAttrNameSize];
        size_t n = 0;
        while (i < len && text[i] != '=')
        {
            if (text[i] != ' ' && n < sizeof name - 1)
                name[n++] = text[i];
            i++;
        }
        name[n] = 0;
        while (i < len && text[i] != '\'')
            i++;
        // Without its "=" and opening apostrophe, what is left is no attribute.
        if (i >= len)
            return;
        i++;

        char value[kAttrValueSize];
        size_t v = 0;
        while (i < len && text[i] != '\'')
        {
            char c = text[i];
            size_t step = 1;
            if (c == '&')
            {
                for (const Entity& e : kEntities)
                {
                    size_t elen = strlen(e.name);
                    if (strncmp(text + i + 1, e.name, elen) == 0 && text[i + 1 + elen] == ';')
                    {
                        c = e.value;
                        step = elen + 2;
                        break;
                    }
                }
            }
            if (v < sizeof value - 1)
                value[v++] = c;
            i += step;
        }
        value[v] = 0;

        // Attributes beyond the table's size are read over and not kept.
        if (m_atrcount < kMaxAttr)
        {
            QorStrCopy(m_atrname[m_atrcount], kAttrNameSize, name);
            QorStrCopy(m_valname[m_atrcount], kAttrValueSize, value);
            m_atrcount++;
        }

        if (i < len)
            i++;
        while (i < len && text[i] == ' ')
            i++;
        // A trailing "/" of an empty element is no attribute.
        if (i + 2 > len)
            return;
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

int PocXml::GetString(char* buf, int max)
{
    if (max < 1)
        return 0;

    int count = 0;
    int pos = 0;
    char c;
    while (GetNextChar(&c))
    {
        if (c == '<')
        {
            buf[pos] = 0;
            while (GetNextChar(&c) && c != '>')
            {
            }
            m_xmlLevel -= 1;
            return count;
        }

        bool store = true;
        if (c == '&')
        {
            char name[kEntityNameSize];
            size_t n = 0;
            bool ended = false;
            while (GetNextChar(&c))
            {
                if (c == ';')
                {
                    ended = true;
                    break;
                }
                if (n < sizeof name - 1)
                    name[n++] = c;
            }
            if (!ended)
                break;
            name[n] = 0;
            store = false;
            for (const Entity& e : kEntities)
            {
                if (strmatch(name, e.name))
                {
                    c = e.value;
                    store = true;
                    break;
                }
            }
        }
        else if (static_cast<unsigned char>(c) < 0x20)
            continue; // line breaks and other control characters; UTF-8 bytes stay

        count++;
        if (count == max)
        {
            buf[pos] = 0;
            return max;
        }
        if (store)
            buf[pos++] = c;
    }

    // The end of the file ends the text.
    buf[pos] = 0;
    return count;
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
    const char* delim = strrchr(path, kPathDelim);
    return delim ? delim + 1 : path;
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

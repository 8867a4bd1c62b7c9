/*
 * Turns a compiled gettext catalogue into a map from each original text to its translation. Load
 * reads the file and passes its bytes to Read. Read checks the header, then walks the originals
 * table and the translations table in step, as pairs of length and offset. Word and Entry check
 * the bounds of every read, so a short or malformed catalogue fails instead of reading past its
 * end.
 */
#include "Catalogue.h"

#include "QorPath.h"

#include <cstdint>

namespace
{
const uint32_t kMagic = 0x950412de;

// A 32-bit word of the catalogue, in the byte order its magic number showed.
bool Word(const std::string& bytes, size_t at, bool bSwapped, uint32_t* value)
{
    // Testing at first keeps size() - at from wrapping when at lies past the end.
    if (at > bytes.size() || bytes.size() - at < 4)
        return false;
    uint32_t v = 0;
    for (int i = 0; i < 4; i++)
    {
        const uint32_t b = static_cast<unsigned char>(bytes[at + i]);
        // Bytes 01 02 03 04 give 0x04030201, or 0x01020304 when swapped.
        v |= bSwapped ? b << (8 * (3 - i)) : b << (8 * i);
    }
    *value = v;
    return true;
}

// The string that the table entry at "at" describes (its length, then its offset).
bool Entry(const std::string& bytes, size_t at, bool bSwapped, std::string* text)
{
    uint32_t length = 0;
    uint32_t offset = 0;
    if (!Word(bytes, at, bSwapped, &length) || !Word(bytes, at + 4, bSwapped, &offset))
        return false;
    // length + 1 also requires the byte just after the text, the string's terminator, to be inside
    // the file.
    if (offset > bytes.size() || bytes.size() - offset < static_cast<size_t>(length) + 1)
        return false;
    text->assign(bytes, offset, length);
    return true;
}
} // namespace

bool Catalogue::Load(const std::string& path)
{
    std::string bytes;
    m_texts.clear();
    return QorReadFile(path.c_str(), bytes) && Read(bytes);
}

bool Catalogue::Read(const std::string& bytes)
{
    m_texts.clear();
    uint32_t magic = 0;
    if (!Word(bytes, 0, false, &magic))
        return false;
    // A magic number that does not match when read little-endian is read again swapped; the check
    // below rejects the file if it still does not match.
    const bool bSwapped = magic != kMagic;
    uint32_t count = 0;
    uint32_t originals = 0;
    uint32_t translations = 0;
    if (!Word(bytes, 0, bSwapped, &magic) || magic != kMagic || !Word(bytes, 8, bSwapped, &count) ||
        !Word(bytes, 12, bSwapped, &originals) || !Word(bytes, 16, bSwapped, &translations))
        return false;
    for (uint32_t i = 0; i < count; i++)
    {
        std::string msgid;
        std::string msgstr;
        // 8ull keeps the offset of entry i from wrapping in 32 bits when the count is large.
        if (!Entry(bytes, originals + 8ull * i, bSwapped, &msgid) ||
            !Entry(bytes, translations + 8ull * i, bSwapped, &msgstr))
        {
            m_texts.clear();
            return false;
        }
        // Skips the empty header entry and untranslated ones, so Find returns null for both.
        if (!msgid.empty() && !msgstr.empty())
            m_texts[msgid] = msgstr;
    }
    return true;
}

const char* Catalogue::Find(const char* msgid) const
{
    const auto it = m_texts.find(msgid);
    return it == m_texts.end() ? nullptr : it->second.c_str();
}

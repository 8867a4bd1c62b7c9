#pragma once
#include <cstddef>
#include <cstdio>
#include <string>

// A small pull reader for the installation script: one byte at a time from the script held in
// memory or from a file read in pieces, one tag text at a time in a fixed buffer, the nesting depth
// in a single counter. It knows nested elements, attribute values in apostrophes or double quotes,
// text content, the five entity references of XML, and passes over declarations, processing
// instructions and comments; nothing more is needed by the script. Names and texts come out as
// UTF-8: a text that is not UTF-8 is read as Windows-1252. A document it cannot read whole is
// damaged: reading stops there, and the damage and its line are kept.
class PocXml
{
  public:
    enum Damage
    {
        kIntact,
        kTagTooLong,   // a tag text of kTagSize - 1 characters or more
        kTooDeep,      // elements nested more than kMaxDepth levels
        kEndInTag,     // the file ends inside a tag
        kEndInText,    // the file ends inside a text content
        kEndInElement, // the file ends while elements are open
        kNulByte       // a NUL byte
    };

    static constexpr int kTagSize = 4096;
    static constexpr int kMaxDepth = 64;
    static constexpr int kMaxAttr = 10;
    static constexpr int kAttrNameSize = 100;
    static constexpr int kAttrValueSize = 300;
    static constexpr int kTempSize = 64;

    // The separator of the platform's paths (file_name, suite_name, product_name).
    static const char kPathDelim;

    PocXml();
    virtual ~PocXml();

    PocXml(const PocXml&) = delete;
    PocXml& operator=(const PocXml&) = delete;

    bool OpenFile(const char* path);
    // Reads a script held in memory instead, as it would be read from a file (the publisher's
    // check, the fuzz targets).
    void OpenText(std::string bytes);
    void CloseFile();

    // Moves to the next element that opens at depth `level` and copies its name (cut to fit
    // `size`); false at the end of the enclosing element or of the file, or when the document
    // is damaged.
    bool GetTag(int level, char* name, size_t size);
    template <size_t N> bool GetTag(int level, char (&name)[N]) { return GetTag(level, name, N); }

    // The attributes of the element that GetTag returned last. An index outside the table
    // gives an empty text.
    int AttrCount() const { return m_atrcount; }
    const char* AttrName(int i) const;
    const char* AttrValText(int i) const;
    bool AttrNameCmp(int i, const char* s) const;
    bool AttrValCmp(int i, const char* s) const;
    int AttrNameIndex(const char* s) const;
    float AttrValFloat(int i) const;
    int AttrValInt(int i) const;

    // The text content of the element that GetTag returned last, at most max - 1 bytes;
    // returns max when the text was cut (its rest and closing tag stay unread).
    int GetString(char* buf, int max);
    // Whether the element that GetTag returned last was written as an empty element.
    bool EmptyElement() const { return m_bEmpty; }

    // False at the end of the file, on a read error and at a NUL byte (the document is then
    // damaged).
    bool GetNextChar(char* c);
    bool GetNextTag();

    // Where the "<" of the element that GetTag returned last stands: line from 1, column from 1
    // in UTF-8 characters (bytes 0x80 to 0xBF, which continue a character, add nothing).
    int TagLine() const { return m_tagLine; }
    int TagColumn() const { return m_tagColumn; }

    Damage GetDamage() const { return m_damage; }
    // The line (from 1) where reading stopped when the document is damaged; the line being
    // read otherwise.
    int DamageLine() const { return m_damage ? m_damageLine : m_line; }
    // The column of the character where reading stopped, as DamageLine.
    int DamageColumn() const { return m_damage ? m_damageColumn : m_column; }
    static const char* DamageText(Damage damage);

    static bool strmatch(const char* a, const char* b);
    static char* strtrim(char* s);
    static const char* file_name(const char* path);
    static bool dir_exist(const char* path);
    static bool file_exist(const char* path);
    static void path_verify(char* path);
    const char* suite_name(const char* path);
    const char* product_name(const char* path);

  private:
    void ParseAttributes(size_t start);
    void SetDamage(Damage damage);
    // Reads the file's next piece into m_text; false at its end, on a read error, when the
    // script is held in memory and when the document is damaged.
    bool ReadPiece();
    // After an "&" of a text content: the character of the known reference that follows
    // (consumed), or "&" itself with what follows left to be read.
    char TextEntity();

    FILE* m_hFile;
    std::string m_text; // the script held in memory, or the file's piece read last
    size_t m_textPos;   // of the next byte in m_text
    char m_stemp[kTempSize];
    bool m_bLoaded;
    char m_xmlBuffer[kTagSize];
    int m_xmlLevel;
    char m_atrname[kMaxAttr][kAttrNameSize];
    char m_valname[kMaxAttr][kAttrValueSize];
    int m_atrcount;
    int m_line;
    Damage m_damage;
    int m_damageLine;
    int m_column; // of the byte read last
    int m_damageColumn;
    int m_tagLine; // of the "<" of the tag read last
    int m_tagColumn;
    bool m_bEmpty;          // the element GetTag returned last has no content
    std::string m_pushback; // bytes to be read again, the next one last
};

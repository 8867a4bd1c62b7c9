#pragma once
#include <cstddef>
#include <cstdio>

// A small pull reader for the installation script: one byte at a time from a buffered file,
// one tag text at a time in a fixed buffer, the nesting depth in a single counter. It knows
// nested elements, attribute values in apostrophes, text content, four entity references and
// the XML declaration; nothing more is needed by the script.
class PocXml
{
  public:
    static constexpr int kTagSize = 4096;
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
    void CloseFile();

    // Moves to the next element that opens at depth `level` and copies its name (cut to fit
    // `size`); false at the end of the enclosing element or of the file.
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

    // The text content of the element that GetTag returned last, at most max - 1 characters;
    // returns max when the text was cut (its rest and closing tag stay unread).
    int GetString(char* buf, int max);

    bool GetNextChar(char* c);
    bool GetNextTag();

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

    FILE* m_hFile;
    char m_stemp[kTempSize];
    bool m_bLoaded;
    char m_xmlBuffer[kTagSize];
    int m_xmlLevel;
    char m_atrname[kMaxAttr][kAttrNameSize];
    char m_valname[kMaxAttr][kAttrValueSize];
    int m_atrcount;
};

#pragma once
#include <string>
#include <unordered_map>

// One compiled gettext catalogue (a .mo file, as msgfmt writes it): the translation of each
// original text. Plural forms and contexts are not read; the installer uses neither.
class Catalogue
{
  public:
    // Reads the catalogue at path; false, leaving it empty, when the file is missing or is not a
    // well-formed catalogue.
    bool Load(const std::string& path);
    // Reads a catalogue held in memory; false, leaving it empty, when it is not well formed.
    bool Read(const std::string& bytes);
    // The translation of msgid; null when the catalogue has none (or an empty one).
    const char* Find(const char* msgid) const;
    // Every original text with its translation, the header entry left out.
    const std::unordered_map<std::string, std::string>& Texts() const { return m_texts; }

  private:
    std::unordered_map<std::string, std::string> m_texts;
};

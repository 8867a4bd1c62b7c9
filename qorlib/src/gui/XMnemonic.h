#pragma once
#include <cstddef>
#include <string>

// A label's mnemonic: "&" marks the letter after it ("&Accept" is pressed by Alt+A), "&&" stands
// for one "&". The marks are taken out for drawing and measuring.
class XMnemonic
{
  public:
    explicit XMnemonic(const char* label);

    // The label without its marks.
    const std::string& Text() const { return m_text; }
    bool HasKey() const { return m_length != 0; }
    // The marked letter's bytes in Text(): from Start(), Length() bytes (one UTF-8 character).
    size_t Start() const { return m_start; }
    size_t Length() const { return m_length; }
    // Whether a typed character (a code point, either case) is the marked letter.
    bool Matches(long key) const;

  private:
    std::string m_text;
    size_t m_start = 0;
    size_t m_length = 0;
    long m_key = 0; // the marked letter's code point, lower case
};

/*
 * Checks a licence language tag by its characters, then by its shape. Any character other than a
 * letter, digit, "-" or "_" rejects the tag. The tag is then passed through Translation::Tag and
 * split at each separator. The first part must be two lower-case letters found in the ISO 639-1
 * table. Up to two further parts are checked by length and character class as script or region.
 */
#include "LanguageTag.h"

#include "Translation.h"

#include <cctype>
#include <cstring>
#include <vector>

namespace
{
// ISO 639-1, every two-letter code.
const char kLanguages[] =
    "aa ab ae af ak am an ar as av ay az ba be bg bh bi bm bn bo br bs ca ce ch co cr cs cu cv "
    "cy da de dv dz ee el en eo es et eu fa ff fi fj fo fr fy ga gd gl gn gu gv ha he hi ho hr "
    "ht hu hy hz ia id ie ig ii ik io is it iu ja jv ka kg ki kj kk kl km kn ko kr ks ku kv kw "
    "ky la lb lg li ln lo lt lu lv mg mh mi mk ml mn mr ms mt my na nb nd ne ng nl nn no nr nv "
    "ny oc oj om or os pa pi pl ps pt qu rm rn ro ru rw sa sc sd se sg si sk sl sm sn so sq sr "
    "ss st su sv sw ta te tg th ti tk tl tn to tr ts tt tw ty ug uk ur uz ve vi vo wa wo xh yi "
    "yo za zh zu";

// Returns true for an empty string.
bool All(const std::string& s, int (*test)(int))
{
    for (char c : s)
    {
        if (!test(static_cast<unsigned char>(c)))
            return false;
    }
    return true;
}

bool Region(const std::string& s)
{
    return (s.size() == 2 && All(s, isalpha)) || (s.size() == 3 && All(s, isdigit));
}

bool Script(const std::string& s)
{
    return s.size() == 4 && All(s, isalpha);
}

// Consecutive separators give empty parts: "pt--BR" splits into "pt", "" and "BR", and the empty
// part then fails both Region and Script.
std::vector<std::string> Parts(const std::string& tag)
{
    std::vector<std::string> parts(1);
    for (char c : tag)
    {
        if (c == '-' || c == '_')
            parts.emplace_back();
        else
            parts.back() += c;
    }
    return parts;
}
} // namespace

bool KnownLanguageTag(const std::string& tag)
{
    for (char c : tag)
    {
        // This check runs on the raw tag, before Translation::Tag sees it.
        if (!isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '_')
            return false;
    }
    const std::vector<std::string> parts = Parts(Translation::Tag(tag));
    const std::string& language = parts[0];
    // Two lower-case letters can only match the table at the start of a code.
    if (language.size() != 2 || !All(language, islower) ||
        std::string(kLanguages).find(language) == std::string::npos)
        return false;
    switch (parts.size())
    {
    case 1:
        return true;
    case 2:
        return Region(parts[1]) || Script(parts[1]);
    case 3:
        return Script(parts[1]) && Region(parts[2]);
    default:
        return false;
    }
}

/*
 * Keeps the chosen language in file-level state. Choose parses the wanted list and tries each
 * tag's catalogue and then its primary language's catalogue, stopping at English. Text and Format
 * fall back to the English msgid when the loaded catalogue has no entry.
 */
#include "Translation.h"

#include "Catalogue.h"

#include <cctype>
#include <cstdlib>

namespace
{
Catalogue s_catalogue;
std::vector<std::string> s_wanted;
std::string s_loaded;
} // namespace

std::string Translation::Tag(const std::string& locale)
{
    // Everything after the first '-' or '_' is upper-cased and the rest lower-cased: "En-us" gives
    // "en_US".
    const std::string name = locale.substr(0, locale.find_first_of(".@"));
    std::string tag;
    bool bRegion = false;
    for (char c : name)
    {
        if (c == '-' || c == '_')
        {
            bRegion = true;
            tag += '_';
        }
        else
            tag += static_cast<char>(bRegion ? toupper(static_cast<unsigned char>(c))
                                             : tolower(static_cast<unsigned char>(c)));
    }
    return tag;
}

std::vector<std::string> Translation::Parse(const std::string& list)
{
    std::vector<std::string> tags;
    size_t start = 0;
    // Using <= takes the last name too, even an empty one after a trailing ':'. "de:fr" yields
    // "de" then "fr", and start then passes the end.
    while (start <= list.size())
    {
        size_t end = list.find(':', start);
        if (end == std::string::npos)
            end = list.size();
        const std::string name = list.substr(start, end - start);
        // A "C."-prefixed name such as "C.UTF-8" is also left out.
        if (!name.empty() && name != "C" && name.rfind("C.", 0) != 0 && name != "POSIX")
            tags.push_back(Tag(name));
        start = end + 1;
    }
    return tags;
}

std::string Translation::Primary(const std::string& tag)
{
    return tag.substr(0, tag.find('_'));
}

void Translation::Choose(const std::string& code, const std::string& programFolder)
{
    s_wanted = Parse(code.empty() ? UserLanguages() : code);
    s_loaded.clear();
    // Cleared so that a second Choose keeps nothing of an earlier language.
    s_catalogue = Catalogue();
    for (const std::string& tag : s_wanted)
    {
        // English is the original text: no catalogue is looked for behind it.
        if (Primary(tag) == "en")
            return;
        // "pt_BR" tries pt_BR.mo, then pt.mo.
        for (const std::string& name : {tag, Primary(tag)})
        {
            if (s_catalogue.Load(programFolder + "locale/" + name + ".mo"))
            {
                s_loaded = name;
                return;
            }
        }
    }
}

const std::vector<std::string>& Translation::Wanted()
{
    return s_wanted;
}

const std::string& Translation::Loaded()
{
    return s_loaded;
}

const char* Translation::Text(const char* msgid)
{
    const char* text = s_catalogue.Find(msgid);
    return text ? text : msgid;
}

std::string Translation::Format(const char* msgid, std::initializer_list<std::string> args)
{
    return Fill(Text(msgid), std::vector<std::string>(args));
}

std::string Translation::Fill(const char* format, const std::vector<std::string>& args)
{
    std::string out;
    size_t next = 0;
    for (const char* p = format; *p; p++)
    {
        if (*p != '%')
        {
            out += *p;
            continue;
        }
        if (p[1] == '%')
        {
            out += '%';
            p++;
            continue;
        }
        size_t index = next;
        bool bPositional = false;
        const char* q = p + 1;
        if (isdigit(static_cast<unsigned char>(*q)))
        {
            char* end = nullptr;
            const unsigned long n = strtoul(q, &end, 10);
            // Only a positive N followed by '$' is positional: "%2$s" takes args[1] and does not
            // advance next.
            if (*end == '$' && n > 0)
            {
                index = n - 1;
                bPositional = true;
                q = end + 1;
            }
        }
        // Any other character after '%' or "%N$": only the '%' is copied here, and the characters
        // after it are copied on later turns.
        if (*q != 's')
        {
            out += *p;
            continue;
        }
        if (!bPositional)
            next++;
        // A placeholder with no argument inserts nothing.
        if (index < args.size())
            out += args[index];
        p = q;
    }
    return out;
}

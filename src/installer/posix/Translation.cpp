// POSIX half of Translation: the languages of the environment, read as gettext reads them but
// without setlocale, which fails for a locale that is not generated on this machine.
#include "Translation.h"

#include <cstdlib>
#include <string>

namespace
{
const char* Variable(const char* name)
{
    const char* value = getenv(name);
    return value && *value ? value : nullptr;
}
} // namespace

std::string Translation::UserLanguages()
{
    const char* locale = Variable("LC_ALL");
    if (!locale)
        locale = Variable("LC_MESSAGES");
    if (!locale)
        locale = Variable("LANG");
    // As in gettext: the "C" locale asks for the original texts, and LANGUAGE does not count
    // then ("C.UTF-8" is another locale, with no language of its own).
    const std::string name = locale ? locale : "C";
    if (name == "C" || name == "POSIX")
        return "";
    const char* language = Variable("LANGUAGE");
    return language ? std::string(language) + ":" + locale : std::string(locale);
}

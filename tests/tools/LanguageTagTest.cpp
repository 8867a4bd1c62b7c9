/*
 * Feeds KnownLanguageTag a table of tags and the answer each must give. Two-letter languages are
 * known on their own or with a script or region, in upper or lower case, with hyphen or
 * underscore. Empty, one-letter, three-letter, unknown or trailing-junk tags are not.
 */
#include "LanguageTag.h"

#include <gtest/gtest.h>

TEST(LanguageTag, ISO639LanguagesWithARegionOrScriptAreKnown)
{
    const struct
    {
        const char* tag;
        bool known;
    } cases[] = {
        {"de", true},         {"pt-BR", true},  {"pt_br", true},    {"zh-Hans", true},
        {"zh-Hant-TW", true}, {"es-419", true}, {"DE", true},       {"zu", true},
        {"", false},          {"x", false},     {"xx", false},      {"eng", false},
        {"english", false},   {"de-", false},   {"de-DEU1", false}, {"de.UTF-8", false},
        {"de DE", false},     {"qq-BR", false}, {"pt-BR-x", false}, {"e s", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(KnownLanguageTag(c.tag), c.known) << c.tag;
}

/*
 * Tests reading of gettext catalogues and the choice of a display language. MoFile builds a
 * catalogue in memory in either byte order, and Catalogue::Read must accept it whole or refuse it
 * whole. Translation::Parse turns a colon-separated locale list into language tags, and Fill puts
 * arguments into placeholders. Translation::Choose then loads the first tag, or its primary
 * language, that has a readable catalogue in the program's locale folder; Tr and TrFormat read
 * from that choice.
 */
#include "Catalogue.h"
#include "Translation.h"

#include "QorPath.h"

#include "TempFolder.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace
{
// Writes v as four bytes; the cast keeps the low 8 bits of each shift, so 0x11223344 becomes 44 33
// 22 11 in little-endian order and 11 22 33 44 in big-endian order.
void Put32(std::string* bytes, uint32_t v, bool bBigEndian)
{
    for (int i = 0; i < 4; i++)
        *bytes += static_cast<char>(bBigEndian ? v >> (8 * (3 - i)) : v >> (8 * i));
}

// A catalogue laid out as msgfmt lays it out (header, two tables, then the strings), in either
// byte order.
std::string MoFile(const std::vector<std::pair<std::string, std::string>>& texts,
                   bool bBigEndian = false)
{
    // Layout for the four kGerman entries: the 28-byte header, the originals table at 28, the
    // translations table at 28 + 32 = 60, and the first string at 60 + 32 = 92.
    const uint32_t n = static_cast<uint32_t>(texts.size());
    const uint32_t originals = 28;
    const uint32_t translations = originals + 8 * n;
    uint32_t at = translations + 8 * n;
    std::string head;
    std::string tables;
    std::string strings;
    // The first pass writes all the originals and the second all the translations, so the two
    // tables and their strings stay in the same order; each table entry holds the length and
    // offset of one NUL-terminated string.
    for (int pass = 0; pass < 2; pass++)
    {
        for (const auto& t : texts)
        {
            const std::string& s = pass == 0 ? t.first : t.second;
            Put32(&tables, static_cast<uint32_t>(s.size()), bBigEndian);
            Put32(&tables, at, bBigEndian);
            strings += s + '\0';
            at += static_cast<uint32_t>(s.size()) + 1;
        }
    }
    // The header fields are the magic word, revision 0, the count, the offsets of the two tables,
    // and an empty hash table (size 0, offset 0).
    for (uint32_t v : {0x950412deu, 0u, n, originals, translations, 0u, 0u})
        Put32(&head, v, bBigEndian);
    return head + tables + strings;
}

// The empty original carries the catalogue header, and the empty translation stands for a text
// that has no translation; the test expects neither of them to be found or listed, which leaves
// Texts() with 2 entries.
const std::vector<std::pair<std::string, std::string>> kGerman = {
    {"", "Content-Type: text/plain; charset=UTF-8\n"},
    {"Decline", "Ablehnen"},
    {"Installing %s...", "%s wird installiert..."},
    {"Untranslated", ""},
};

TEST(CatalogueTest, ReadsBothByteOrders)
{
    for (bool bBig : {false, true})
    {
        Catalogue catalogue;
        ASSERT_TRUE(catalogue.Read(MoFile(kGerman, bBig)));
        EXPECT_STREQ(catalogue.Find("Decline"), "Ablehnen");
        EXPECT_STREQ(catalogue.Find("Installing %s..."), "%s wird installiert...");
        EXPECT_EQ(catalogue.Find("Untranslated"), nullptr);
        EXPECT_EQ(catalogue.Find("Accept"), nullptr);
        EXPECT_EQ(catalogue.Texts().size(), 2u);
    }
}

TEST(CatalogueTest, RefusesDamagedFilesWhole)
{
    const std::string good = MoFile(kGerman);
    std::string badMagic = good;
    badMagic[0] = 'x';
    std::string farOffset = good;
    // The second original's entry fills bytes 36 to 43, and its offset is bytes 40 to 43 in
    // little-endian order; byte 43 is the most significant byte, so the offset becomes at least
    // 0x7f000000.
    farOffset[28 + 8 + 7] = '\x7f'; // the second original's offset points past the end
    // The damaged inputs are: nothing at all, a header cut at 20 of its 28 bytes, a last string
    // that runs past the end, a bad magic word, and a far offset. In every case Texts() must stay
    // empty, so nothing is kept from a partial read.
    const std::string cases[] = {"", good.substr(0, 20), good.substr(0, good.size() - 3), badMagic,
                                 farOffset};
    for (const std::string& bytes : cases)
    {
        Catalogue catalogue;
        EXPECT_FALSE(catalogue.Read(bytes));
        EXPECT_TRUE(catalogue.Texts().empty());
    }
}

TEST(TranslationTest, LocaleNamesBecomeLanguageTags)
{
    const struct
    {
        const char* list;
        std::vector<std::string> tags;
    } cases[] = {
        {"de_DE.UTF-8", {"de_DE"}},
        {"pt-br", {"pt_BR"}},
        {"ja:de_AT@euro:fr", {"ja", "de_AT", "fr"}},
        {"C", {}},
        {"C.UTF-8", {}},
        {"POSIX:ko_KR.eucKR", {"ko_KR"}},
        {"::", {}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.list);
        // The encoding after "." and the modifier after "@" are dropped, "-" becomes "_" and the
        // region is upper-cased, and C, POSIX and empty entries give no tag.
        EXPECT_EQ(Translation::Parse(c.list), c.tags);
    }
    EXPECT_EQ(Translation::Primary("pt_BR"), "pt");
    EXPECT_EQ(Translation::Primary("ja"), "ja");
}

TEST(TranslationTest, PlaceholdersAreFilledInAnyOrder)
{
    const struct
    {
        const char* format;
        const char* result;
    } cases[] = {
        {"%s: %s of %s", "A: 1 of 2"}, {"%1$s: %3$s - %2$s", "A: 2 - 1"}, {"100%% %s", "100% A"},
        {"%s %s %s %s", "A 1 2 "},     {"%d stays", "%d stays"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.format);
        // "%n$s" picks an argument by its number, "%%" gives one "%", a plain "%s" after the
        // arguments run out gives an empty text, and any other conversion is left as written.
        EXPECT_EQ(Translation::Fill(c.format, {"A", "1", "2"}), c.result);
    }
}

// A program folder with a German and a Brazilian catalogue.
class TranslationChoiceTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(MakeFolders(m_locale));
        ASSERT_TRUE(WriteFile(m_locale + "de.mo", MoFile(kGerman)));
        ASSERT_TRUE(WriteFile(m_locale + "pt_BR.mo", MoFile({{"Decline", "Recusar"}})));
        // A file that is not a valid catalogue is skipped, as if the language had no catalogue.
        ASSERT_TRUE(WriteFile(m_locale + "fr.mo", "not a catalogue"));
    }
    // Choose, Loaded and Tr are static, so the choice outlives each test; choosing English here
    // sets it back for the tests that follow.
    void TearDown() override { Translation::Choose("en", m_temp.Dir()); }

    TempFolder m_temp;
    const std::string m_locale = m_temp / "locale" + kQorPathDelim;
};

TEST_F(TranslationChoiceTest, TheFirstLanguageWithACatalogueWins)
{
    const struct
    {
        const char* code;
        const char* loaded;
        const char* decline;
    } cases[] = {
        {"de", "de", "Ablehnen"}, {"de_CH", "de", "Ablehnen"}, {"pt_BR", "pt_BR", "Recusar"},
        {"pt_PT", "", "Decline"}, {"ko:de", "de", "Ablehnen"}, {"fr:de", "de", "Ablehnen"},
        {"en:de", "", "Decline"}, {"C", "", "Decline"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.code);
        Translation::Choose(c.code, m_temp.Dir());
        EXPECT_EQ(Translation::Loaded(), c.loaded);
        EXPECT_STREQ(Tr("Decline"), c.decline);
        EXPECT_STREQ(Tr("Accept"), "Accept");
    }
    Translation::Choose("ko:de_AT", m_temp.Dir());
    EXPECT_EQ(Translation::Wanted(), (std::vector<std::string>{"ko", "de_AT"}));
    // Wanted keeps the parsed tags, while de_AT loads de through its primary language; TrFormat
    // translates the format first and then fills it.
    EXPECT_EQ(TrFormat("Installing %s...", {"Funk Kit"}), "Funk Kit wird installiert...");
}
} // namespace

// Every translated text of the window and its boxes fits its control at the control's size, as
// the toolkit measures it: a text in German or Japanese must not run out of a button, off the
// status line or below an alert's message box.
#include "Catalogue.h"
#include "Translation.h"
#include "XMnemonic.h"

#include "DrawLibTest.h"
#include "XDrawLib.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{
enum Control
{
    kButton, // 91 x 20, the window's and the alerts' buttons, the label centred
    kStatus, // the window's bold status line, 505 wide
    kTitle,  // an alert's bold title, 350 wide, 2 (Windows: 4) pixels in
    kMessage // an alert's message, 350 x 49: three wrapped lines before a scroll bar
};

const struct
{
    const char* msgid;
    Control control;
    std::vector<std::string> args; // typical values of the placeholders
} kTexts[] = {
    {"&Decline", kButton, {}},
    {"&Accept", kButton, {}},
    {"&Done", kButton, {}},
    {"&Quit", kButton, {}},
    {"&Ok", kButton, {}},
    {"Installing %s...", kStatus, {"Tessary Demo Grooves"}},
    {"Finishing\xE2\x80\xA6", kStatus, {}},
    {"%s has been successfully installed", kStatus, {"Tessary Demo Grooves"}},
    {"%s: %s of %s loops could not be installed", kStatus, {"Tessary Demo Grooves", "12", "640"}},
    {"%s: %s of %s suites could not be installed", kStatus, {"Tessary Demo Grooves", "2", "10"}},
    {"Warning: Duplicate folder name", kTitle, {}},
    {"Error: Cannot install product", kTitle, {}},
    {"Error: Cannot install %s", kTitle, {"Tessary Demo Grooves"}},
    {"Not enough disk space", kTitle, {}},
    {"A folder '%s' already exists in your RMX User Library", kMessage, {"Tessary Demo Grooves"}},
    {"Stylus RMX must be properly installed on this computer", kMessage, {}},
    {"Script not found, please contact Customer service at Tessary", kMessage, {}},
    {"The script install.xml cannot be read (line %s), please contact Customer service at Tessary",
     kMessage,
     {"12"}},
    {"Another installation is running", kMessage, {}},
    {"Cannot write to the application data folder", kMessage, {}},
    {"Cannot write to %s", kMessage, {"/home/user/"}},
    {"The library needs %s MB; only %s MB are free in %s.", kMessage, {"1200", "800", "/srv/"}},
    {"The installation cannot be started", kMessage, {}},
};

const char* const kLanguages[] = {"de", "fr", "es", "it", "pt_BR", "ja", "zh_CN", "ko"};

class CatalogueFitTest : public guitest::DrawLibTest
{
  protected:
    // Whether text fits the control, with what was measured in *pMeasure.
    bool Fits(const std::string& text, Control control, std::string* pMeasure)
    {
        const XRect messageBox(100, 35, 449, 83);
        switch (control)
        {
        case kMessage:
        {
            lib->SetTextFont(0);
            const int height = lib->DrawTextSize(text.c_str(), messageBox);
            *pMeasure =
                "height " + std::to_string(height) + " of " + std::to_string(messageBox.Height());
            return height <= messageBox.Height();
        }
        case kButton:
            return Width(XMnemonic(text.c_str()).Text(), 0, 91 - 4, pMeasure);
        case kStatus:
            return Width(text, 2, 505 - 4, pMeasure);
        case kTitle:
            return Width(text, 2, 350 - 8, pMeasure);
        }
        return false;
    }

    bool Width(const std::string& text, long font, int room, std::string* pMeasure)
    {
        lib->SetTextFont(font);
        const int width = lib->DrawTextSize(text.c_str()).right;
        *pMeasure = "width " + std::to_string(width) + " of " + std::to_string(room);
        return width <= room;
    }
};

TEST_F(CatalogueFitTest, EveryTextOfEveryLanguageFitsItsControl)
{
    for (const char* lang : kLanguages)
    {
        Catalogue catalogue;
        ASSERT_TRUE(catalogue.Load(std::string(QZ_CATALOGUES) + lang + ".mo")) << lang;
        for (const auto& t : kTexts)
        {
            const char* translated = catalogue.Find(t.msgid);
            EXPECT_NE(translated, nullptr) << lang << ": no translation of " << t.msgid;
            const std::string format = translated ? translated : t.msgid;
            const std::string text = Translation::Fill(format.c_str(), t.args);
            std::string measure;
            EXPECT_TRUE(Fits(text, t.control, &measure))
                << lang << ": \"" << text << "\" does not fit (" << measure << ")";
            if (getenv("QZ_FIT_REPORT"))
                printf("%s\t%s\t%s\n", lang, measure.c_str(), text.c_str());
        }
    }
}

// Alt and a letter press a button in every language: each label marks one, and the two buttons of
// the licence page mark different ones.
TEST_F(CatalogueFitTest, EveryButtonOfEveryLanguageHasItsOwnLetter)
{
    for (const char* lang : kLanguages)
    {
        Catalogue catalogue;
        ASSERT_TRUE(catalogue.Load(std::string(QZ_CATALOGUES) + lang + ".mo")) << lang;
        std::vector<long> licencePage;
        for (const char* msgid : {"&Decline", "&Accept", "&Done", "&Quit", "&Ok"})
        {
            const char* translated = catalogue.Find(msgid);
            ASSERT_NE(translated, nullptr) << lang << ": " << msgid;
            const XMnemonic label(translated);
            ASSERT_TRUE(label.HasKey()) << lang << ": " << translated;
            if (std::string(msgid) == "&Decline" || std::string(msgid) == "&Accept")
                licencePage.push_back(tolower(label.Text()[label.Start()]));
        }
        EXPECT_NE(licencePage[0], licencePage[1]) << lang;
    }
}

TEST_F(CatalogueFitTest, TheMeasureCatchesATextTooLongForItsControl)
{
    const struct
    {
        std::string text;
        Control control;
    } cases[] = {
        {"Installationsabbruch", kButton},
        {std::string(60, 'W'), kStatus},
        {"Warnung: Ein Ordner dieses Namens ist in Ihrer User Library bereits vorhanden", kTitle},
        {"Das Skript install.xml kann nicht gelesen werden (Zeile 12), bitte wenden Sie sich an "
         "den Kundendienst von Tessary oder an Ihren H\xC3\xA4ndler, der Ihnen gerne weiterhilft, "
         "sobald er wieder im B\xC3\xBCro ist, was heute leider nicht mehr der Fall sein wird, "
         "weil Sonntag ist",
         kMessage},
    };
    for (const auto& c : cases)
    {
        std::string measure;
        EXPECT_FALSE(Fits(c.text, c.control, &measure)) << c.text << " (" << measure << ")";
    }
}

TEST_F(CatalogueFitTest, TheEnglishTextsFitTooAsTheLayoutWasMadeForThem)
{
    for (const auto& t : kTexts)
    {
        std::string measure;
        EXPECT_TRUE(Fits(Translation::Fill(t.msgid, t.args), t.control, &measure))
            << t.msgid << " (" << measure << ")";
    }
}
} // namespace

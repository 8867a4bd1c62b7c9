// The installer program from start to end, as a user meets it: started in a product folder of
// its own with a support folder of its own, looked at on the screen, clicked and typed into, and
// judged by what it leaves behind: the library (data.xml byte for byte, audio bit for bit), the
// log line for line, and its exit status.
#include <X11/Xatom.h>
#include <X11/keysym.h>
#include <cairo.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "EnvSetting.h"
#include "ExpectedTexts.h"
#include "InstallerRun.h"
#include "TempPath.h"
#include "X11Display.h"
#include "XButton.h"
#include "XClass.h"
#include "XLabel.h"
#include "XNetLink.h"
#include "XProgress.h"
#include "XText.h"
#include "XWindow.h"
#include "library/ConvertTest.h"
#include "posix/AccessibilityBus.h"
#include "tools/ToolLoop.h"

namespace fs = std::filesystem;
using namespace e2e;
using convert::TestLoop;

namespace
{
// ---- the window as its description gives it

// What one state of the window shows besides the background picture and the link.
struct Page
{
    std::string licence; // the licence box, when shown
    // The licence box is drawn only when this is set; the licence text is ignored otherwise.
    bool bLicence = false;
    std::string label; // the status line, when not empty
    // Both progress bars are drawn when set, and caption and value are read by index: 0 for the
    // upper bar, 1 for the lower one.
    bool bBars = false;
    std::string caption[2];
    // The fill of each bar, from 0 to 1; the running page uses 0.5 for the upper bar and 1.0 for
    // the lower one.
    float value[2] = {0, 0};
    bool bDecline = false;
    // The Decline button's label, used only with bDecline; the German page replaces it with its
    // own word.
    std::string decline = "Decline";
    std::string right; // the right button's label, when shown
    // What shows the focus ring: the licence box on the licence page, the right button on the
    // last page, nothing during the run.
    enum class Ring
    {
        // The running page's value: no control takes the focus, so no ring is drawn anywhere.
        Nowhere,
        Licence,
        Decline,
        Right
    } ring = Ring::Nowhere;
};

// The page drawn by the test program with the controls, places and colours of the window's
// description.
Image Render(const Page& page)
{
    // The controls are added to the pane that RenderWindow supplies, and the picture of that
    // window comes back; the fields of page alone decide which controls exist and which one takes
    // the focus.
    return RenderWindow(
        [&](XWindow* pWindow, XNode* pPane)
        {
            // Colours for the progress bars made below, which set none of their own; the running
            // page's pixel checks expect this fore colour in a filled part and this back colour in
            // an empty one.
            XClass* pClass = pWindow->NewClass("XProgress");
            pClass->SetBackColor(XColor(0, 0, 40, 255));
            pClass->SetForeColor(XColor(65, 88, 164, 255));
            pClass->SetTextColor(XColor(255, 255, 255, 255));
            pClass->SetFramColor(XColor(0, 0, 0, 255));
            if (page.bLicence)
            {
                // The licence box, with the frame grey, dark blue fill and pale yellow text that
                // the colour test also reads straight from the screen.
                XText* pText = new XText(pPane, XRect(10, 85, -80, -40));
                pText->SetBackColor(XColor(0, 0, 80, 255));
                pText->SetTextColor(XColor(255, 255, 200, 255));
                pText->SetFramColor(XColor(100, 100, 100, 255));
                pText->SetLabel(page.licence.c_str());
                pText->SetTabStop(true);
                // The focus is given only where the page names the ring, so the picture shows a
                // focus ring exactly where the installer must draw one.
                if (page.ring == Page::Ring::Licence)
                    pWindow->FocusControl(pText);
            }
            // The status line is drawn only when the page has a label; the licence page and the
            // running page differ here.
            if (!page.label.empty())
            {
                XLabel* pLabel = new XLabel(pPane, XRect(20, 100, -20, 120));
                pLabel->SetBackColor(XColor(255, 255, 255, 255));
                pLabel->SetTextColor(XColor(0, 0, 0, 255));
                pLabel->SetTextFont(2);
                pLabel->SetLabel(page.label.c_str());
            }
            if (page.bBars)
                for (int i = 0; i < 2; i++)
                {
                    // The upper bar is the suite's and the lower one the file's, as the captions
                    // of the running page show.
                    XProgress* pBar = new XProgress(pPane, i == 0 ? XRect(20, 140, -20, 160)
                                                                  : XRect(20, 180, -20, 200));
                    pBar->SetLabel(page.caption[i].c_str());
                    pBar->SetValue(page.value[i]);
                }
            // The link is drawn on every page, whatever the page's fields say.
            XNetLink* pLink = new XNetLink(pPane, XRect(10, -35, 140, -21), 4);
            pLink->SetLabel("www.tessary.com");
            pLink->SetBackColor(XColor(255, 255, 255, 255));
            if (page.bDecline)
            {
                // Decline sits to the left of the right button and is drawn only on pages that
                // have it.
                XButton* pButton = new XButton(pPane, XRect(-200, -29, -110, -10), 2);
                pButton->SetLabel(page.decline.c_str());
                if (page.ring == Page::Ring::Decline)
                    pWindow->FocusControl(pButton);
            }
            if (!page.right.empty())
            {
                // Accept and Done share this place; only the label and the focus differ between
                // the licence page and the last page.
                XButton* pButton = new XButton(pPane, XRect(-100, -29, -10, -10), 3);
                pButton->SetLabel(page.right.c_str());
                if (page.ring == Page::Ring::Right)
                    pWindow->FocusControl(pButton);
            }
        });
}

// The rows and columns where two pictures differ, for the failure message; saves both.
std::string Differences(const Image& actual, const Image& expected, const std::string& name)
{
    // Pictures of different sizes cannot be compared pixel by pixel; this case saves no files.
    if (actual.cx != expected.cx || actual.cy != expected.cy)
        return "size " + std::to_string(actual.cx) + "x" + std::to_string(actual.cy) +
               " instead of " + std::to_string(expected.cx) + "x" + std::to_string(expected.cy);
    int n = 0;
    std::string first;
    // n counts every differing pixel, but first records only the one met first in row order, since
    // n++ == 0 holds for it alone; e.g. if (3,0) and (1,2) differ, first names (3,0) and n ends at
    // 2.
    for (int y = 0; y < actual.cy; y++)
        for (int x = 0; x < actual.cx; x++)
            if (actual.At(x, y) != expected.At(x, y) && n++ == 0)
                first = "(" + std::to_string(x) + "," + std::to_string(y) + ") " +
                        Hex(actual.At(x, y)) + " instead of " + Hex(expected.At(x, y));
    // Equal pictures give an empty text and write no files.
    if (n == 0)
        return "";
    // Both pictures are saved under the test's name, e.g.
    // "DeclineEndsAndInstallsNothing-actual.png", so the two can be compared by eye.
    actual.SavePng(name + "-actual.png");
    expected.SavePng(name + "-expected.png");
    return std::to_string(n) + " pixels differ, first " + first + " (see " + name +
           "-actual.png and -expected.png)";
}

// Exact equality: the same width, the same height and every pixel the same, with no tolerance.
bool Same(const Image& a, const Image& b)
{
    return a.cx == b.cx && a.cy == b.cy && a.px == b.px;
}

std::string TestName()
{
    // The name of the running test, used to name the saved pictures.
    return ::testing::UnitTest::GetInstance()->current_test_info()->name();
}

// ---- keys

struct Stroke
{
    KeySym key;
    unsigned int state; // ShiftMask, Mod1Mask (Alt)
};

// Each stroke is sent in turn to the window, each with its own modifiers and with none carried
// over to the next.
void Press(InstallerRun& run, Window w, const std::vector<Stroke>& strokes)
{
    for (const Stroke& s : strokes)
        run.PressKey(w, s.key, s.state);
}

// ---- products

TestLoop Loop(int channels, int depth, uint32_t rate, std::vector<uint32_t> frames, uint32_t seed)
{
    return convert::EvenLoop(channels, depth, rate, std::move(frames), seed, 5);
}

// A loop file made by the publisher's tool from the loop's description; a damaged one has one
// byte of its audio changed, which its checksum gives away.
std::string LoopBytes(const TestLoop& loop, bool bDamaged)
{
    std::string bytes = ToolLoopBytes(loop);
    if (bDamaged)
        bytes[bytes.size() - 2] ^= 0x10;
    return bytes;
}

// One line of a suite in install.xml and what the run must do with it: install the loop under
// name, or fail with reason.
struct Item
{
    std::string text;    // in install.xml
    std::string file;    // below the product folder, as the text names it
    bool bExists = true; // when the script is read
    // The file gets LoopBytes' damage: it exists, but its audio fails its checksum.
    bool bDamaged = false;
    TestLoop loop;
    std::string name;   // the loop's name in the library; empty when it cannot be installed
    std::string reason; // why it cannot
};

// One suite of the script, with the troubles the test arranges for its folder in the library.
struct Suite
{
    std::string text;   // in install.xml
    std::string folder; // its name
    std::vector<Item> items;
    bool bBlocked = false;    // its folder cannot be made
    bool bUnwritable = false; // its data.xml cannot be put in place
};

// The defaults are the ones Grooves keeps; Kit replaces both the name and the licence.
struct Product
{
    std::string name = "Tessary Grooves";
    std::vector<Suite> suites;
    std::string licence = "Use these loops in your own music. Do not sell, share or "
                          "redistribute them, alone or in any other sample product.";
};

// The licence page of a product: its licence, "Decline" and "Accept".
Page LicencePage(const Product& product)
{
    Page page;
    page.bLicence = true;
    page.licence = product.licence;
    page.bDecline = true;
    page.right = "Accept";
    // The licence box holds the focus when the page first shows.
    page.ring = Page::Ring::Licence;
    return page;
}

// The final page with its label and "Done".
Page DonePage(const std::string& label)
{
    Page page;
    page.label = label;
    page.right = "Done";
    // Done holds the focus on the last page, so a key that presses the focused button ends the
    // program.
    page.ring = Page::Ring::Right;
    return page;
}

// A product "Kit" with the licence "Terms." and no suites yet.
Product Kit()
{
    Product product;
    product.name = "Kit";
    product.licence = "Terms.";
    return product;
}

// The item's text in the script and its path below the product folder start out the same; a caller
// changes text alone where the script needs an escape.
Item Good(const std::string& file, const TestLoop& loop, const std::string& name)
{
    Item item;
    item.text = item.file = file;
    item.loop = loop;
    item.name = name;
    return item;
}

// No file is written for this item, and it has no name, so it counts as a loop that fails, with
// "file missing" as its reason.
Item Missing(const std::string& file)
{
    Item item;
    item.text = item.file = file;
    item.bExists = false;
    item.reason = "file missing";
    return item;
}

Item Damaged(const std::string& file, const TestLoop& loop)
{
    // It starts as a good item with an empty name, so its audio is written but it is expected
    // neither in the library nor among the installed loops.
    Item item = Good(file, loop, "");
    item.bDamaged = true;
    item.reason = "damaged loop file: checksum mismatch: the audio is corrupt";
    return item;
}

void WriteProduct(const InstallerRun& run, const Product& product)
{
    // Names and texts go into the XML as they stand, so a text that needs an escape must already
    // carry it, as Grooves does with &amp;.
    std::string script = "<?xml version=\"1.0\"?>\n<product name='" + product.name + "'>\n";
    for (const Suite& suite : product.suites)
    {
        script += "  <suite name='" + suite.text + "'>\n";
        for (const Item& item : suite.items)
        {
            script += "    <item>" + item.text + "</item>\n";
            // Items marked missing still appear in the script but get no file, so the program
            // finds their path gone when it reads the script.
            if (item.bExists)
                run.WriteFile(item.file, LoopBytes(item.loop, item.bDamaged));
        }
        script += "  </suite>\n";
    }
    // The licence follows the product element, outside it.
    script += "</product>\n<License>" + product.licence + "</License>\n";
    run.WriteScript(script);
}

// The log's lines up to the licence page.
std::string LoadLog(const InstallerRun& run, const Product& product)
{
    std::string log = LogProduct(product.name);
    for (const Suite& suite : product.suites)
    {
        log += LogSuite(suite.folder);
        for (size_t i = 0; i < suite.items.size(); i++)
        {
            // Each item's line carries the full path, product folder included.
            log += LogItem(run.Product() + suite.items[i].file);
            if (!suite.items[i].bExists)
                log += kLogFileNotFound;
            // Indexes count from zero, so index 64 is the 65th item; every item past the first 64
            // gets the too-many line after its own line.
            if (i >= 64)
                log += kLogTooManyFiles;
        }
    }
    // The load part ends with an empty line, the licence and another empty line, all with CR LF;
    // e.g. the licence "Terms." adds "\r\nTerms.\r\n\r\n".
    return log + "\r\n" + product.licence + "\r\n\r\n";
}

// The log's lines of a whole run.
std::string RunLog(const InstallerRun& run, const Product& product)
{
    // The run part begins with the number of suites, empty or blocked ones included.
    std::string log = LogConvertAllSuites(product.suites.size());
    for (const Suite& suite : product.suites)
    {
        // Only the first 64 items of a suite are held; 65 items give held = 64, and the suite is
        // announced with 64.
        const size_t held = std::min<size_t>(suite.items.size(), 64);
        log += LogConvertSuite(suite.folder, held);
        // A blocked suite logs its announcement and the failure to make its folder, then none of
        // its items.
        if (suite.bBlocked)
        {
            log += LogCannotCreateSuite("a file is in the way");
            continue;
        }
        for (size_t i = 0; i < held; i++)
        {
            log += LogAddRexFile(run.Product() + suite.items[i].file);
            // Items without a name are the ones that fail, and their reason follows their own
            // line.
            if (suite.items[i].name.empty())
                log += LogCannotConvertFile(suite.items[i].reason);
        }
        // A folder stands where data.xml goes.
        if (suite.bUnwritable)
            log += LogCannotWriteSuite("not a regular file");
    }
    return log;
}

// Checks what the library holds for the product: every installed loop's audio bit for bit,
// every suite's data.xml byte for byte, and nothing else besides the paths in extra.
void ExpectLibrary(const InstallerRun& run, const Product& product,
                   std::vector<std::string> extra = {})
{
    // The product's folder in the library; every expected path is written relative to the library,
    // as Tree gives them.
    const std::string root = run.Library() + product.name + "/";
    std::vector<std::string> expected = extra;
    expected.push_back(product.name + "/");
    for (const Suite& suite : product.suites)
    {
        // A blocked suite has no folder, so nothing of it is expected, not even its data.xml.
        if (suite.bBlocked)
            continue;
        SCOPED_TRACE(suite.folder);
        const std::string folder = root + suite.folder + "/";
        expected.push_back(product.name + "/" + suite.folder + "/");
        // Pairs of name and loop in script order, from which the expected data.xml is built.
        std::vector<std::pair<std::string, TestLoop>> loops;
        for (const Item& item : suite.items)
        {
            // A suite whose data.xml cannot be written keeps no audio of this run.
            if (item.name.empty() || suite.bUnwritable)
                continue;
            loops.push_back({item.name, item.loop});
            expected.push_back(product.name + "/" + suite.folder + "/" + item.name + "/");
            expected.push_back(product.name + "/" + suite.folder + "/" + item.name + "/Audio");
            // A file that cannot be parsed as AIFF ends ExpectLibrary at once, through the ASSERT,
            // and the later suites go unchecked.
            const convert::Aiff aiff = convert::ParseAiff(ReadFile(folder + item.name + "/Audio"));
            ASSERT_TRUE(aiff.ok) << item.name;
            // A loop without frames is expected as 2 channels, 16 bits and 44100 Hz, whatever its
            // description holds; NoSlices in Grooves is such a loop, described as 1 channel, 24
            // bits and 48000 Hz.
            const bool bEmpty = item.loop.frames.empty();
            EXPECT_EQ(bEmpty ? 2 : item.loop.channels, aiff.channels) << item.name;
            EXPECT_EQ(bEmpty ? 16 : item.loop.depth, aiff.bits) << item.name;
            EXPECT_EQ(convert::RateBytes(bEmpty ? 44100 : item.loop.rate), aiff.rate) << item.name;
            // Frames must agree with the interleaved samples: e.g. 2400 samples in stereo give
            // 1200 frames.
            EXPECT_EQ(aiff.samples.size() / size_t(aiff.channels), aiff.frames) << item.name;
            // The samples must equal the slices that the description gives, in the same order.
            EXPECT_TRUE(aiff.samples == convert::SlicedSamples(item.loop)) << item.name;
        }
        if (suite.bUnwritable)
        {
            // Its stand-in folder stays where data.xml should be.
            expected.push_back(product.name + "/" + suite.folder + "/data.xml/");
            continue;
        }
        expected.push_back(product.name + "/" + suite.folder + "/data.xml");
        // The data.xml is compared as whole bytes with the one built from the suite's folder name
        // and its installed loops.
        EXPECT_EQ(convert::SuiteXml(suite.folder, loops), ReadFile(folder + "data.xml"));
    }
    // Both sides are ordered lists, so expected is sorted to match the order Tree gives.
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(expected, Tree(run.Library()));
}

// ---- the fixture

class InstallerTest : public ::testing::Test
{
  protected:
    void TearDown() override
    {
        // A test that ends before NewRun has no run to check.
        if (!m_run)
            return;
        // No run leaves a half-written file behind.
        for (const std::string& path : Tree(m_run->Support()))
            EXPECT_EQ(std::string::npos, path.find(kTempSuffix)) << path;
        // The program's standard error goes with any failure, as it often holds the reason.
        if (HasFailure())
            std::cerr << "The installer's standard error:\n" << m_run->Stderr();
        // Resetting ends a program that is still running before the next test begins.
        m_run.reset();
    }

    InstallerRun& NewRun(bool bRmx = true)
    {
        // A new run replaces the last one, whose destruction ends its program; cases in a loop
        // rely on this, and a reference from an earlier NewRun must not be used afterwards.
        m_run = std::make_unique<InstallerRun>(bRmx);
        return *m_run;
    }

    // Waits until the main window shows exactly the page.
    void ExpectPage(const Page& page)
    {
        const Image expected = Render(page);
        Image shown;
        // The screen is polled until the whole window equals the drawing; the last picture stays
        // in m_last for the pixel checks that follow.
        bool ok = m_run->WaitForScreen(
            m_run->MainWindow(), [&](const Image& image) { return Same(image, expected); }, &shown);
        // gtest builds the streamed message only when the check fails, so pictures are saved only
        // then.
        EXPECT_TRUE(ok) << Differences(shown, expected, TestName());
        m_last = shown;
    }

    // Writes the product, starts the run and waits until its window shows exactly the licence
    // page.
    void StartAtLicencePage(InstallerRun& run, const Product& product)
    {
        WriteProduct(run, product);
        // A failed start ends this helper, and through ASSERT_NO_FATAL_FAILURE in the callers, the
        // test too.
        ASSERT_TRUE(run.Start()) << run.Stderr();
        ExpectPage(LicencePage(product));
    }

    // Waits for a message box and checks it shows exactly the title, message and button.
    Window ExpectAlert(const std::string& title, const std::string& msg, const std::string& button)
    {
        const Image expected = RenderAlert(title, msg, button);
        Window alert = m_run->WaitForAlert();
        EXPECT_NE(0u, alert) << "no message box";
        // Without a box nothing more can be checked; 0 goes back to the caller, whose own checks
        // then fail.
        if (!alert)
            return 0;
        Image shown;
        bool ok = m_run->WaitForScreen(
            alert, [&](const Image& image) { return Same(image, expected); }, &shown);
        EXPECT_TRUE(ok) << Differences(shown, expected, TestName() + "-alert");
        return alert;
    }

    std::unique_ptr<InstallerRun> m_run;
    Image m_last;
};

Product Grooves()
{
    // Each loop has its own seed and so its own audio, so a loop written under the wrong name
    // would fail the bit for bit check.
    TestLoop mono16 = Loop(1, 16, 44100, {1200, 800, 1500}, 1);
    // mono16 and stereo24 set gap, tempo, num and den, which the other loops leave as Loop makes
    // them.
    mono16.gap = 3;
    TestLoop stereo24 = Loop(2, 24, 96000, {700, 900}, 2);
    stereo24.tempo = 97531;
    stereo24.num = 7;
    stereo24.den = 8;
    Product product;
    Suite drums{"Drums", "Drums", {}};
    drums.items = {Good("Loops/Mono16.rx2", mono16, "Mono16"),
                   Good("Loops/Stereo24.rx2", stereo24, "Stereo24"),
                   Good("Loops/Break 02.rex", Loop(1, 24, 48000, {333, 334, 335}, 3), "Break 02")};
    // The suite's text in the script carries the escape; its folder in the library keeps the plain
    // ampersand.
    Suite keys{"Keys &amp; Pads", "Keys & Pads", {}};
    Item rock = Good("Loops/Rock & Roll.rcy", Loop(2, 16, 22050, {512, 256}, 4), "Rock & Roll");
    // The same for the item: escaped text in the script, plain path on disk and plain name in the
    // library.
    rock.text = "Loops/Rock &amp; Roll.rcy";
    // NoSlices has no frames, which ExpectLibrary answers with the defaults of an empty loop.
    keys.items = {rock, Good("Loops/NoSlices.rx2", Loop(1, 24, 48000, {}, 5), "NoSlices")};
    // Empty has no items, so it adds to the count of suites and gets a folder with a data.xml that
    // lists no loops.
    product.suites = {drums, keys, Suite{"Empty", "Empty", {}}};
    return product;
}

// ---- the cases

TEST_F(InstallerTest, TheWindowIsCentredWithItsSizeAndTitle)
{
    InstallerRun& run = NewRun();
    ASSERT_NO_FATAL_FAILURE(StartAtLicencePage(run, Grooves()));

    Display* dpy = X11Display::Get().GetDisplay();
    XWindowAttributes wa;
    ASSERT_TRUE(XGetWindowAttributes(dpy, run.MainWindow(), &wa));
    int x = 0, y = 0;
    Window child;
    // The window's origin in root coordinates, to compare with the centred place.
    XTranslateCoordinates(dpy, run.MainWindow(), wa.root, 0, 0, &x, &y, &child);
    EXPECT_EQ(kWindowCx, wa.width);
    EXPECT_EQ(kWindowCy, wa.height);
    // Centred means half the spare room on each side: e.g. a screen 1024 wide and a window 500
    // wide give x = 262.
    EXPECT_EQ((WidthOfScreen(wa.screen) - kWindowCx) / 2, x);
    EXPECT_EQ((HeightOfScreen(wa.screen) - kWindowCy) / 2, y);
    char* name = nullptr;
    // XFetchName returns nonzero only when the window has a name; the string belongs to Xlib and
    // is freed with XFree.
    ASSERT_TRUE(XFetchName(dpy, run.MainWindow(), &name));
    EXPECT_STREQ(kWindowTitle.c_str(), name);
    XFree(name);
}

TEST_F(InstallerTest, TheWindowsIconIsTheIconPictureWithStraightAlpha)
{
    InstallerRun& run = NewRun();
    ASSERT_NO_FATAL_FAILURE(StartAtLicencePage(run, Grooves()));

    // The icon picture, 64 x 64.
    Display* dpy = X11Display::Get().GetDisplay();
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char* data = nullptr;
    // Up to 1 << 20 items of _NET_WM_ICON are read, more than one 64 x 64 icon needs; the type
    // must be CARDINAL.
    ASSERT_EQ(Success, XGetWindowProperty(
                           dpy, run.MainWindow(), XInternAtom(dpy, "_NET_WM_ICON", False), 0,
                           1 << 20, False, XA_CARDINAL, &type, &format, &count, &after, &data));
    // Width, height and then 64 * 64 = 4096 pixels: 4098 items in all.
    ASSERT_EQ(2u + 64 * 64, count);
    // Xlib returns 32-bit properties as an array of long, so each item is read as an unsigned long
    // holding one ARGB pixel in its low 32 bits.
    const unsigned long* icon = reinterpret_cast<const unsigned long*>(data);
    EXPECT_EQ(64u, icon[0]);
    EXPECT_EQ(64u, icon[1]);
    // Premultiplied again, every pixel is the picture's (within the rounding of one step).
    cairo_surface_t* pPng =
        cairo_image_surface_create_from_png((run.Product() + "Installer/quenzar-icon.png").c_str());
    // cairo's ARGB32 holds premultiplied pixels, so the property's straight values are
    // premultiplied below before the comparison.
    ASSERT_EQ(CAIRO_FORMAT_ARGB32, cairo_image_surface_get_format(pPng));
    cairo_surface_flush(pPng);
    int translucent = 0;
    for (int i = 0; i < 64 * 64; i++)
    {
        // Row i / 64 and column i % 64 of the PNG: e.g. i = 130 is row 2, column 2, read two
        // strides plus 8 bytes from the start.
        const uint32_t png =
            *(const uint32_t*)(cairo_image_surface_get_data(pPng) +
                               (i / 64) * cairo_image_surface_get_stride(pPng) + (i % 64) * 4);
        const uint32_t a = uint32_t(icon[2 + i] >> 24) & 255;
        // Alpha must match exactly; only the colour channels may differ by one step.
        ASSERT_EQ(png >> 24, a) << i;
        // Pixels between transparent and opaque are counted; the EXPECT_GT below makes sure there
        // are some, since without them straight and premultiplied values cannot be told apart.
        translucent += a > 0 && a < 255;
        for (int shift : {16, 8, 0})
        {
            const int straight = int(icon[2 + i] >> shift) & 255;
            // Rounded to the nearest step: straight 200 at alpha 128 gives (25600 + 127) / 255 =
            // 100, as 200 * 128 / 255 = 100.39 rounds.
            const int premultiplied = (straight * int(a) + 127) / 255;
            EXPECT_NEAR(int(png >> shift) & 255, premultiplied, 1) << i;
        }
    }
    EXPECT_GT(translucent, 0);
    cairo_surface_destroy(pPng);
    XFree(data);
}

TEST_F(InstallerTest, TheLicencePageShowsTheColoursOfTheDescription)
{
    InstallerRun& run = NewRun();
    ASSERT_NO_FATAL_FAILURE(StartAtLicencePage(run, Grooves()));

    // Read straight from the screen.
    EXPECT_EQ(Rgb(100, 100, 100), m_last.At(kLicenceBox.left, 170));
    // With the check above, the frame's grey on both sides of the licence box; then the box's fill
    // near its lower right corner and the text colour in its first line.
    EXPECT_EQ(Rgb(100, 100, 100), m_last.At(kLicenceBox.right, 170));
    EXPECT_EQ(Rgb(0, 0, 80), m_last.At(kLicenceBox.right - 5, kLicenceBox.bottom - 5));
    EXPECT_TRUE(m_last.Holds(kLicenceFirstLine, Rgb(255, 255, 200)));
    // The link's background is white at its lower right corner, and its text holds the link's
    // blue.
    EXPECT_EQ(Rgb(255, 255, 255), m_last.At(kLink.right, kLink.bottom));
    EXPECT_TRUE(m_last.Holds(kLink, Rgb(0, 0, 180)));
    // The faces of Decline and of the right button, read just inside their left edges.
    EXPECT_EQ(Rgb(180, 180, 200), m_last.At(kDecline.left + 2, kButtonFaceY));
    EXPECT_EQ(Rgb(180, 180, 200), m_last.At(kRightButton.left + 2, kButtonFaceY));
    // The status line and the bars are hidden: the background shows where they would be.
    const Image back = LoadPng(run.Product() + "Installer/tessary_back.png");
    // A box from just right of the licence box across the status line and down to the lower bar's
    // bottom.
    const Box beside = {kLicenceBox.right + 1, kStatusLine.top, kBar[1].right, kBar[1].bottom};
    // There the window must equal the background picture pixel for pixel.
    EXPECT_EQ(back.Region(beside), m_last.Region(beside));
}

TEST_F(InstallerTest, TheLinkOpensThePublishersSiteAndThePageStays)
{
    InstallerRun& run = NewRun();
    // The browser: a stand-in that notes the address it was asked to open.
    const std::string browser = run.Support() + "bin/";
    // Both paths lie in the run's support folder, so they go with the run's folders.
    const std::string opened = run.Support() + "opened.txt";
    ASSERT_TRUE(MakeFolders(browser));
    // The script writes to a temporary name and renames it, so the file the test waits for appears
    // whole, holding the address alone.
    ASSERT_TRUE(WriteFile(browser + "xdg-open", "#!/bin/sh\nprintf '%s' \"$1\" > '" + opened +
                                                    ".tmp' && mv '" + opened + ".tmp' '" + opened +
                                                    "'\n"));
    // owner_all makes the script executable.
    fs::permissions(browser + "xdg-open", fs::perms::owner_all);
    const char* path = getenv("PATH");
    // Put first in PATH so this xdg-open is found before any other; a missing PATH falls back to
    // /usr/bin:/bin.
    run.SetEnv("PATH", browser + ":" + (path ? path : "/usr/bin:/bin"));
    ASSERT_NO_FATAL_FAILURE(StartAtLicencePage(run, Grooves()));

    // The keyboard's way: the link is last in the Tab order, one Shift+Tab from the licence.
    Press(run, run.MainWindow(), {{XK_Tab, ShiftMask}, {XK_Return, 0}});
    // The program must open the site and stay on the licence page.
    EXPECT_TRUE(run.WaitUntil([&] { return fs::exists(opened); }));
    EXPECT_EQ("https://www.tessary.com", ReadFile(opened));
    EXPECT_TRUE(run.IsRunning());

    // Removed so that the click's own opening can be seen.
    fs::remove(opened);
    run.Click(run.MainWindow(), kLink);
    EXPECT_TRUE(run.WaitUntil([&] { return fs::exists(opened); }));
    EXPECT_EQ("https://www.tessary.com", ReadFile(opened));
    EXPECT_TRUE(run.IsRunning());
}

TEST_F(InstallerTest, ReturnOnTheLicenceAcceptsNothing)
{
    InstallerRun& run = NewRun();
    const Product product = Grooves();
    ASSERT_NO_FATAL_FAILURE(StartAtLicencePage(run, product));

    // Had Return accepted, Tab would find no Decline to move to.
    Press(run, run.MainWindow(), {{XK_Return, 0}, {XK_KP_Enter, 0}, {XK_space, 0}, {XK_Tab, 0}});
    // After the Tab the ring is on Decline; the rest of the page is unchanged.
    Page page = LicencePage(product);
    page.ring = Page::Ring::Decline;
    ExpectPage(page);
    EXPECT_TRUE(run.IsRunning());
    // Escape declines from the licence page, and the program ends with status 0.
    Press(run, run.MainWindow(), {{XK_Escape, 0}});
    EXPECT_EQ(0, run.WaitExit());
}

TEST_F(InstallerTest, TheKeyboardAloneInstalls)
{
    // what names the case; accept holds the keys that accept on the licence page, done the keys
    // that end the last page.
    struct Case
    {
        const char* what;
        std::vector<Stroke> accept;
        std::vector<Stroke> done;
    } cases[] = {
        {"Tab, Tab, Return; Return", {{XK_Tab, 0}, {XK_Tab, 0}, {XK_Return, 0}}, {{XK_Return, 0}}},
        {"Tab, Tab, Space; Space", {{XK_Tab, 0}, {XK_Tab, 0}, {XK_space, 0}}, {{XK_space, 0}}},
        {"Tab, Tab, keypad Enter; keypad Enter",
         {{XK_Tab, 0}, {XK_Tab, 0}, {XK_KP_Enter, 0}},
         {{XK_KP_Enter, 0}}},
        {"Shift+Tab twice, Return; Escape",
         {{XK_Tab, ShiftMask}, {XK_Tab, ShiftMask}, {XK_Return, 0}},
         {{XK_Escape, 0}}},
        {"Tab, Right, Return; Alt+D",
         {{XK_Tab, 0}, {XK_Right, 0}, {XK_Return, 0}},
         {{XK_d, Mod1Mask}}},
        {"Alt+A; Alt+Shift+D", {{XK_a, Mod1Mask}}, {{XK_D, Mod1Mask | ShiftMask}}},
    };
    // One product description serves all cases; each run writes it into its own product folder.
    const Product product = Grooves();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        InstallerRun& run = NewRun();
        ASSERT_NO_FATAL_FAILURE(StartAtLicencePage(run, product));
        // From the licence box, Tab moves to Decline and a second Tab to Accept; Shift+Tab goes
        // back through the link to Accept; Right moves from Decline to Accept; Alt+A accepts
        // directly.
        Press(run, run.MainWindow(), c.accept);
        // "Done" has the focus on the last page.
        ExpectPage(DonePage(product.name + " has been successfully installed"));
        ExpectLibrary(run, product);
        // Done has the focus, so Return, Space and keypad Enter press it, Escape ends the page,
        // and Alt+D with or without Shift is its key.
        Press(run, run.MainWindow(), c.done);
        EXPECT_EQ(0, run.WaitExit());
    }
}

TEST_F(InstallerTest, TheKeyboardAloneDeclines)
{
    // Tab from the licence box reaches Decline; Tab, Tab, Left comes back from Accept to Decline.
    const std::vector<std::pair<const char*, std::vector<Stroke>>> cases = {
        {"Escape", {{XK_Escape, 0}}},
        {"Tab, Return", {{XK_Tab, 0}, {XK_Return, 0}}},
        {"Tab, Space", {{XK_Tab, 0}, {XK_space, 0}}},
        {"Tab, Tab, Left, Return", {{XK_Tab, 0}, {XK_Tab, 0}, {XK_Left, 0}, {XK_Return, 0}}},
        {"Alt+D", {{XK_d, Mod1Mask}}},
    };
    const Product product = Grooves();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.first);
        InstallerRun& run = NewRun();
        ASSERT_NO_FATAL_FAILURE(StartAtLicencePage(run, product));
        Press(run, run.MainWindow(), c.second);
        EXPECT_EQ(0, run.WaitExit());
        // The log holds only what the loading wrote, nothing of a run.
        EXPECT_EQ(LoadLog(run, product), run.LogText());
        EXPECT_FALSE(fs::exists(run.Library() + product.name));
    }
}

TEST_F(InstallerTest, TheFatalBoxAnswersTheKeyboard)
{
    const std::vector<std::pair<const char*, Stroke>> cases = {
        {"Space", {XK_space, 0}},
        {"keypad Enter", {XK_KP_Enter, 0}},
        {"Escape", {XK_Escape, 0}},
        {"Alt+Q", {XK_q, Mod1Mask}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.first);
        InstallerRun& run = NewRun();
        // No script is written, so the program starts into the fatal box.
        ASSERT_TRUE(run.Start()) << run.Stderr();
        // The box's one button has the focus, and shows it.
        Window alert = ExpectAlert(kCannotInstallProduct, kScriptNotFound, "Quit");
        ASSERT_NE(0u, alert);
        // Keys for the main window below go to the box while it runs.
        run.PressKey(run.MainWindow(), XK_Tab);
        // The key goes to the box itself, which its button answers.
        run.PressKey(alert, c.second.key, c.second.state);
        EXPECT_EQ(0, run.WaitExit());
        // The fatal box comes before anything is logged.
        EXPECT_EQ("", run.LogText());
    }
}

TEST_F(InstallerTest, DeclineEndsAndInstallsNothing)
{
    InstallerRun& run = NewRun();
    const Product product = Grooves();
    ASSERT_NO_FATAL_FAILURE(StartAtLicencePage(run, product));

    run.Click(run.MainWindow(), kDecline);
    EXPECT_EQ(0, run.WaitExit());
    // Declining adds nothing to the log after the licence.
    EXPECT_EQ(LoadLog(run, product), run.LogText());
    // Looking for the product's folder made "User Libraries"; nothing went into it.
    EXPECT_EQ(std::vector<std::string>(
                  {"Spectrasonics/", "Spectrasonics/SAGE/", "Spectrasonics/SAGE/SAGE Libraries/",
                   "Spectrasonics/SAGE/SAGE Libraries/User Libraries/", "Tessary/",
                   "Tessary/installer.lock", "Tessary/installer.log"}),
              Tree(run.Support()));
}

TEST_F(InstallerTest, AcceptInstallsEveryLoopAndDoneEnds)
{
    InstallerRun& run = NewRun();
    const Product product = Grooves();
    ASSERT_NO_FATAL_FAILURE(StartAtLicencePage(run, product));

    // Accept.
    run.Click(run.MainWindow(), kRightButton);
    Page done = DonePage(product.name + " has been successfully installed");
    ExpectPage(done);

    ExpectLibrary(run, product);
    // Loading's lines and then the run's lines, in one log.
    EXPECT_EQ(LoadLog(run, product) + RunLog(run, product), run.LogText());

    // Done.
    run.Click(run.MainWindow(), kRightButton);
    EXPECT_EQ(0, run.WaitExit());
}

// The program folder as the build makes it, with its catalogues, for a user of that language.
void SpeakLanguage(InstallerRun& run, const std::string& locale)
{
    // QZ_INSTALLER_DIR is the build's program folder; its catalogues are copied next to the copy
    // of the program that the run starts.
    fs::copy(QZ_INSTALLER_DIR "/locale", run.Product() + "Installer/locale");
    // Emptied so that LANG alone decides the language, since LANGUAGE, LC_ALL and LC_MESSAGES come
    // before LANG in gettext's choice.
    for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES"})
        run.SetEnv(name, "");
    run.SetEnv("LANG", locale);
}

TEST_F(InstallerTest, InGermanTheWindowSpeaksGermanAndTheLogStaysEnglish)
{
    InstallerRun& run = NewRun();
    SpeakLanguage(run, "de_DE.UTF-8");
    const Product product = Grooves();
    WriteProduct(run, product);
    ASSERT_TRUE(run.Start()) << run.Stderr();
    Page licence = LicencePage(product);
    // Only the labels change; places and colours stay those of the English page.
    licence.decline = "Ablehnen";
    licence.right = "Akzeptieren";
    ExpectPage(licence);

    run.Click(run.MainWindow(), kRightButton);
    Page done = DonePage(product.name + " wurde erfolgreich installiert");
    done.right = "Fertig";
    ExpectPage(done);
    ExpectLibrary(run, product);
    // Byte for byte the log of the English run.
    EXPECT_EQ(LoadLog(run, product) + RunLog(run, product), run.LogText());

    run.Click(run.MainWindow(), kRightButton);
    EXPECT_EQ(0, run.WaitExit());
}

TEST_F(InstallerTest, UnattendedInAnyLanguageWritesTheEnglishLog)
{
    const struct
    {
        const char* locale;
        std::string suites;  // the lines of the suites on standard error
        std::string success; // after the product's name
    } cases[] = {
        {"de_DE.UTF-8",
         "Suite 1 von 3: Drums\nSuite 2 von 3: Keys & Pads\nSuite 3 von 3: Empty\n",
         " wurde erfolgreich installiert"},
        {"ja_JP.UTF-8",
         "\xE3\x82\xB9\xE3\x82\xA4\xE3\x83\xBC\xE3\x83\x88 1/3: Drums\n"
         "\xE3\x82\xB9\xE3\x82\xA4\xE3\x83\xBC\xE3\x83\x88 2/3: Keys & Pads\n"
         "\xE3\x82\xB9\xE3\x82\xA4\xE3\x83\xBC\xE3\x83\x88 3/3: Empty\n",
         " \xE3\x81\xAE\xE3\x82\xA4\xE3\x83\xB3\xE3\x82\xB9\xE3\x83\x88\xE3\x83\xBC"
         "\xE3\x83\xAB\xE3\x81\x8C\xE5\xAE\x8C\xE4\xBA\x86\xE3\x81\x97\xE3\x81\xBE"
         "\xE3\x81\x97\xE3\x81\x9F"},
    };
    // Each locale gets its own run and folders, so neither log holds anything of the other.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.locale);
        InstallerRun& run = NewRun();
        SpeakLanguage(run, c.locale);
        const Product product = Grooves();
        WriteProduct(run, product);
        // Both options are needed; --unattended alone is refused, as CommandLines shows.
        ASSERT_TRUE(run.StartWindowless({"--unattended", "--accept-license"}));
        EXPECT_EQ(0, run.WaitExit()) << run.Stderr();
        ExpectLibrary(run, product);
        EXPECT_EQ(LoadLog(run, product) + RunLog(run, product), run.LogText());
        // Standard error holds one line per suite and the success line in the locale's language,
        // while the log stays English.
        EXPECT_EQ(c.suites + product.name + c.success + "\n", run.Stderr());
    }
}

TEST_F(InstallerTest, NoScriptShowsTheScriptBoxAndEnterEnds)
{
    InstallerRun& run = NewRun();
    ASSERT_TRUE(run.Start()) << run.Stderr();
    Window alert = ExpectAlert(kCannotInstallProduct, kScriptNotFound, "Quit");
    // The licence box went before the box came.
    const Image back = LoadPng(run.Product() + "Installer/tessary_back.png");
    // The window behind the box, taken while the box is shown.
    const Image window = run.Shot(run.MainWindow());
    EXPECT_EQ(back.Region(10, 215, 464, 259), window.Region(10, 215, 464, 259));

    run.PressKey(alert, XK_Return);
    EXPECT_EQ(0, run.WaitExit());
    // The support folder holds the instrument's folders that NewRun made and the publisher's
    // folder with its lock and log; no library folder was made.
    EXPECT_EQ(std::vector<std::string>({"Spectrasonics/", "Spectrasonics/SAGE/", "Tessary/",
                                        "Tessary/installer.lock", "Tessary/installer.log"}),
              Tree(run.Support()));
    // No script was read, so nothing was logged.
    EXPECT_EQ("", run.LogText());
}

TEST_F(InstallerTest, NoInstrumentFolderShowsTheInstallBox)
{
    // false: no instrument folder below the support folder.
    InstallerRun& run = NewRun(false);
    const Product product = Grooves();
    WriteProduct(run, product);
    ASSERT_TRUE(run.Start()) << run.Stderr();
    Window alert = ExpectAlert(CannotInstall(product.name), kNoInstrument, "Quit");

    run.Click(alert, kAlertButton);
    EXPECT_EQ(0, run.WaitExit());
    std::string log = LoadLog(run, product);
    // Cut after the first empty line, so the log ends before the licence: if "\r\n\r\n" starts at
    // index k, substr(0, k + 2) keeps the first CR LF and drops the rest.
    EXPECT_EQ(log.substr(0, log.find("\r\n\r\n") + 2), run.LogText());
    // Only the publisher's folder was made.
    EXPECT_EQ(
        std::vector<std::string>({"Tessary/", "Tessary/installer.lock", "Tessary/installer.log"}),
        Tree(run.Support()));
}

TEST_F(InstallerTest, ExistingProductFolderWarnsOnceAndIsWrittenInto)
{
    InstallerRun& run = NewRun();
    const Product product = Grooves();
    WriteProduct(run, product);
    // An earlier installation, with a leftover of a run that was killed.
    const std::string earlier = run.Library() + product.name + "/";
    // An earlier loop that the product does not hold; it must remain.
    fs::create_directories(earlier + "Drums/Old Loop");
    std::ofstream(earlier + "Drums/Old Loop/Audio") << "old audio";
    // A half-written data.xml, as a killed run leaves one; TearDown checks that no such file
    // remains.
    std::ofstream(earlier + "Drums/data.xml" + kTempSuffix) << "<half";
    std::ofstream(earlier + "Notes.txt") << "kept";
    ASSERT_TRUE(run.Start()) << run.Stderr();

    Window alert = ExpectAlert(
        "Warning: Duplicate folder name",
        "A folder '" + product.name + "' already exists in your RMX User Library", "Ok");
    // Return answers the warning box, and the licence page follows.
    run.PressKey(alert, XK_Return);
    ExpectPage(LicencePage(product));
    // One box only.
    EXPECT_EQ(std::vector<Window>({run.MainWindow()}), run.ShownWindows());

    run.Click(run.MainWindow(), kRightButton);
    Page done = DonePage(product.name + " has been successfully installed");
    ExpectPage(done);
    // The old loop and the notes are not part of the product, so they are passed as extra paths.
    ExpectLibrary(run, product,
                  {product.name + "/Drums/Old Loop/", product.name + "/Drums/Old Loop/Audio",
                   product.name + "/Notes.txt"});
    EXPECT_EQ("kept", ReadFile(earlier + "Notes.txt"));
    EXPECT_EQ(LoadLog(run, product) + RunLog(run, product), run.LogText());

    run.Click(run.MainWindow(), kRightButton);
    EXPECT_EQ(0, run.WaitExit());
}

TEST_F(InstallerTest, FailuresEndWithAnHonestLabelAndTheirReasons)
{
    InstallerRun& run = NewRun();
    // A product with the default name and licence.
    Product product;
    Suite drums{"Drums", "Drums", {}};
    // Drums mixes two good loops with a missing one and a damaged one.
    drums.items = {Good("Loops/One.rx2", Loop(1, 16, 44100, {100, 50}, 11), "One"),
                   Missing("Loops/gone.rx2"),
                   Damaged("Loops/Broken.rx2", Loop(2, 16, 44100, {60}, 12)),
                   Good("Loops/Two.rx2", Loop(2, 24, 44100, {70}, 13), "Two")};
    // Its folder cannot be made: a file has its name.
    Suite blocked{
        "Blocked", "Blocked", {Good("Loops/Three.rx2", Loop(1, 16, 44100, {80}, 14), "")}};
    // 65 items: the last is not held, so not installed.
    Suite many{"Many", "Many", {}};
    for (int i = 0; i < 65; i++)
    {
        const std::string name = "L" + std::to_string(i);
        // Only indexes 0 to 63 get a name; L64 is past the 64 the suite holds.
        many.items.push_back(Good("Loops/Many/" + name + ".rx2", Loop(1, 16, 8000, {10}, 100 + i),
                                  i < 64 ? name : ""));
    }
    // Its data.xml cannot be put in place: a folder has its name.
    Suite unwritable{"Pads", "Pads", {Good("Loops/Pad.rx2", Loop(2, 16, 44100, {90}, 15), "Pad")}};
    // The flags are set before the suites are copied into product.suites below, which takes them
    // by value.
    unwritable.bUnwritable = true;
    blocked.bBlocked = true;
    // Pads before Many: what Pads' closing reports comes before Many's lines, though Many is
    // converted while Pads is put in place.
    product.suites = {drums, blocked, unwritable, many};
    WriteProduct(run, product);
    const std::string folder = run.Library() + product.name + "/";
    // A folder named data.xml stands where Pads' data.xml goes.
    fs::create_directories(folder + "Pads/data.xml");
    // A file named Blocked stands where that suite's folder goes; the product folder now exists,
    // hence the warning box.
    std::ofstream(folder + "Blocked") << "a file";
    ASSERT_TRUE(run.Start()) << run.Stderr();
    Window alert = ExpectAlert(
        "Warning: Duplicate folder name",
        "A folder '" + product.name + "' already exists in your RMX User Library", "Ok");
    run.PressKey(alert, XK_Return);
    ExpectPage(LicencePage(product));

    run.Click(run.MainWindow(), kRightButton);
    // Missing, damaged, blocked, the 65th and the one of Pads, of 4 + 1 + 65 + 1.
    Page done = DonePage(product.name + ": 5 of 71 loops could not be installed");
    ExpectPage(done);

    EXPECT_EQ(LoadLog(run, product) + RunLog(run, product), run.LogText());
    // The file Blocked is still there and is not part of the product.
    ExpectLibrary(run, product, {product.name + "/Blocked"});
    run.Click(run.MainWindow(), kRightButton);
    EXPECT_EQ(0, run.WaitExit());
}

// The ways a run can be ended from outside before its end: each finishes the loop in hand,
// completes its suite's data.xml, logs the cancel and ends the program with status 0.
struct Ending
{
    const char* what;
    std::function<void(InstallerRun&)> end;
    bool bKeyboard = false; // accepted with the keyboard too
};

// A product whose second loop holds the decoder until the test lets it go.
struct HeldRun
{
    Product product;
    // The file's path below the product folder's program folder.
    std::string held; // exists while the decoder holds the loop

    // The run is inside the held loop: the decoder holds it (which it may do while the loop
    // before is still being written, reading ahead) and the run has begun it.
    bool InHeldLoop(const InstallerRun& run) const
    {
        // The run's log line for gone.rx2; the log is read afresh at each call.
        const std::string line = "AddRexFile: " + run.Product() + "Loops/gone.rx2";
        return fs::exists(held) && run.LogText().find(line) != std::string::npos;
    }
};

HeldRun StartHeld(InstallerRun& run)
{
    // The decoder that holds the loop file beginning with "HOLD" until the test lets it go.
    fs::copy_file(QZ_HOLDING_DECODER, run.Product() + "Installer/librexshared.so",
                  fs::copy_options::overwrite_existing);
    // The decoder library of the run's program folder has been replaced, so every loop file of
    // this run passes through the holding decoder.
    HeldRun held;
    Product& product = held.product;
    product.name = "Kit";
    product.licence = "Terms of the Kit.";
    TestLoop a = Loop(2, 16, 44100, {300, 200}, 21);
    // Suite A holds a good loop and then gone.rx2, missing when the script is read; suite B holds
    // one more loop.
    product.suites = {Suite{"A", "A", {Good("Loops/a.rx2", a, "a"), Missing("Loops/gone.rx2")}},
                      Suite{"B", "B", {Good("Loops/b.rx2", Loop(1, 16, 44100, {90}, 22), "b")}}};
    // When the run reaches gone.rx2, it holds the 4 bytes "HOLD", fewer than 12, so this is its
    // reason rather than "file missing".
    product.suites[0].items[1].reason = "not a loop file: fewer than 12 bytes";
    WriteProduct(run, product);
    // InHeldLoop reads whether this file exists, and removing it lets the decoder go on.
    held.held = run.Product() + "Installer/held";
    return held;
}

// The worked log of a run with a missing file and a cancel.
std::string CancelledLog(const InstallerRun& run)
{
    // The log lines without their CR LF, with "D/" where the product folder's path goes.
    const std::vector<std::string> worked = {
        "Product: [Kit]",
        "  Suite: [A]",
        "    D/Loops/a.rx2",
        "    D/Loops/gone.rx2",
        "  *** Error: File not found ***",
        "  Suite: [B]",
        "    D/Loops/b.rx2",
        "",
        "Terms of the Kit.",
        "",
        "*** ConvertAllSuites(2) ***",
        "  ConvertSuite: A(2)",
        "    AddRexFile: D/Loops/a.rx2",
        "    AddRexFile: D/Loops/gone.rx2",
        "  *** Error: Cannot convert file ***",
        "    reason: not a loop file: fewer than 12 bytes",
        "*** Installation cancelled ***",
    };
    std::string expected;
    for (std::string line : worked)
    {
        // Only the first "D/" in a line is replaced, and each line has at most one; e.g. "
        // D/Loops/a.rx2" becomes the product folder followed by "Loops/a.rx2", since the folder
        // ends with "/".
        const size_t at = line.find("D/");
        if (at != std::string::npos)
            line.replace(at, 2, run.Product());
        // Every line ends with CR LF, as the program's log does.
        expected += line + "\r\n";
    }
    return expected;
}

// After the end of a held run: the window goes at once, the loop being converted is finished
// first, and the program ends with the cancel logged.
void ExpectCancelled(InstallerRun& run, const HeldRun& held)
{
    // The window must hide while the program still runs, because the decoder still holds gone.rx2.
    EXPECT_TRUE(run.WaitUntil([&] { return !run.IsShown(run.MainWindow()); }));
    EXPECT_TRUE(run.IsRunning());
    // Lets the decoder go, so that the loop in hand can finish.
    fs::remove(held.held);
    EXPECT_EQ(0, run.WaitExit());

    EXPECT_EQ(CancelledLog(run), run.LogText());
    // Suite A is complete for the loop written; B was never begun.
    Product written = held.product;
    // Suite B is dropped, never begun, and so is gone.rx2, which failed, leaving suite A with a
    // alone.
    written.suites.pop_back();
    written.suites[0].items.pop_back();
    ExpectLibrary(run, written);
    for (const std::string& path : Tree(run.Support()))
        EXPECT_EQ(std::string::npos, path.find(kTempSuffix)) << path;
}

TEST_F(InstallerTest, TheRunEndedFromOutsideCancelsCleanly)
{
    // Only the Escape ending accepts with the keyboard (Tab, Tab, Return); the others accept with
    // a click.
    const Ending endings[] = {
        {"close box", [](InstallerRun& run) { run.SendClose(run.MainWindow()); }},
        {"SIGTERM", [](InstallerRun& run) { run.Signal(SIGTERM); }},
        {"SIGINT", [](InstallerRun& run) { run.Signal(SIGINT); }},
        {"SIGHUP", [](InstallerRun& run) { run.Signal(SIGHUP); }},
        {"window destroyed", [](InstallerRun& run) { run.DestroyWindow(run.MainWindow()); }},
        {"Escape", [](InstallerRun& run) { run.PressKey(run.MainWindow(), XK_Escape); }, true},
    };
    // The running page is checked on the first ending and again on the keyboard one, whose Tab and
    // Shift+Tab must leave no ring.
    bool bFirst = true;
    for (const Ending& ending : endings)
    {
        SCOPED_TRACE(ending.what);
        InstallerRun& run = NewRun();
        HeldRun held = StartHeld(run);
        ASSERT_TRUE(run.Start()) << run.Stderr();
        ExpectPage(LicencePage(held.product));

        // Missing when the script was read, there but held when the run reaches it.
        run.WriteFile("Loops/gone.rx2", "HOLD");
        if (ending.bKeyboard)
            Press(run, run.MainWindow(), {{XK_Tab, 0}, {XK_Tab, 0}, {XK_Return, 0}});
        else
            run.Click(run.MainWindow(), kRightButton);
        // Waiting for either keeps a program that ended early from making the wait run to its time
        // out; the next line tells the two apart.
        ASSERT_TRUE(run.WaitUntil([&] { return held.InHeldLoop(run) || !run.IsRunning(); }));
        ASSERT_TRUE(held.InHeldLoop(run));

        if (bFirst || ending.bKeyboard)
        {
            // The running page: the status line, the suite bar half full with the suite's name,
            // the file bar full with the file's name; no buttons, and nothing that Tab focuses.
            if (ending.bKeyboard)
                Press(run, run.MainWindow(), {{XK_Tab, 0}, {XK_Tab, ShiftMask}});
            Page running;
            running.label = "Installing Kit...";
            running.bBars = true;
            running.caption[0] = "A";
            running.value[0] = 0.5f;
            running.caption[1] = "gone.rx2";
            running.value[1] = 1.0f;
            ExpectPage(running);
            // On the suite bar: its frame at the left edge, its fill at x 100 and its empty part
            // at x 450; on the full file bar, the fill at x 450; then the status line's white near
            // its top right.
            EXPECT_EQ(Rgb(0, 0, 0), m_last.At(kBar[0].left, 150));
            EXPECT_EQ(Rgb(65, 88, 164), m_last.At(100, 150));
            EXPECT_EQ(Rgb(0, 0, 40), m_last.At(450, 150));
            EXPECT_EQ(Rgb(65, 88, 164), m_last.At(450, 190));
            EXPECT_EQ(Rgb(255, 255, 255), m_last.At(kStatusLine.right - 2, kStatusLine.top + 2));
            bFirst = false;
        }

        // The ending is applied while the decoder still holds gone.rx2.
        ending.end(run);
        ExpectCancelled(run, held);
    }
}

TEST_F(InstallerTest, ASecondInstallationIsRefusedAndTheFirstGoesOn)
{
    InstallerRun& run = NewRun();
    HeldRun held = StartHeld(run);
    ASSERT_TRUE(run.Start()) << run.Stderr();
    ExpectPage(LicencePage(held.product));
    run.WriteFile("Loops/gone.rx2", "HOLD");
    run.Click(run.MainWindow(), kRightButton);
    ASSERT_TRUE(run.WaitUntil([&] { return held.InHeldLoop(run) || !run.IsRunning(); }));
    const std::string logBefore = run.LogText();

    // The second run shares the first one's folders, so it finds the first one holding the lock.
    InstallerRun second(run, "-second");
    ASSERT_TRUE(second.Start()) << second.Stderr();
    const Image expected =
        RenderAlert(kCannotInstallProduct, "Another installation is running", "Quit");
    Window alert = second.WaitForAlert();
    ASSERT_NE(0u, alert);
    EXPECT_TRUE(
        second.WaitForScreen(alert, [&](const Image& image) { return Same(image, expected); }));
    // Return ends the refused program, with status 0.
    second.PressKey(alert, XK_Return);
    EXPECT_EQ(0, second.WaitExit());
    // It wrote nothing, the first one's log included.
    EXPECT_EQ(logBefore, run.LogText());

    // Lets the first run go on to its end.
    fs::remove(held.held);
    // Three loops, a, gone.rx2 and b; gone.rx2 fails, as it is no loop file.
    Page done = DonePage("Kit: 1 of 3 loops could not be installed");
    ExpectPage(done);
    Product written = held.product;
    // Only gone.rx2 is taken out; suite B is kept, since this run finishes.
    written.suites[0].items.pop_back();
    ExpectLibrary(run, written);
    run.Click(run.MainWindow(), kRightButton);
    EXPECT_EQ(0, run.WaitExit());
}

TEST_F(InstallerTest, ADamagedScriptEndsInTheScriptBox)
{
    InstallerRun& run = NewRun();
    // The script stops inside the item on its third line, with no closing tags.
    run.WriteScript("<product name='A'>\n<suite name='S'>\n<item>Loops/a.rx2");
    ASSERT_TRUE(run.Start()) << run.Stderr();
    Window alert = ExpectAlert(kCannotInstallProduct,
                               "The script install.xml cannot be read (line 3), please contact "
                               "Customer service at Tessary",
                               "Quit");
    run.PressKey(alert, XK_Return);
    EXPECT_EQ(0, run.WaitExit());
    // Loading logged the product and the suite before the script broke off.
    EXPECT_EQ(LogProduct("A") + LogSuite("S") +
                  "*** Error: Cannot read install.xml (line 3) ***\r\n",
              run.LogText());
    // Not even the library folder was made.
    EXPECT_FALSE(fs::exists(run.Library()));
}

TEST_F(InstallerTest, FoldersThatCannotBeWrittenAreNamedBeforeTheLicence)
{
    const struct
    {
        const char* what;
        std::string folder; // below the support folder, made read-only
        std::string title;
    } cases[] = {
        {"library", "Spectrasonics/SAGE/SAGE Libraries/User Libraries/",
         CannotInstall("Tessary Grooves")},
        {"publisher's folder", "Tessary/", kCannotInstallProduct},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        InstallerRun& run = NewRun();
        WriteProduct(run, Grooves());
        const std::string folder = run.Support() + c.folder;
        fs::create_directories(folder);
        // Read and enter only, without write.
        fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
        // Without this, a test run as root could still write into the folder.
        run.SetRestricted();
        ASSERT_TRUE(run.Start()) << run.Stderr();
        Window alert = ExpectAlert(c.title, "Cannot write to " + folder, "Quit");
        run.PressKey(alert, XK_Return);
        EXPECT_EQ(0, run.WaitExit());
        // Nothing went into the folder.
        EXPECT_EQ(std::vector<std::string>{}, Tree(folder));
        // Write permission is given back so the folder can be removed with the run.
        fs::permissions(folder, fs::perms::owner_all);
    }
}

TEST_F(InstallerTest, AReinstallationKeepsALoopThatFailsThisTime)
{
    InstallerRun& run = NewRun();
    Product product = Grooves();
    ASSERT_NO_FATAL_FAILURE(StartAtLicencePage(run, product));
    run.Click(run.MainWindow(), kRightButton);
    Page done = DonePage(product.name + " has been successfully installed");
    ExpectPage(done);
    run.Click(run.MainWindow(), kRightButton);
    ASSERT_EQ(0, run.WaitExit());
    const std::string suite = run.Library() + product.name + "/Drums/";
    const std::string installed = ReadFile(suite + "data.xml");
    const std::string audio = ReadFile(suite + "Stereo24/Audio");

    // The same product again, with one loop file damaged since.
    run.WriteFile("Loops/Stereo24.rx2", "damaged since");
    // The second start meets the product folder the first one made, hence the warning box.
    ASSERT_TRUE(run.Start()) << run.Stderr();
    Window alert = ExpectAlert(
        "Warning: Duplicate folder name",
        "A folder '" + product.name + "' already exists in your RMX User Library", "Ok");
    run.PressKey(alert, XK_Return);
    ExpectPage(LicencePage(product));
    run.Click(run.MainWindow(), kRightButton);
    // Grooves has 3 + 2 + 0 = 5 loops, so the label reads "1 of 5".
    size_t loops = 0;
    for (const Suite& s : product.suites)
        loops += s.items.size();
    done.label = product.name + ": 1 of " + std::to_string(loops) + " loops could not be installed";
    ExpectPage(done);
    run.Click(run.MainWindow(), kRightButton);
    EXPECT_EQ(0, run.WaitExit());

    // The earlier data.xml and audio stay as the first run wrote them.
    EXPECT_EQ(installed, ReadFile(suite + "data.xml"));
    EXPECT_EQ(audio, ReadFile(suite + "Stereo24/Audio"));
    // In the log, the failure of the loop is followed by the keeping of the earlier installation.
    const std::string kept = LogAddRexFile(run.Product() + "Loops/Stereo24.rx2") +
                             LogCannotConvertFile("not a loop file: does not begin with FORM") +
                             "    kept the earlier installation of this loop\r\n";
    EXPECT_NE(std::string::npos, run.LogText().find(kept)) << run.LogText();
}
TEST_F(InstallerTest, KilledAtAnyPointARerunWritesTheSameLibrary)
{
    const struct
    {
        const char* what;
        std::string hold; // the loop file held when the program is killed; none: the licence page
    } points[] = {
        {"at the licence page", ""},
        {"inside a suite, after its first loop", "Loops/h1.rx2"},
        {"inside the second suite", "Loops/h2.rx2"},
    };
    for (const auto& point : points)
    {
        SCOPED_TRACE(point.what);
        InstallerRun& run = NewRun();
        Product product = Kit();
        product.suites = {
            Suite{"A",
                  "A",
                  {Good("Loops/a.rx2", Loop(2, 16, 44100, {300, 200}, 31), "a"),
                   Good("Loops/h1.rx2", Loop(1, 24, 48000, {120}, 32), "h1")}},
            Suite{"B", "B", {Good("Loops/h2.rx2", Loop(2, 24, 44100, {64, 64}, 33), "h2")}}};
        WriteProduct(run, product);
        // The holding decoder goes in place of the real one in the run's program folder.
        const std::string decoder = run.Product() + "Installer/librexshared.so";
        const std::string held = run.Product() + "Installer/held";
        fs::copy_file(QZ_HOLDING_DECODER, decoder, fs::copy_options::overwrite_existing);
        // The file is written before the start, so it exists when the script is read and no
        // not-found line is logged.
        if (!point.hold.empty())
            run.WriteFile(point.hold, "HOLD");

        ASSERT_TRUE(run.Start()) << run.Stderr();
        ExpectPage(LicencePage(product));
        if (!point.hold.empty())
        {
            run.Click(run.MainWindow(), kRightButton);
            // held exists once the decoder holds the file.
            ASSERT_TRUE(run.WaitUntil([&] { return fs::exists(held) || !run.IsRunning(); }));
        }
        // SIGKILL cannot be caught, so the program gets no chance to finish anything.
        run.Signal(SIGKILL);
        // WaitExit gives -1 for a program ended by a signal.
        EXPECT_EQ(-1, run.WaitExit());
        // Only temporary files are left unfinished.
        for (const std::string& path : Tree(run.Library()))
        {
            // Temporary files and folders are skipped; every other Audio must be a whole AIFF.
            if (path.find(kTempSuffix) != std::string::npos || path.back() == '/')
                continue;
            if (fs::path(path).filename() == "Audio")
            {
                EXPECT_TRUE(convert::ParseAiff(ReadFile(run.Library() + path)).ok) << path;
            }
        }

        // The same product again, whole, with the real decoder.
        fs::remove(held);
        // The real decoder from the build's program folder replaces the holding one.
        fs::copy_file(std::string(QZ_INSTALLER_DIR) + "/librexshared.so", decoder,
                      fs::copy_options::overwrite_existing);
        // The script and loop files are written again, which puts the real loop in place of the
        // file holding "HOLD".
        WriteProduct(run, product);
        ASSERT_TRUE(run.Start()) << run.Stderr();
        // A run killed before accepting made no product folder, so only the other points meet the
        // warning box.
        if (!point.hold.empty())
            run.PressKey(ExpectAlert("Warning: Duplicate folder name",
                                     "A folder 'Kit' already exists in your RMX User Library",
                                     "Ok"),
                         XK_Return);
        ExpectPage(LicencePage(product));
        run.Click(run.MainWindow(), kRightButton);
        Page done = DonePage("Kit has been successfully installed");
        ExpectPage(done);
        run.Click(run.MainWindow(), kRightButton);
        EXPECT_EQ(0, run.WaitExit());
        // ExpectLibrary allows no other paths, so nothing of the killed run may remain beside the
        // rerun's library.
        ExpectLibrary(run, product);
    }
}

TEST_F(InstallerTest, ASuiteWithoutLoopsThatCannotBeWrittenIsNoSuccess)
{
    InstallerRun& run = NewRun();
    Product product = Kit();
    Suite empty{"Empty", "Empty", {}};
    empty.bBlocked = true;
    product.suites = {empty,
                      Suite{"S", "S", {Good("Loops/s.rx2", Loop(1, 16, 44100, {50}, 41), "s")}}};
    WriteProduct(run, product);
    // The product folder exists beforehand with a file named Empty, so Empty's folder cannot be
    // made.
    fs::create_directories(run.Library() + "Kit");
    std::ofstream(run.Library() + "Kit/Empty") << "a file";
    ASSERT_TRUE(run.Start()) << run.Stderr();
    run.PressKey(ExpectAlert("Warning: Duplicate folder name",
                             "A folder 'Kit' already exists in your RMX User Library", "Ok"),
                 XK_Return);
    ExpectPage(LicencePage(product));
    run.Click(run.MainWindow(), kRightButton);
    // An empty suite that fails counts among the suites, not the loops: "1 of 2 suites".
    Page done = DonePage("Kit: 1 of 2 suites could not be installed");
    ExpectPage(done);
    EXPECT_EQ(LoadLog(run, product) + RunLog(run, product), run.LogText());
    run.Click(run.MainWindow(), kRightButton);
    EXPECT_EQ(0, run.WaitExit());
}

// ---- without a window

struct CommandCase
{
    const char* what;
    std::vector<std::string> options;
    int status;
    // Only the beginning is compared, so longer help or version texts still match.
    std::string out; // what standard output begins with
    std::string err; // what standard error holds
};

TEST_F(InstallerTest, CommandLines)
{
    const CommandCase cases[] = {
        {"help", {"--help"}, 0, "Usage: quenzar [OPTION]...\n", ""},
        {"short help", {"-h"}, 0, "Usage: quenzar [OPTION]...\n", ""},
        {"version", {"--version"}, 0, "quenzar 1.1.0\n", ""},
        {"unknown option",
         {"--frobnicate"},
         2,
         "",
         "quenzar: unknown option '--frobnicate' (see 'quenzar --help')\n"},
        {"an argument",
         {"extra"},
         2,
         "",
         "quenzar: unexpected argument 'extra' (see 'quenzar --help')\n"},
        {"a folder missing",
         {"--library"},
         2,
         "",
         "quenzar: option '--library' needs a folder (see 'quenzar --help')\n"},
        {"unattended without the licence",
         {"--unattended"},
         2,
         "",
         "quenzar: --unattended installs only with --accept-license; read the licence with "
         "'quenzar --show-license' first\n"},
        {"the licence", {"--show-license"}, 0, "Terms of the Kit.\n", ""},
        {"uninstall without a terminal",
         {"--uninstall"},
         2,
         "",
         "quenzar: --uninstall asks before it removes anything: run it on a terminal, or add "
         "--yes\n"},
    };
    for (const CommandCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        InstallerRun& run = NewRun();
        // A product without suites and with a licence is enough for the options checked here.
        run.WriteScript("<product name='Kit'/><License>Terms of the Kit.</License>");
        ASSERT_TRUE(run.StartWindowless(c.options));
        EXPECT_EQ(c.status, run.WaitExit());
        EXPECT_EQ(c.out, run.Stdout().substr(0, c.out.size()));
        EXPECT_EQ(c.err, run.Stderr());
        // None of them writes the log or the library.
        EXPECT_FALSE(fs::exists(run.LogPath()));
        // The library folder is not made either.
        EXPECT_FALSE(fs::exists(run.Library()));
    }
}

TEST_F(InstallerTest, TheCommandLineSpeaksTheLanguageAskedForAndShowsItsLicence)
{
    const struct
    {
        const char* locale;
        std::vector<std::string> options;
        int status;
        std::string out;
        std::string err;
    } cases[] = {
        {"de_DE.UTF-8", {"--show-license"}, 0, "Deutsch.\n", ""},
        {"de_DE.UTF-8", {"--show-license", "--lang", "pt-BR"}, 0, "Portugu\xC3\xAAs.\n", ""},
        {"C.UTF-8", {"--lang", "ja", "--show-license"}, 0, "Unmarked.\n", ""},
        {"ko_KR.UTF-8", {"--lang", "fr", "--frobnicate"}, 2, "",
         "quenzar: option inconnue \xC2\xAB\xC2\xA0--frobnicate\xC2\xA0\xC2\xBB (voir "
         "\xC2\xAB\xC2\xA0quenzar --help\xC2\xA0\xC2\xBB)\n"},
        {"it_IT.UTF-8", {"--lang"}, 2, "",
         "quenzar: l'opzione \xC2\xAB--lang\xC2\xBB richiede un codice di lingua (vedere "
         "\xC2\xABquenzar --help\xC2\xBB)\n"},
        {"de_DE.UTF-8", {"--help"}, 0, "Aufruf: quenzar [OPTION]...\n", ""},
    };
    for (const auto& c : cases)
    {
        // The trace names the locale and the first option.
        SCOPED_TRACE(c.locale + (" " + c.options[0]));
        InstallerRun& run = NewRun();
        SpeakLanguage(run, c.locale);
        // An unmarked licence and two marked with a language; --lang comes before the locale, and
        // a language without a licence of its own gets the unmarked one.
        run.WriteScript("<product name='Kit'/><License>Unmarked.</License>"
                        "<License lang='de'>Deutsch.</License>"
                        "<License lang='pt-BR'>Portugu\xC3\xAAs.</License>");
        ASSERT_TRUE(run.StartWindowless(c.options));
        EXPECT_EQ(c.status, run.WaitExit());
        EXPECT_EQ(c.out, run.Stdout().substr(0, c.out.size()));
        EXPECT_EQ(c.err, run.Stderr());
    }
}

TEST_F(InstallerTest, UnattendedInstallsAsTheWindowDoes)
{
    InstallerRun& run = NewRun();
    const Product product = Grooves();
    WriteProduct(run, product);
    ASSERT_TRUE(run.StartWindowless({"--unattended", "--accept-license"}));
    EXPECT_EQ(0, run.WaitExit()) << run.Stderr();
    // The same library and the same log as the window's run of the same product.
    ExpectLibrary(run, product);
    EXPECT_EQ(LoadLog(run, product) + RunLog(run, product), run.LogText());
    // Unattended, the suites and the end are reported in English on standard error.
    EXPECT_EQ("suite 1 of 3: Drums\nsuite 2 of 3: Keys & Pads\nsuite 3 of 3: Empty\n" +
                  product.name + " has been successfully installed\n",
              run.Stderr());
}

TEST_F(InstallerTest, UnattendedEndsWithTheStatusOfWhatHappened)
{
    const struct
    {
        const char* what;
        bool bRmx;
        bool bScript;
        bool bDamaged;
        int status;
        std::string err;
    } cases[] = {
        {"no script", true, false, false, 3,
         "quenzar: " + kCannotInstallProduct + ": " + kScriptNotFound + "\n"},
        {"no instrument", false, true, false, 3,
         "quenzar: " + CannotInstall("Kit") + ": " + kNoInstrument + "\n"},
        {"a loop that fails", true, true, true, 1,
         "suite 1 of 1: A\nKit: 1 of 2 loops could not be installed\n"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // bRmx false gives no instrument folder.
        InstallerRun& run = NewRun(c.bRmx);
        Product product = Kit();
        const TestLoop a = Loop(1, 16, 44100, {60}, 51);
        // Both items use the same loop; b is damaged, so one of two loops fails.
        product.suites = {
            Suite{"A", "A", {Good("Loops/a.rx2", a, "a"), Damaged("Loops/b.rx2", a)}}};
        // Without the script, the program meets the missing script first.
        if (c.bScript)
            WriteProduct(run, product);
        ASSERT_TRUE(run.StartWindowless({"--unattended", "--accept-license"}));
        // 3 for a run that cannot start, 1 for one with failed loops.
        EXPECT_EQ(c.status, run.WaitExit());
        EXPECT_EQ(c.err, run.Stderr());
        // Only a run that got through has a library and a run log to check.
        if (c.status == 1)
        {
            ExpectLibrary(run, product);
            EXPECT_EQ(LoadLog(run, product) + RunLog(run, product), run.LogText());
        }
    }
}

TEST_F(InstallerTest, UnattendedSignalsCancelAsTheCloseBoxDoes)
{
    const struct
    {
        int sig;
        int status;
    } cases[] = {{SIGINT, 130}, {SIGTERM, 143}, {SIGHUP, 129}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.sig);
        InstallerRun& run = NewRun();
        HeldRun held = StartHeld(run);
        // Held from the start: the script finds the file.
        run.WriteFile("Loops/gone.rx2", "HOLD");
        ASSERT_TRUE(run.StartWindowless({"--unattended", "--accept-license"}));
        ASSERT_TRUE(run.WaitUntil([&] { return held.InHeldLoop(run) || !run.IsRunning(); }));
        run.Signal(c.sig);
        // The decoder is let go only after the signal, so the cancel arrives while the loop is
        // held.
        fs::remove(held.held);
        EXPECT_EQ(c.status, run.WaitExit());
        std::string log = CancelledLog(run);
        // The file existed when the script was read, so the load's not-found line is taken out of
        // the expected log.
        log.erase(log.find(kLogFileNotFound), kLogFileNotFound.size());
        EXPECT_EQ(log, run.LogText());
        Product written = held.product;
        written.suites.pop_back();
        written.suites[0].items.pop_back();
        ExpectLibrary(run, written);
    }
}

TEST_F(InstallerTest, NotEnoughSpaceWritesNothing)
{
    // Mounting a tmpfs needs root.
    if (geteuid() != 0)
        GTEST_SKIP() << "a small file system of its own needs root";
    for (const bool bWindow : {false, true})
    {
        SCOPED_TRACE(bWindow ? "window" : "unattended");
        InstallerRun& run = NewRun(false);
        // A library on 1 MB: room for the script's lines, not for the product's audio.
        const std::string small = run.Support() + "small/";
        fs::create_directories(small);
        // A tmpfs of 1 MB; where none can be mounted, the case is skipped.
        if (RunProgram("mount", {"-t", "tmpfs", "-o", "size=1m", "tmpfs", small}).status != 0)
            GTEST_SKIP() << "no tmpfs to be had";
        // The folder that --library names.
        fs::create_directories(small + "SAGE");
        Product product = Kit();
        product.suites = {
            Suite{"A", "A", {Good("Loops/big.rx2", Loop(2, 16, 44100, {300000}, 61), "big")}}};
        WriteProduct(run, product);
        const std::vector<std::string> library = {"--library", small + "SAGE"};
        const std::string root = small + "SAGE/SAGE Libraries/";
        if (bWindow)
        {
            ASSERT_TRUE(run.Start(library)) << run.Stderr();
            ExpectPage(LicencePage(product));
            run.Click(run.MainWindow(), kRightButton);
            // The bound: the audio's blocks and the folders' and data.xml's blocks.
            Window alert =
                ExpectAlert("Not enough disk space",
                            "The library needs 2 MB; only 1 MB are free in " + root + ".", "Quit");
            run.PressKey(alert, XK_Return);
            EXPECT_EQ(0, run.WaitExit());
        }
        else
        {
            std::vector<std::string> options = {"--unattended", "--accept-license"};
            options.insert(options.end(), library.begin(), library.end());
            ASSERT_TRUE(run.StartWindowless(options));
            // 3, as for the other unattended runs that cannot start.
            EXPECT_EQ(3, run.WaitExit());
            EXPECT_EQ("quenzar: Not enough disk space: The library needs 2 MB; only 1 MB are free "
                      "in " +
                          root + ".\n",
                      run.Stderr());
        }
        // Tree is read while the tmpfs is still mounted; after umount the path would show the
        // folder beneath.
        const std::vector<std::string> tree = Tree(root + "User Libraries");
        EXPECT_EQ(0, RunProgram("umount", {small}).status);
        EXPECT_EQ(std::vector<std::string>{}, tree);
        // The log records the lack of space with the numbers of the check.
        EXPECT_NE(std::string::npos, run.LogText().find("*** Error: Not enough disk space ("))
            << run.LogText();
    }
}

TEST_F(InstallerTest, UninstallRemovesWhatTheInstallationWrote)
{
    InstallerRun& run = NewRun();
    const Product product = Grooves();
    WriteProduct(run, product);
    ASSERT_TRUE(run.StartWindowless({"--unattended", "--accept-license"}));
    ASSERT_EQ(0, run.WaitExit()) << run.Stderr();
    const std::string installed = run.LogText();
    // A user's own file in a loop folder stays, and so does its folder.
    const std::string mine = run.Library() + product.name + "/Drums/Mono16/my notes.txt";
    // A file the installation did not write.
    std::ofstream(mine) << "mine";

    ASSERT_TRUE(run.StartWindowless({"--uninstall", "--yes"}));
    // 1 when something had to be kept.
    EXPECT_EQ(1, run.WaitExit());
    EXPECT_EQ(std::vector<std::string>({product.name + "/", product.name + "/Drums/",
                                        product.name + "/Drums/Mono16/",
                                        product.name + "/Drums/Mono16/my notes.txt"}),
              Tree(run.Library()));
    EXPECT_NE(std::string::npos, run.Stderr().find("quenzar: kept " + mine + "\n")) << run.Stderr();
    const std::string log = run.LogText();
    // The uninstall adds to the log of the installation and leaves its lines unchanged.
    EXPECT_EQ(installed, log.substr(0, installed.size()));
    // 19 is the length of "*** Uninstall ***\r\n".
    EXPECT_EQ("*** Uninstall ***\r\n", log.substr(installed.size(), 19));
    EXPECT_NE(std::string::npos, log.find("  Removed suite: [Keys & Pads]\r\n"));
    EXPECT_NE(std::string::npos, log.find("    kept: " + mine + "\r\n"));
    // The last 37 characters, the length of this line with its CR LF.
    EXPECT_EQ("*** Error: Uninstall incomplete ***\r\n", log.substr(log.size() - 37));

    // Once the user has taken the folder away, the rest goes.
    fs::remove_all(fs::path(mine).parent_path());
    // With the user's folder gone, a second uninstall finds nothing it must keep.
    ASSERT_TRUE(run.StartWindowless({"--uninstall", "--yes"}));
    EXPECT_EQ(0, run.WaitExit()) << run.Stderr();
    EXPECT_EQ(std::vector<std::string>{}, Tree(run.Library()));
    // 28, the length of the complete line with its CR LF.
    EXPECT_EQ("*** Uninstall complete ***\r\n", run.LogText().substr(run.LogText().size() - 28));
}

TEST_F(InstallerTest, TheLibraryFolderCanBeNamed)
{
    // No instrument folder in the support folder; --library names one elsewhere.
    InstallerRun& run = NewRun(false);
    const std::string sage = run.Support() + "elsewhere/SAGE";
    fs::create_directories(sage);
    Product product = Kit();
    product.suites = {Suite{"A", "A", {Good("Loops/a.rx2", Loop(1, 16, 44100, {60}, 71), "a")}}};
    WriteProduct(run, product);
    ASSERT_TRUE(run.StartWindowless({"--library", sage, "--unattended", "--accept-license"}));
    EXPECT_EQ(0, run.WaitExit()) << run.Stderr();
    EXPECT_TRUE(fs::exists(sage + "/SAGE Libraries/User Libraries/Kit/A/a/Audio"));
    const std::string log = run.LogText();
    // The log names the library folder right before the licence.
    const std::string line = "Library: [" + sage + "/SAGE Libraries/]\r\n\r\nTerms.";
    EXPECT_NE(std::string::npos, log.find(line)) << log;
}

TEST_F(InstallerTest, TheLibraryOfTheInstrumentInsideWineIsFound)
{
    const struct
    {
        const char* what;
        std::string registry; // system.reg of the prefix; empty: none
        std::string drive;    // the folder that holds Program Files, below the prefix
        std::string programs; // the Program Files folder's name
    } cases[] = {
        {"the default folder", "", "drive_c", "Program Files"},
        {"the registry's folder",
         "WINE REGISTRY Version 2\n\n[Software\\\\Microsoft\\\\Windows\\\\CurrentVersion] "
         "1700000000\n"
         "#time=1\n\"CommonFilesDir\"=\"C:\\\\Common\"\n\"ProgramFilesDir\"=\"D:\\\\Programme\"\n",
         "drive_d", "Programme"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        InstallerRun& run = NewRun(false);
        const std::string prefix = run.Support() + "wine/";
        // The instrument folder below the drive's Program Files folder, as the case names them.
        const std::string sage = prefix + c.drive + "/" + c.programs + "/Spectrasonics/SAGE";
        fs::create_directories(sage);
        fs::create_directories(prefix + "dosdevices");
        // The drive letter's link: "drive_c".substr(6) is "c", so dosdevices/c: points to
        // ../drive_c.
        fs::create_directory_symlink("../" + c.drive,
                                     prefix + "dosdevices/" + c.drive.substr(6) + ":");
        // Without system.reg the program falls back to the default folder.
        if (!c.registry.empty())
            std::ofstream(prefix + "system.reg") << c.registry;
        run.SetEnv("WINEPREFIX", prefix);
        Product product = Kit();
        const TestLoop a = Loop(1, 16, 44100, {60, 70}, 81);
        product.suites = {Suite{"A", "A", {Good("Loops/a.rx2", a, "a")}}};
        WriteProduct(run, product);
        ASSERT_TRUE(run.StartWindowless({"--unattended", "--accept-license"}));
        EXPECT_EQ(0, run.WaitExit()) << run.Stderr();
        const std::string root = sage + "/SAGE Libraries/";
        // The Windows instrument reads its data.xml with CR LF.
        std::string xml = convert::SuiteXml("A", {{"a", a}});
        // Each "\n" becomes "\r\n", and the next search starts at at + 2, past the new pair: e.g.
        // "a\nb" gets "\r\n" at 1 and 2, and the search resumes at 3; starting at at + 1 would
        // find the same "\n" again.
        for (size_t at = xml.find('\n'); at != std::string::npos; at = xml.find('\n', at + 2))
            xml.replace(at, 1, "\r\n");
        EXPECT_EQ(xml, ReadFile(root + "User Libraries/Kit/A/data.xml"));
        EXPECT_TRUE(convert::ParseAiff(ReadFile(root + "User Libraries/Kit/A/a/Audio")).ok);
        EXPECT_NE(std::string::npos, run.LogText().find("Library: [" + root + "]\r\n\r\nTerms."))
            << run.LogText();
    }
}

// ---- through the accessibility layer alone, as a screen reader drives the window

// A JSON object of strings for the driver.
std::string Json(const std::vector<std::pair<std::string, std::string>>& fields)
{
    std::string json = "{";
    for (const auto& field : fields)
    {
        // A comma goes before every field but the first; json is just "{" until one field has been
        // written.
        json += (json.size() > 1 ? ", \"" : "\"") + field.first + "\": \"";
        for (unsigned char c : field.second)
            if (c == '"' || c == '\\')
                json += std::string("\\") + char(c);
            else if (c < 0x20)
            {
                char escaped[8];
                snprintf(escaped, sizeof escaped, "\\u%04x", c);
                json += escaped;
            }
            else
                json += char(c);
        json += "\"";
    }
    return json + "}";
}

// Runs one case of the pyatspi driver against the running installer on the bus.
void ExpectDriver(InstallerRun& run, const AccessibilityBus& bus, const std::string& which,
                  const std::string& expected)
{
    // The driver reaches the test's bus through this variable.
    EnvSetting address("DBUS_SESSION_BUS_ADDRESS", bus.Address().c_str());
    // The driver gets the case's name, the program's process and the expected texts as JSON;
    // status 0 means all its checks held.
    const ProgramResult result = RunProgram(
        QZ_SYSTEM_PYTHON, {QZ_ACCESSIBILITY_DRIVER, which, std::to_string(run.Pid()), expected});
    EXPECT_EQ(0, result.status) << which << ":\n" << result.err << result.out;
}

// Starts the product's installer reachable on the bus, at its licence page.
void StartOnBus(InstallerRun& run, const AccessibilityBus& bus, const Product& product)
{
    // Without a bus the helper fails and returns; callers wrap it in ASSERT_NO_FATAL_FAILURE.
    ASSERT_FALSE(bus.Address().empty()) << "no session bus";
    // The program must join the same bus as the driver.
    run.SetEnv("DBUS_SESSION_BUS_ADDRESS", bus.Address());
    WriteProduct(run, product);
    ASSERT_TRUE(run.Start()) << run.Stderr();
}

TEST_F(InstallerTest, TheAccessibilityLayerAloneInstallsInTheUsersLanguage)
{
    const struct
    {
        const char* locale; // empty: the program's own English
        const char* decline;
        const char* accept;
        const char* done;
        const char* success;
    } cases[] = {
        {"", "Decline", "Accept", "Done", " has been successfully installed"},
        {"de_DE.UTF-8", "Ablehnen", "Akzeptieren", "Fertig", " wurde erfolgreich installiert"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.locale);
        // Each case has a bus of its own.
        AccessibilityBus bus;
        InstallerRun& run = NewRun();
        // An empty locale leaves the run's environment as it is.
        if (*c.locale)
            SpeakLanguage(run, c.locale);
        const Product product = Grooves();
        ASSERT_NO_FATAL_FAILURE(StartOnBus(run, bus, product));
        ExpectDriver(run, bus, "install",
                     Json({{"title", "Tessary RMX Installer"},
                           {"licence", product.licence},
                           {"url", "https://www.tessary.com"},
                           {"decline", c.decline},
                           {"accept", c.accept},
                           {"done", c.done},
                           {"finished", product.name + c.success}}));
        EXPECT_EQ(0, run.WaitExit());
        ExpectLibrary(run, product);
        EXPECT_EQ(LoadLog(run, product) + RunLog(run, product), run.LogText());
        // The bridge has nothing to complain about.
        EXPECT_EQ("", run.Stderr());
    }
}

TEST_F(InstallerTest, TheAccessibilityLayerAloneDeclines)
{
    AccessibilityBus bus;
    InstallerRun& run = NewRun();
    const Product product = Grooves();
    ASSERT_NO_FATAL_FAILURE(StartOnBus(run, bus, product));
    ExpectDriver(run, bus, "decline",
                 Json({{"title", "Tessary RMX Installer"},
                       {"licence", product.licence},
                       {"url", "https://www.tessary.com"},
                       {"decline", "Decline"},
                       {"accept", "Accept"}}));
    EXPECT_EQ(0, run.WaitExit());
    // Declining through the layer leaves the same log as declining with a click.
    EXPECT_EQ(LoadLog(run, product), run.LogText());
    EXPECT_FALSE(fs::exists(run.Library() + product.name));
}

TEST_F(InstallerTest, TheAccessibilityLayerAloneCancelsARun)
{
    AccessibilityBus bus;
    ASSERT_FALSE(bus.Address().empty()) << "no session bus";
    InstallerRun& run = NewRun();
    run.SetEnv("DBUS_SESSION_BUS_ADDRESS", bus.Address());
    HeldRun held = StartHeld(run);
    ASSERT_TRUE(run.Start()) << run.Stderr();
    ExpectPage(LicencePage(held.product));
    // Missing when the script was read, there but held when the run reaches it.
    run.WriteFile("Loops/gone.rx2", "HOLD");
    // The driver's accept case; the held file then keeps the run inside its loop.
    ExpectDriver(run, bus, "accept",
                 Json({{"title", "Tessary RMX Installer"},
                       {"licence", held.product.licence},
                       {"url", "https://www.tessary.com"},
                       {"decline", "Decline"},
                       {"accept", "Accept"}}));
    ASSERT_TRUE(run.WaitUntil([&] { return held.InHeldLoop(run) || !run.IsRunning(); }));
    // Without this, a program that ended early would pass the wait above.
    ASSERT_TRUE(held.InHeldLoop(run));
    // The running page has no button: the frame's own action is the close box.
    ExpectDriver(run, bus, "close",
                 Json({{"title", "Tessary RMX Installer"}, {"status", "Installing Kit..."}}));
    ExpectCancelled(run, held);
    EXPECT_EQ("", run.Stderr());
}

TEST_F(InstallerTest, TheAccessibilityLayerAloneAnswersTheFatalBox)
{
    AccessibilityBus bus;
    ASSERT_FALSE(bus.Address().empty()) << "no session bus";
    InstallerRun& run = NewRun();
    run.SetEnv("DBUS_SESSION_BUS_ADDRESS", bus.Address());
    ASSERT_TRUE(run.Start()) << run.Stderr();
    // No script, so the fatal box opens, and the driver answers it.
    ExpectDriver(run, bus, "fatal",
                 Json({{"title", kCannotInstallProduct},
                       {"message", kScriptNotFound},
                       {"button", "Quit"}}));
    EXPECT_EQ(0, run.WaitExit());
    // The fatal box comes before anything is logged.
    EXPECT_EQ("", run.LogText());
}

} // namespace

/*
 * The installer's window. OnCreate builds the licence page, and OnShow posts kMsgStart so that
 * InitInstaller runs its checks from the message loop. Accept switches to the progress page,
 * checks the disk space and calls Start; OnRun then converts on the run's thread. Hooks on that
 * thread set the two bars directly or post messages back. kMsgRunOver turns Accept into a Done
 * button that quits, and any fatal check shows a box and exits.
 */
#include "WMain.h"

#include <cstdlib>

#include "SageSuite.h"
#include "Translation.h"
#include "WMainPictures.h"
#include "XAlert.h"
#include "XButton.h"
#include "XClass.h"
#include "XFourCC.h"
#include "XLabel.h"
#include "XNetLink.h"
#include "XPane.h"
#include "XProgress.h"
#include "XText.h"

namespace
{
// The program's name, the same in every language.
const char kTitle[] = "Tessary RMX Installer";
const char kWebLabel[] = "www.tessary.com";
const char kWebAddress[] = "https://www.tessary.com";

// One-button warning box shown modally over hParent, used both for the duplicate-folder warning
// and before quitting.
void Warn(HWINDOW hParent, const char* title, const char* msg, const char* button)
{
    XAlert alert(460, 120);
    alert.SetBackground(kWarningPicture);
    alert.AddTitle(title);
    alert.AddLabel(msg);
    alert.AddButton(button, -100, -10, 1);
    alert.ShowModal(hParent);
}
} // namespace

// m_pProgress() sets both bar pointers to null.
WMain::WMain(long xLeft, long yTop, long attrib)
    : XWindow(xLeft, yTop, attrib), m_pTxtLicense(nullptr), m_pProgress(), m_pLabel(nullptr),
      m_pBtn1(nullptr), m_pBtn2(nullptr), m_pLink(nullptr)
{
    SetTitle(kTitle);
    SetSize(545, 300);
    // The colours are set on the class, so both bars created in OnCreate share them.
    XClass* pClass = NewClass("XProgress");
    pClass->SetBackColor(XColor(0, 0, 40, 255));
    pClass->SetForeColor(XColor(65, 88, 164, 255));
    pClass->SetTextColor(XColor(255, 255, 255, 255));
    pClass->SetFramColor(XColor(0, 0, 0, 255));
}

WMain::~WMain()
{
    // The window disappears at once; the loop being converted is finished, its suite closed
    // and the log ended before the controls go.
    Stop();
    Hide();
    Join();
}

void WMain::OnCreate()
{
    SetIcon(kIcon);
    XPane* pPane = new XPane(this, XRect(0, 0, 0, 0));
    pPane->SetBackPic(kBackPicture);

    m_pTxtLicense = new XText(pPane, XRect(10, 85, -80, -40));
    m_pTxtLicense->SetBackColor(XColor(0, 0, 80, 255));
    m_pTxtLicense->SetTextColor(XColor(255, 255, 200, 255));
    m_pTxtLicense->SetFramColor(XColor(100, 100, 100, 255));
    m_pTxtLicense->SetTabStop(true);

    m_pLabel = new XLabel(pPane, XRect(20, 100, -20, 120));
    m_pLabel->SetBackColor(XColor(255, 255, 255, 255));
    m_pLabel->SetTextColor(XColor(0, 0, 0, 255));
    m_pLabel->SetTextFont(2);
    // The label and the bars stay hidden until Accept.
    m_pLabel->Hide();

    m_pProgress[0] = new XProgress(pPane, XRect(20, 140, -20, 160));
    m_pProgress[1] = new XProgress(pPane, XRect(20, 180, -20, 200));
    for (XProgress* pBar : m_pProgress)
    {
        pBar->SetSafeRedraw();
        pBar->Hide();
    }

    m_pBtn1 = new XButton(pPane, XRect(-200, -29, -110, -10), kCmdQuit);
    m_pBtn1->SetLabel(Tr("&Decline"));
    m_pBtn2 = new XButton(pPane, XRect(-100, -29, -10, -10), kCmdAccept);
    m_pBtn2->SetLabel(Tr("&Accept"));

    // After the buttons: Tab goes licence, Decline, Accept, then the link.
    m_pLink = new XNetLink(pPane, XRect(10, -35, 140, -21), kCmdWeb);
    m_pLink->SetLabel(kWebLabel);
    m_pLink->SetUrl(kWebAddress);
    m_pLink->SetBackColor(XColor(255, 255, 255, 255));
}

void WMain::OnShow()
{
    // Posted rather than called, so InitInstaller runs from the message loop after OnShow returns.
    PostWindowMsg(GetHandle(), kMsgStart, 0, 0);
}

void WMain::InitInstaller()
{
    Fatal fatal;
    // ShowAndQuit does not return, so the licence is shown only when Prepare succeeded.
    if (!Prepare(&fatal))
        ShowAndQuit(fatal.title.c_str(), fatal.message.c_str());

    LogLicense();
    m_pTxtLicense->SetLabel(m_license);
    m_pTxtLicense->Redraw();
    // The licence has the focus first: Return there accepts nothing.
    FocusControl(m_pTxtLicense);

    if (ProductFolderExists())
    {
        const std::string text =
            TrFormat("A folder '%s' already exists in your RMX User Library", {m_productName});
        Warn(GetHandle(), Tr("Warning: Duplicate folder name"), text.c_str(), Tr("&Ok"));
    }
}

void WMain::ShowAndQuit(const char* title, const char* msg)
{
    m_pTxtLicense->Hide();
    Warn(GetHandle(), title, msg, Tr("&Quit"));
    // The process ends with status 0, whatever the box reported.
    std::exit(0);
}

void WMain::OnCommand(unsigned long dwId, intptr_t, intptr_t)
{
    switch (dwId)
    {
    case kCmdQuit:
        Command(XFourCC("quit"), 0);
        break;
    case kCmdAccept:
    {
        m_pTxtLicense->Hide();
        const std::string label = TrFormat("Installing %s...", {m_productName});
        m_pLabel->SetLabel(label.c_str());
        m_pLabel->Show();
        m_pProgress[0]->Show();
        m_pProgress[1]->Show();
        m_pBtn1->Hide();
        m_pBtn2->Hide();
        // The running page has nothing to focus but the window.
        m_pLink->SetTabStop(false);
        SetFocus(nullptr);
        // Nothing is written unless all of it fits.
        Fatal fatal;
        // The page is already switched; on failure the program quits before anything is written.
        if (!CheckSpace(&fatal))
            ShowAndQuit(fatal.title.c_str(), fatal.message.c_str());
        if (!Start(555, 0))
            ShowAndQuit(ErrorTitle().c_str(), Tr("The installation cannot be started"));
        break;
    }
    case kCmdWeb:
        OpenUrl(m_pLink->GetUrl().c_str());
        break;
    default:
        break;
    }
}

void WMain::OnMessage(unsigned long dwId, intptr_t, intptr_t)
{
    switch (dwId)
    {
    case kMsgStart:
        InitInstaller();
        break;
    case kMsgFinishing:
        // Posted by OnFinishing from the run's thread and applied here on the window's thread.
        m_pLabel->SetLabel(Tr("Finishing…"));
        m_pLabel->Redraw();
        break;
    case kMsgRunOver:
        // Posted by OnRun once the run is over. The Accept button now carries kCmdQuit.
        m_pLabel->SetLabel(FinalLabel().c_str());
        m_pProgress[0]->Hide();
        m_pProgress[1]->Hide();
        m_pBtn2->SetLabel(Tr("&Done"));
        m_pBtn2->SetCommand(kCmdQuit);
        m_pBtn2->Show();
        FocusControl(m_pBtn2);
        break;
    default:
        break;
    }
}

// Closing the window and pressing Esc both quit.
void WMain::OnClose()
{
    Command(XFourCC("quit"), 0);
}

bool WMain::OnKeyDown(long key, long)
{
    if (key != XFourCC("kEsc"))
        return false;
    OnClose();
    return true;
}

void WMain::OnDisplayLost()
{
    Stop();
    Join();
}

void WMain::OnRun()
{
    ConvertAllSuites();
    // FinalLabel reads only the counters, so clearing the suites leaves the label unchanged.
    m_list_suite.Clear();
    PostWindowMsg(GetHandle(), kMsgRunOver, 0, 0);
}

void WMain::OnSuiteStart(int i, int n, const char* name)
{
    // Set directly from the run's thread, unlike OnFinishing, which posts a message. Suite i = 1
    // of 4 fills the upper bar to 0.5.
    m_pProgress[0]->SetLabel(name);
    m_pProgress[0]->SetValue((float)(i + 1) / (float)n);
}

void WMain::OnFinishing()
{
    PostWindowMsg(GetHandle(), kMsgFinishing, 0, 0);
}

void WMain::OnLoopStart(int j, int count, const char* path)
{
    m_pProgress[1]->SetLabel(file_name(path));
    // The loop being started counts as done: j = 0 of 8 gives 0.125.
    m_pProgress[1]->SetValue((float)(j + 1) / (float)count);
}

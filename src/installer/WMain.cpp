#include "WMain.h"

#include <cstdlib>

#include "SageSuite.h"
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
const char kTitle[] = "Tessary RMX Installer";
const char kWebLabel[] = "www.tessary.com";
const char kWebAddress[] = "https://www.tessary.com";
const char kBackPicture[] = "tessary_back.png";
const char kWarningPicture[] = "warning.png";
const int kIcon = 103;

const char kNoProductTitle[] = "Error: Cannot install product";
const char kContact[] = ", please contact Customer service at Tessary";

const char kCannotConvertLine[] = "  *** Error: Cannot convert file ***\r\n";
const char kCannotCreateLine[] = "  *** Error: Cannot create suite ***\r\n";
const char kCannotWriteLine[] = "  *** Error: Cannot write suite ***\r\n";
const char kCancelledLine[] = "*** Installation cancelled ***\r\n";
const char kKeptLine[] = "    kept the earlier installation of this loop\r\n";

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

WMain::WMain(long xLeft, long yTop, long attrib)
    : XWindow(xLeft, yTop, attrib), m_pTxtLicense(nullptr), m_pProgress(), m_pLabel(nullptr),
      m_pBtn1(nullptr), m_pBtn2(nullptr), m_dwListed(0), m_dwInstalled(0), m_dwSuites(0), m_dwSuitesFailed(0)
{
    SetTitle(kTitle);
    SetSize(545, 300);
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

    m_pLabel = new XLabel(pPane, XRect(20, 100, -20, 120));
    m_pLabel->SetBackColor(XColor(255, 255, 255, 255));
    m_pLabel->SetTextColor(XColor(0, 0, 0, 255));
    m_pLabel->SetTextFont(2);
    m_pLabel->Hide();

    m_pProgress[0] = new XProgress(pPane, XRect(20, 140, -20, 160));
    m_pProgress[1] = new XProgress(pPane, XRect(20, 180, -20, 200));
    for (XProgress* pBar : m_pProgress)
    {
        pBar->SetSafeRedraw();
        pBar->Hide();
    }

    XNetLink* pLink = new XNetLink(pPane, XRect(10, -35, 140, -21), kCmdWeb);
    pLink->SetLabel(kWebLabel);
    pLink->SetBackColor(XColor(255, 255, 255, 255));

    m_pBtn1 = new XButton(pPane, XRect(-200, -29, -110, -10), kCmdQuit);
    m_pBtn1->SetLabel("Decline");
    m_pBtn2 = new XButton(pPane, XRect(-100, -29, -10, -10), kCmdAccept);
    m_pBtn2->SetLabel("Accept");
}

void WMain::OnShow()
{
    PostWindowMsg(GetHandle(), kMsgStart, 0, 0);
}

void WMain::InitInstaller()
{
    if (!LoadScript())
        ScriptFailed();

    const std::string title = std::string("Error: Cannot install ") + m_productName;
    if (!IsRmxInstalled() || !IsRexInstalled())
        ShowAndQuit(title.c_str(), "Stylus RMX must be properly installed on this computer");
    // Found now rather than loop after loop once the licence is accepted.
    std::string folder;
    if (!m_sage.CanWriteLibrary(&folder))
        ShowAndQuit(title.c_str(), ("Cannot write to " + folder).c_str());

    Log("\r\n%s\r\n\r\n", m_license);
    m_pTxtLicense->SetLabel(m_license);
    m_pTxtLicense->Redraw();

    if (m_sage.FolderExist(m_productName))
    {
        const std::string text =
            std::string("A folder '") + m_productName + "' already exists in your RMX User Library";
        Warn(GetHandle(), "Warning: Duplicate folder name", text.c_str(), "Ok");
    }
}

void WMain::ScriptFailed()
{
    switch (Status())
    {
    case kScriptBusy:
        ShowAndQuit(kNoProductTitle, "Another installation is running");
    case kLogUnwritable:
        ShowAndQuit(kNoProductTitle, ("Cannot write to " + UnwritableFolder()).c_str());
    case kScriptDamaged:
    {
        const std::string msg = "The script install.xml cannot be read (line " +
                                std::to_string(DamagedLine()) + ")" + kContact;
        ShowAndQuit(kNoProductTitle, msg.c_str());
    }
    default:
        ShowAndQuit(kNoProductTitle, (std::string("Script not found") + kContact).c_str());
    }
}

void WMain::ShowAndQuit(const char* title, const char* msg)
{
    m_pTxtLicense->Hide();
    Warn(GetHandle(), title, msg, "Quit");
    std::exit(0);
}

bool WMain::IsRmxInstalled()
{
    return m_sage.InitFolder();
}

bool WMain::IsRexInstalled()
{
    return m_sage.InitImport();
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
        const std::string label = std::string("Installing ") + m_productName + "...";
        m_pLabel->SetLabel(label.c_str());
        m_pLabel->Show();
        m_pProgress[0]->Show();
        m_pProgress[1]->Show();
        m_pBtn1->Hide();
        m_pBtn2->Hide();
        if (!Start(555, 0))
            ShowAndQuit((std::string("Error: Cannot install ") + m_productName).c_str(),
                        "The installation cannot be started");
        break;
    }
    case kCmdWeb:
        OpenUrl(kWebAddress);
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
    case kMsgRunOver:
        m_pLabel->SetLabel(FinalLabel().c_str());
        m_pProgress[0]->Hide();
        m_pProgress[1]->Hide();
        m_pBtn2->SetLabel("Done");
        m_pBtn2->SetCommand(kCmdQuit);
        m_pBtn2->Show();
        break;
    default:
        break;
    }
}

std::string WMain::FinalLabel() const
{
    // Every error line of the log stands for a loop or a suite that is not installed.
    if (m_dwInstalled < m_dwListed)
        return std::string(m_productName) + ": " + std::to_string(m_dwListed - m_dwInstalled) +
               " of " + std::to_string(m_dwListed) + " loops could not be installed";
    if (m_dwSuitesFailed > 0)
        return std::string(m_productName) + ": " + std::to_string(m_dwSuitesFailed) + " of " +
               std::to_string(m_dwSuites) + " suites could not be installed";
    return std::string(m_productName) + " has been successfully installed";
}

void WMain::OnClose()
{
    Command(XFourCC("quit"), 0);
}

void WMain::OnDisplayLost()
{
    Stop();
    Join();
}

void WMain::OnRun()
{
    ConvertAllSuites();
    m_list_suite.Clear();
    PostWindowMsg(GetHandle(), kMsgRunOver, 0, 0);
}

void WMain::LogFailure(const char* line, const std::string& reason)
{
    Log("%s", line);
    Log("    reason: %s\r\n", reason.c_str());
}

void WMain::ConvertAllSuites()
{
    const int n = m_list_suite.Count();
    m_dwListed = 0;
    m_dwInstalled = 0;
    m_dwSuites = n;
    m_dwSuitesFailed = 0;
    for (int i = 0; i < n; i++)
        m_dwListed += m_list_suite.GetData(i)->ListedCount();

    Log("*** ConvertAllSuites(%d) ***\r\n", n);
    bool bCancelled = false;
    for (int i = 0; i < n && !bCancelled; i++)
    {
        bCancelled = StopRequested();
        if (bCancelled)
            break;
        const char* name = m_list_suite.GetName(i);
        SageSuite* pSuite = m_list_suite.GetData(i);
        m_pProgress[0]->SetLabel(name);
        m_pProgress[0]->SetValue((float)(i + 1) / (float)n);
        Log("  ConvertSuite: %s(%d)\r\n", name, pSuite->FileCount());
        bCancelled = !ConvertSuite(pSuite, name);
    }
    if (bCancelled)
        Log("%s", kCancelledLine);
    CloseLog();
}

bool WMain::ConvertSuite(SageSuite* pSuite, const char* name)
{
    // Its files are not tried: they would land in a parent folder.
    if (!m_sage.CreateSuite(m_productName, name))
    {
        LogFailure(kCannotCreateLine, m_sage.FailureReason());
        m_dwSuitesFailed++;
        return true;
    }
    const int count = pSuite->FileCount();
    int converted = 0;
    bool bWhole = true;
    for (int j = 0; j < count; j++)
    {
        // A cancel ends the run between two loops, never inside one.
        if (StopRequested())
        {
            bWhole = false;
            break;
        }
        const char* path = pSuite->FilePath(j);
        Log("    AddRexFile: %s\r\n", path);
        m_pProgress[1]->SetLabel(file_name(path));
        m_pProgress[1]->SetValue((float)(j + 1) / (float)count);
        if (m_sage.AddRexFile(path))
            converted++;
        else
        {
            LogFailure(kCannotConvertLine, m_sage.FailureReason());
            if (m_sage.KeepEarlierLoop(path))
                Log("%s", kKeptLine);
        }
    }
    // Loops that data.xml does not describe are not installed.
    if (m_sage.CloseSuite())
        m_dwInstalled += converted;
    else
    {
        LogFailure(kCannotWriteLine, m_sage.FailureReason());
        m_dwSuitesFailed++;
    }
    return bWhole;
}

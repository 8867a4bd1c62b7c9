// Time to the first window: a program that shows a window laid out as the installer's licence
// page (licence box, link, two buttons), prints the wall-clock time at which it was drawn (ns
// since the epoch) and quits. bench/first-window takes the time before it starts it away.
//
//   first_window_bench [LICENCE-FILE]      the licence text, default a Latin paragraph
#include <cstdio>
#include <ctime>
#include <string>

#include "CMainApp.h"
#include "XButton.h"
#include "XFourCC.h"
#include "XLabel.h"
#include "XMessenger.h"
#include "XPane.h"
#include "XText.h"
#include "XWindow.h"

namespace
{
std::string g_licence =
    "END USER LICENSE AGREEMENT. The sounds, loops and samples of this product are licensed, "
    "not sold, to you by the publisher for use in your own musical productions.";

class LicencePage : public XWindow
{
  public:
    LicencePage() : XWindow(50, 50, 225) { SetSize(545, 300); }
    void OnCreate() override
    {
        XPane* pPane = new XPane(this, XRect(0, 0, 0, 0));
        XText* pLicence = new XText(pPane, XRect(10, 85, -80, -40));
        pLicence->SetBackColor(XColor(0, 0, 80, 255));
        pLicence->SetTextColor(XColor(255, 255, 200, 255));
        pLicence->SetLabel(g_licence.c_str());
        XLabel* pLink = new XLabel(pPane, XRect(10, -35, 140, -21));
        pLink->SetLabel("www.tessary.com");
        (new XButton(pPane, XRect(-200, -29, -110, -10), 2))->SetLabel("Decline");
        (new XButton(pPane, XRect(-100, -29, -10, -10), 3))->SetLabel("Accept");
    }
    // Show has drawn the window; the next message ends the program.
    void OnShow() override
    {
        timespec now;
        clock_gettime(CLOCK_REALTIME, &now);
        printf("%lld\n", (long long)now.tv_sec * 1000000000LL + now.tv_nsec);
        XMessenger::PostWindowMsg(GetHandle(), 5, 0, 0);
    }
    void OnMessage(unsigned long dwId, intptr_t, intptr_t) override
    {
        if (dwId == 5)
            Command(XFourCC("quit"), 0);
    }
};
} // namespace

int CMainApp::OnCommandLine(int argc, char** argv)
{
    if (argc < 2)
        return -1;
    FILE* f = fopen(argv[1], "rb");
    if (!f)
    {
        fprintf(stderr, "first_window_bench: cannot read %s\n", argv[1]);
        return 2;
    }
    g_licence.clear();
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, f)) > 0)
        g_licence.append(buffer, n);
    fclose(f);
    return -1;
}

bool CMainApp::OnStart()
{
    m_pMainWnd = new LicencePage;
    m_pMainWnd->Show();
    return true;
}

CMainApp g_App;

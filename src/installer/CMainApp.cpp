// The installer's command line, its start hook and its application object.
#include "CMainApp.h"

#include "CommandLine.h"
#include "Translation.h"
#include "UnattendedRun.h"
#include "UninstallRun.h"
#include "WMain.h"

#include <cstdio>

namespace
{
// The command line's folder of the library, for the window too.
std::string s_library;

int ShowLicense()
{
    InstallScript script;
    if (!script.LoadScriptFrom(InstallScript::ProgramFolder().c_str(), nullptr))
    {
        fprintf(stderr, "quenzar: %s\n", script.StatusMessage().c_str());
        return UnattendedRun::kExitCannotStart;
    }
    printf("%s\n", script.License());
    return 0;
}
} // namespace

int CMainApp::OnCommandLine(int argc, char** argv)
{
    const std::string folder = InstallScript::ProgramFolder();
    Translation::Choose("", folder);
    CommandLine line;
    const bool bParsed = line.Parse(argc, argv);
    // The language of the line holds from here, for its own errors too.
    if (!line.lang.empty())
        Translation::Choose(line.lang, folder);
    if (!bParsed)
    {
        fprintf(stderr, "quenzar: %s\n",
                TrFormat("%s (see 'quenzar --help')", {line.Error()}).c_str());
        return 2;
    }
    s_library = line.library;
    if (line.bHelp)
    {
        fputs(CommandLine::Usage().c_str(), stdout);
        return 0;
    }
    if (line.bVersion)
    {
        printf("quenzar %s\n", QZ_VERSION);
        return 0;
    }
    if (line.bShowLicense)
        return ShowLicense();
    if (line.bUninstall)
        return UninstallRun(line.library).Run(line.bYes);
    if (line.bUnattended)
    {
        if (!line.bAcceptLicense)
        {
            fprintf(stderr, "quenzar: %s\n",
                    Tr("--unattended installs only with --accept-license; read the licence with "
                       "'quenzar --show-license' first"));
            return 2;
        }
        return UnattendedRun(line.library).Run();
    }
    return -1;
}

bool CMainApp::OnStart()
{
    // 225: centred, with a close box (bits 64 and 128 have no effect).
    WMain* pMain = new WMain(50, 50, 225);
    pMain->SetLibraryFolder(s_library);
    m_pMainWnd = pMain;
    m_pMainWnd->Show();
    return true;
}

CMainApp g_App;

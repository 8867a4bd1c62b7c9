/*
 * Uninstalls the product from the command line. Run confirms first unless told not to, loads the
 * script without a log and checks the library folder. It then removes each suite and finally the
 * product folder through m_sage, collecting in left the paths that stayed. Each step goes into the
 * appended installer.log, and the exit status tells whether everything went.
 */
#include "UninstallRun.h"

#include "Translation.h"

#include <cstdio>
#include <vector>

UninstallRun::UninstallRun(const std::string& library)
{
    m_sage.SetLibraryFolder(library.c_str());
}

int UninstallRun::CannotStart(const std::string& message)
{
    fprintf(stderr, "quenzar: %s\n", message.c_str());
    return kExitCannotStart;
}

bool UninstallRun::Confirm()
{
    const std::string libraries = std::string(m_sage.Root()) + "User Libraries";
    // The answer stays "y": the question shows it in every language.
    fprintf(stderr, "%s ",
            TrFormat("Remove the product '%s' from %s? [y/N]", {m_productName, libraries}).c_str());
    fflush(stderr);
    char answer[16] = {};
    // Only an answer starting with 'y' or 'Y' confirms; an empty line, end of input or anything
    // else means no.
    return fgets(answer, sizeof answer, stdin) && (answer[0] == 'y' || answer[0] == 'Y');
}

int UninstallRun::Run(bool bYes)
{
    if (!bYes && !StdinIsTerminal())
    {
        fprintf(stderr, "quenzar: %s\n",
                Tr("--uninstall asks before it removes anything: run it on a terminal, or add "
                   "--yes"));
        return kExitRefused;
    }
    std::string folder;
    // The script is read without a log: the installation's record stays as it is.
    if (!OpenPublisherFolder(&folder) || !LoadScriptFrom(ProgramFolder().c_str(), nullptr))
        return CannotStart(StatusMessage());
    if (!m_sage.InitFolder())
        return CannotStart(Tr("Stylus RMX must be properly installed on this computer"));
    if (!bYes && !Confirm())
    {
        fprintf(stderr, "quenzar: %s\n", Tr("nothing removed"));
        return kExitRefused;
    }

    // Opened only after confirmation, so a refused uninstall writes nothing to the log.
    OpenLog(folder + "installer.log", "ab");
    Log("*** Uninstall ***\r\n");
    std::vector<std::string> left;
    bool bWhole = true;
    for (int i = 0; i < m_list_suite.Count(); i++)
    {
        const char* name = m_list_suite.GetName(i);
        if (m_sage.RemoveSuite(m_productName, name, &left))
            Log("  Removed suite: [%s]\r\n", name);
        else
        {
            Log("  Suite: [%s] %s\r\n", name, m_sage.FailureReason().c_str());
            // A suite that was never installed does not make the uninstall incomplete; any other
            // failure does.
            bWhole = bWhole && m_sage.Failure().code == SageErr::kNotInstalled;
        }
    }
    // RemoveProduct is evaluated first, so it is tried even after a failed suite. Any path left
    // behind also makes the result incomplete.
    bWhole = m_sage.RemoveProduct(m_productName, &left) && bWhole && left.empty();
    for (const std::string& path : left)
    {
        Log("    kept: %s\r\n", path.c_str());
        fprintf(stderr, "quenzar: %s\n", TrFormat("kept %s", {path}).c_str());
    }
    Log(bWhole ? "*** Uninstall complete ***\r\n" : "*** Error: Uninstall incomplete ***\r\n");
    CloseLog();
    return bWhole ? kExitRemoved : kExitIncomplete;
}

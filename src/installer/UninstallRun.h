#pragma once
#include "InstallScript.h"
#include "SageMaker.h"

#include <string>

// Removes what the installation of this product wrote into the library: for every suite of the
// script, the loop folders its data.xml names, its data.xml, the suite folder and the product
// folder once empty. A user's own files stay and are listed. The log is appended to.
class UninstallRun : public InstallScript
{
  public:
    enum
    {
        kExitRemoved = 0,
        kExitIncomplete = 1, // something stayed
        kExitRefused = 2,    // no confirmation could be asked for
        kExitCannotStart = 3
    };

    explicit UninstallRun(const std::string& library);
    // bYes: no question asked; otherwise the question goes to a terminal, and without one the
    // uninstall is refused. The exit status.
    int Run(bool bYes);

  private:
    int CannotStart(const std::string& message);
    bool Confirm();
    // Platform half.
    static bool StdinIsTerminal();

    SageMaker m_sage;
};

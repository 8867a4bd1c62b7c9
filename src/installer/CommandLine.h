#pragma once
#include <string>

// The installer's command line, GNU style. With no option the installer opens its window as
// always; the other modes run without a window and never reach the display.
class CommandLine
{
  public:
    // Reads argv; false when an option is unknown, misses its argument or does not fit with the
    // others (Error() says which).
    bool Parse(int argc, char** argv);

    bool bHelp = false;
    bool bVersion = false;
    bool bUnattended = false;
    bool bAcceptLicense = false;
    bool bShowLicense = false;
    bool bUninstall = false;
    bool bYes = false;
    std::string library; // the instrument's "SAGE" folder; empty: found as usual
    std::string lang;    // the language of the texts and the licence; empty: the user's

    // In the language chosen when it is asked for, which may come from the line itself.
    std::string Error() const;
    // Whether a mode without a window was asked for.
    bool Windowless() const { return bHelp || bVersion || bUnattended || bShowLicense || bUninstall; }

    // In the chosen language (Translation).
    static std::string Usage();

  private:
    bool Fail(const char* format, const std::string& arg = "");

    const char* m_error = ""; // a text of the catalogues, with one placeholder for m_errorArg
    std::string m_errorArg;
};

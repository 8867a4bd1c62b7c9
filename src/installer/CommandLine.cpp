#include "CommandLine.h"

#include <getopt.h>

namespace
{
enum
{
    kOptHelp = 'h',
    kOptVersion = 'V',
    kOptUnattended = 256,
    kOptAccept,
    kOptShowLicense,
    kOptUninstall,
    kOptYes,
    kOptLibrary
};

const struct option kOptions[] = {
    {"help", no_argument, nullptr, kOptHelp},
    {"version", no_argument, nullptr, kOptVersion},
    {"unattended", no_argument, nullptr, kOptUnattended},
    {"accept-license", no_argument, nullptr, kOptAccept},
    {"show-license", no_argument, nullptr, kOptShowLicense},
    {"uninstall", no_argument, nullptr, kOptUninstall},
    {"yes", no_argument, nullptr, kOptYes},
    {"library", required_argument, nullptr, kOptLibrary},
    {nullptr, 0, nullptr, 0},
};
} // namespace

const char* CommandLine::Usage()
{
    return "Usage: quenzar [OPTION]...\n"
           "Installs the product beside this program into the Stylus RMX user library.\n"
           "Without options, the installer's window leads through the licence and the installation.\n"
           "\n"
           "      --unattended        install without a window (needs --accept-license)\n"
           "      --accept-license    accept the licence that --show-license prints\n"
           "      --show-license      print the product's licence and exit\n"
           "      --uninstall         remove what the installation of this product wrote\n"
           "      --yes               do not ask before uninstalling\n"
           "      --library DIR       the instrument's SAGE folder (it holds \"SAGE Libraries\")\n"
           "  -h, --help              print this help and exit\n"
           "  -V, --version           print the version and exit\n"
           "\n"
           "Exit status: 0 installed (or removed) completely; 1 some loops or suites were not;\n"
           "2 a wrong command line; 3 the installation could not start; 128 + the signal's number\n"
           "when a signal cancelled it. The record of every run is installer.log in the\n"
           "Tessary folder of the application data folder.\n";
}

bool CommandLine::Parse(int argc, char** argv)
{
    // Errors are reported by the caller, in one line.
    opterr = 0;
    optind = 1;
    int opt;
    while ((opt = getopt_long(argc, argv, "+hV", kOptions, nullptr)) != -1)
    {
        switch (opt)
        {
        case kOptHelp:
            bHelp = true;
            break;
        case kOptVersion:
            bVersion = true;
            break;
        case kOptUnattended:
            bUnattended = true;
            break;
        case kOptAccept:
            bAcceptLicense = true;
            break;
        case kOptShowLicense:
            bShowLicense = true;
            break;
        case kOptUninstall:
            bUninstall = true;
            break;
        case kOptYes:
            bYes = true;
            break;
        case kOptLibrary:
            library = optarg;
            break;
        default:
        {
            const std::string given = optind > 0 && optind <= argc ? argv[optind - 1] : "";
            m_error = optopt == kOptLibrary ? "option '--library' needs a folder"
                                            : "unknown option '" + given + "'";
            return false;
        }
        }
    }
    if (optind < argc)
    {
        m_error = std::string("unexpected argument '") + argv[optind] + "'";
        return false;
    }
    if (bUnattended && bUninstall)
    {
        m_error = "--unattended and --uninstall do not go together";
        return false;
    }
    return true;
}

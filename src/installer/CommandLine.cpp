/*
 * Maps the installer's GNU-style options onto CommandLine's fields and builds its translated help.
 * Parse runs getopt_long over kOptions and sets one flag or string per option. On the first
 * problem it stores an untranslated message and its argument through Fail. Error() translates them
 * only when asked, so a --lang given anywhere on the line still applies to the message. Usage
 * calls Tr each time it runs, so the help comes out in whatever language is chosen at that moment.
 */
#include "CommandLine.h"

#include "Translation.h"

#include <getopt.h>

namespace
{
enum
{
    kOptHelp = 'h',
    kOptVersion = 'V',
    // Long-only options take codes from 256 up, past every character value, so they cannot collide
    // with the short options 'h' and 'V'.
    kOptUnattended = 256,
    kOptAccept,
    kOptShowLicense,
    kOptUninstall,
    kOptYes,
    kOptLibrary,
    kOptLang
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
    {"lang", required_argument, nullptr, kOptLang},
    {nullptr, 0, nullptr, 0},
};
} // namespace

std::string CommandLine::Usage()
{
    // The options stay as they are; each one's help is one text of the catalogues.
    const struct
    {
        const char* option;
        const char* help;
    } kHelp[] = {
        {"      --unattended        ", Tr("install without a window (needs --accept-license)")},
        {"      --accept-license    ", Tr("accept the licence that --show-license prints")},
        {"      --show-license      ", Tr("print the product's licence and exit")},
        {"      --uninstall         ", Tr("remove what the installation of this product wrote")},
        {"      --yes               ", Tr("do not ask before uninstalling")},
        {"      --library DIR       ",
         Tr("the instrument's SAGE folder (it holds \"SAGE Libraries\")")},
        {"      --lang CODE         ",
         Tr("the language of the texts and the licence (de, fr, ja, pt_BR...)")},
        {"  -h, --help              ", Tr("print this help and exit")},
        {"  -V, --version           ", Tr("print the version and exit")},
    };
    std::string text = Tr("Usage: quenzar [OPTION]...\n"
                          "Installs the product beside this program into the Stylus RMX user "
                          "library.\n"
                          "Without options, the installer's window leads through the licence and "
                          "the installation.\n");
    text += "\n";
    // The option column is fixed-width and untranslated; each translated help text follows it on
    // the same line.
    for (const auto& line : kHelp)
        text += std::string(line.option) + line.help + "\n";
    text += "\n";
    text += Tr("Exit status: 0 installed (or removed) completely; 1 some loops or suites were not;\n"
               "2 a wrong command line; 3 the installation could not start; 128 + the signal's "
               "number\n"
               "when a signal cancelled it. The record of every run is installer.log in the\n"
               "Tessary folder of the application data folder.\n");
    return text;
}

bool CommandLine::Parse(int argc, char** argv)
{
    // Errors are reported by the caller, in one line.
    opterr = 0;
    // Starts the scan at argv[1], past the program name, each time Parse runs.
    optind = 1;
    int opt;
    // The leading "+" stops the scan at the first non-option argument instead of moving it to the
    // end, so the optind check below catches it.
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
        case kOptLang:
            lang = optarg;
            break;
        // getopt_long returns '?' both for an unknown option and for a known one that misses its
        // argument; optopt then names the option that lacked it.
        default:
        {
            // The bounds test keeps argv[optind - 1] inside argv; it is the argument that
            // getopt_long last stepped past.
            const std::string given = optind > 0 && optind <= argc ? argv[optind - 1] : "";
            if (optopt == kOptLibrary)
                return Fail("option '--library' needs a folder");
            if (optopt == kOptLang)
                return Fail("option '--lang' needs a language code");
            return Fail("unknown option '%s'", given);
        }
        }
    }
    // For "quenzar extra", the loop ends with optind at 1, so 'extra' is reported as unexpected.
    if (optind < argc)
        return Fail("unexpected argument '%s'", argv[optind]);
    // Checked after every option is read, so the order of the two on the line makes no difference.
    if (bUnattended && bUninstall)
        return Fail("--unattended and --uninstall do not go together");
    return true;
}

bool CommandLine::Fail(const char* format, const std::string& arg)
{
    // Keeps the literal format untranslated; Error() passes it to TrFormat later, and a string
    // literal lives for the whole program.
    m_error = format;
    m_errorArg = arg;
    return false;
}

std::string CommandLine::Error() const
{
    return TrFormat(m_error, {m_errorArg});
}

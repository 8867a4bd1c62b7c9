// quenzar-tool: the publisher's command line. Dispatches to one command per file.
#include "ToolCommands.h"

#include <cstdio>
#include <cstring>

namespace
{
// Names are padded to 12 columns; the list stops at the table's null-named entry.
void PrintHelp(FILE* to)
{
    fprintf(to, "usage: quenzar-tool COMMAND [ARGUMENTS]\n\ncommands:\n");
    for (const ToolCommand* c = kToolCommands; c->name; ++c)
        fprintf(to, "  %-12s %s\n", c->name, c->summary);
    fprintf(to, "\n'quenzar-tool COMMAND --help' describes a command.\n"
                "'quenzar-tool --version' prints the version.\n"
                "Exit status: 0 success, 1 bad input, 2 bad usage.\n");
}
} // namespace

int main(int argc, char** argv)
{
    // With no command the status is bad usage, 2, as the help text states.
    if (argc < 2)
    {
        fprintf(stderr, "quenzar-tool: no command given (see quenzar-tool --help)\n");
        return kToolBadUsage;
    }
    // Help is recognised here only as the first argument; a later --help is left to the command.
    if (strcmp(argv[1], "--help") == 0 || strcmp(argv[1], "-h") == 0 ||
        strcmp(argv[1], "help") == 0)
    {
        PrintHelp(stdout);
        return kToolSuccess;
    }
    if (strcmp(argv[1], "--version") == 0)
    {
        printf("quenzar-tool %s\n", QZ_VERSION);
        return kToolSuccess;
    }
    for (const ToolCommand* c = kToolCommands; c->name; ++c)
    {
        // The command sees argv shifted by one, so its argv[0] is its own name and its arguments
        // start at 1.
        if (strcmp(argv[1], c->name) == 0)
            return c->run(argc - 1, argv + 1);
    }
    fprintf(stderr, "quenzar-tool: unknown command '%s' (see quenzar-tool --help)\n", argv[1]);
    return kToolBadUsage;
}

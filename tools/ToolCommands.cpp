#include "ToolCommands.h"

#include <cstdio>
#include <cstring>

const ToolCommand kToolCommands[] = {
    {"pack", "make a loop file from an audio file and its slice points", PackCommand},
    {"info", "describe a loop file as the installer reads it", InfoCommand},
    {"check", "check a product folder as the installer will install it", CheckCommand},
    {"make-product", "make a checked product folder from folders of audio files",
     MakeProductCommand},
    {nullptr, nullptr, nullptr},
};

int ToolUsageError(const char* command, const std::string& message)
{
    fprintf(stderr, "quenzar-tool %s: %s (see quenzar-tool %s --help)\n", command, message.c_str(),
            command);
    return kToolBadUsage;
}

int ToolInputError(const char* command, const std::string& file, const std::string& message)
{
    fprintf(stderr, "quenzar-tool %s: %s: %s\n", command, file.c_str(), message.c_str());
    return kToolBadInput;
}

bool ToolWantsHelp(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i)
    {
        if (strcmp(argv[i], "--help") == 0 || strcmp(argv[i], "-h") == 0)
            return true;
    }
    return false;
}

int ToolPathAndJson(const char* command, const char* what, int argc, char** argv,
                    const char** path, bool* json)
{
    *path = nullptr;
    *json = false;
    for (int i = 1; i < argc; ++i)
    {
        if (strcmp(argv[i], "--json") == 0)
            *json = true;
        else if (argv[i][0] == '-' && argv[i][1] != 0)
            return ToolUsageError(command, std::string("unknown option ") + argv[i]);
        else if (*path)
            return ToolUsageError(command, std::string("more than one ") + what + ": " + argv[i]);
        else
            *path = argv[i];
    }
    if (!*path || !(*path)[0])
        return ToolUsageError(command, std::string("no ") + what + " given");
    return kToolSuccess;
}

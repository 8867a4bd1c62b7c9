/*
 * Shared plumbing for quenzar-tool's commands: the table main dispatches through, error lines that
 * return the exit status, a whole-file reader and argument parsing. A command can return
 * ToolUsageError or ToolInputError directly, so the printed message and the returned status come
 * from one call.
 */
#include "ToolCommands.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>

// Help and dispatch walk this table until the entry with a null name, so a new command goes before
// that last entry; help lists commands in this order.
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

// Appends to bytes without clearing it. On failure bytes keeps whatever was read, so only the
// return value tells whether bytes is whole.
bool ToolReadFile(const char* path, std::vector<char>& bytes, std::string& error)
{
    FILE* file = fopen(path, "rb");
    if (!file)
    {
        error = std::string("cannot open: ") + strerror(errno);
        return false;
    }
    char block[65536];
    size_t n;
    while ((n = fread(block, 1, sizeof block, file)) > 0)
        bytes.insert(bytes.end(), block, block + n);
    // fread returns 0 both at the end and on an error; ferror tells them apart and must be read
    // before fclose.
    const bool failed = ferror(file) != 0;
    fclose(file);
    if (failed)
        error = "cannot read";
    else if (bytes.size() > size_t(LONG_MAX))
        error = "too large";
    else
        return true;
    return false;
}

int ToolTakeValue(const char* command, const ToolValueOption* options, size_t count, int argc,
                  char** argv, int* i, bool* matched)
{
    const char* arg = argv[*i];
    *matched = false;
    for (size_t k = 0; k < count; ++k)
    {
        if (strcmp(arg, options[k].flag) != 0)
            continue;
        *matched = true;
        // For "--out" "x.bin" with *i at "--out", the slot gets "x.bin" and *i ends on it, so the
        // caller's own ++ steps past. A slot already set counts as given twice, so slots must
        // start null.
        if (*i + 1 >= argc)
            return ToolUsageError(command, std::string(arg) + " needs a value");
        if (*options[k].value)
            return ToolUsageError(command, std::string(arg) + " given twice");
        *options[k].value = argv[++*i];
        return kToolSuccess;
    }
    return kToolSuccess;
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
        // A lone "-" is taken as the path, not as an option; --json may come before or after the
        // path.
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

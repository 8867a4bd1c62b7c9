#pragma once
#include "OnsetDetector.h"

#include <cstddef>
#include <string>
#include <vector>

// The commands of quenzar-tool, one function per command, each in the file of its name. A command
// gets its own arguments (argv[0] is the command's name) and returns the exit status.
enum ToolStatus
{
    kToolSuccess = 0,
    kToolBadInput = 1,
    kToolBadUsage = 2
};

struct ToolCommand
{
    const char* name;
    const char* summary;
    int (*run)(int argc, char** argv);
};

int PackCommand(int argc, char** argv);

// What pack heard, for make-product's contact sheet.
struct PackReport
{
    TempoReading tempo; // beats 0 when the tempo was given, not heard
};
// pack, also filling the report when one is given.
int PackLoop(int argc, char** argv, PackReport* report);
int InfoCommand(int argc, char** argv);
int CheckCommand(int argc, char** argv);
int MakeProductCommand(int argc, char** argv);

// Every command, in the order the help lists them; ends with an entry whose name is null.
extern const ToolCommand kToolCommands[];

// One line on standard error, "quenzar-tool COMMAND: message", plus where to find the usage.
int ToolUsageError(const char* command, const std::string& message);
// One line on standard error, "quenzar-tool COMMAND: FILE: message".
int ToolInputError(const char* command, const std::string& file, const std::string& message);
// Whether the arguments ask for the command's help.
bool ToolWantsHelp(int argc, char** argv);
// Reads the whole file at path into bytes; false with a reason ("cannot open: ...").
bool ToolReadFile(const char* path, std::vector<char>& bytes, std::string& error);

// An option that takes a value, and where its value goes.
struct ToolValueOption
{
    const char* flag;
    const char** value;
};
// When argv[*i] is one of the options: takes the value after it into its slot and moves *i past
// it. kToolSuccess, with *matched telling whether it was one; kToolBadUsage, after its line, for
// a value missing or an option given twice.
int ToolTakeValue(const char* command, const ToolValueOption* options, size_t count, int argc,
                  char** argv, int* i, bool* matched);

// Reads the arguments "PATH [--json]" of a command; what names the path in the usage line
// ("file", "path"). Returns kToolSuccess, or kToolBadUsage after that line.
int ToolPathAndJson(const char* command, const char* what, int argc, char** argv, const char** path,
                    bool* json);

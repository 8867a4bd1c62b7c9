#pragma once
// Code and programs run in a child process: to kill them half-way, to put them under a limit,
// to take rights away from them, to collect what they print.
#include <functional>
#include <string>
#include <sys/resource.h>
#include <vector>

// Runs body in a child process and returns its verdict: 1 when body returned true, 0 when it
// returned false, -1 when the child died. With a limit, every write past that file size fails
// (EFBIG; the signal it would raise is ignored), as on a full disk.
int InChild(const std::function<bool()>& body, rlim_t fileSizeLimit = RLIM_INFINITY);

// Takes from this process the right to pass over file permissions (which root has), so that a
// folder without write permission refuses writes as it does for any user. For child processes.
void DropFileOverride();

struct ProgramResult
{
    int status = -1; // the exit status; -1 when the program did not end by itself
    std::string out;
    std::string err;
};

// Runs program (looked up in PATH when it names no folder) with args and the environment of this
// process, and waits for it.
ProgramResult RunProgram(const std::string& program, const std::vector<std::string>& args);

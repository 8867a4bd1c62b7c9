/*
 * Runs test code in a forked child and programs through posix_spawnp, each waited for here. The
 * child's exit code carries body's verdict, and a program's output goes to files in a TempFolder
 * that are read back once it ends. DropFileOverride clears capability bits in the calling process,
 * so it is meant to be called inside a child made by InChild.
 */
#include "ChildProcess.h"

#include "TempFolder.h"
#include "TestFiles.h"

#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <linux/capability.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

int InChild(const std::function<bool()>& body, rlim_t fileSizeLimit)
{
    // Flushes stdio first, so text still buffered in the parent is not written a second time by
    // the child.
    fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0)
    {
        // With SIGXFSZ ignored, a write past the limit fails with EFBIG instead of killing the
        // child.
        signal(SIGXFSZ, SIG_IGN);
        struct rlimit limit = {fileSizeLimit, fileSizeLimit};
        // Exit code 3 lies outside 0 and 1, so a limit that cannot be set reaches the parent as
        // -1.
        if (fileSizeLimit != RLIM_INFINITY && setrlimit(RLIMIT_FSIZE, &limit) != 0)
            _exit(3);
        // _exit skips the atexit handlers and stdio buffers inherited from the parent.
        _exit(body() ? 1 : 0);
    }
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
        return -1;
    const int code = WEXITSTATUS(status);
    // Any other exit code, such as 3 above or one from code that called exit itself, also comes
    // back as -1.
    return code <= 1 ? code : -1;
}

void DropFileOverride()
{
    // Version 3 uses two data words for 64 capability bits; the three bits cleared here are below
    // 32, so only data[0] changes.
    __user_cap_header_struct header = {_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[2] = {};
    if (syscall(SYS_capget, &header, data) != 0)
        return;
    const uint32_t overrides =
        1u << CAP_DAC_OVERRIDE | 1u << CAP_DAC_READ_SEARCH | 1u << CAP_FOWNER;
    data[0].effective &= ~overrides;
    syscall(SYS_capset, &header, data);
}

ProgramResult RunProgram(const std::string& program, const std::vector<std::string>& args)
{
    // The output goes to files rather than pipes: a program that prints much cannot block.
    TempFolder capture;
    const std::string outPath = capture / "stdout";
    const std::string errPath = capture / "stderr";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    std::vector<char*> argv;
    // argv[0] is the program string exactly as given.
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ProgramResult result;
    pid_t pid;
    if (posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv.data(), environ) == 0)
    {
        int status = 0;
        // A program killed by a signal fails WIFEXITED and keeps status -1, as does one that could
        // not be spawned.
        if (waitpid(pid, &status, 0) == pid && WIFEXITED(status))
            result.status = WEXITSTATUS(status);
    }
    posix_spawn_file_actions_destroy(&actions);
    result.out = ReadFile(outPath);
    result.err = ReadFile(errPath);
    return result;
}

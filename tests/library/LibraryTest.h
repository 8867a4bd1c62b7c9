#pragma once
// Helpers of the library writer's tests: a fresh folder per test, file contents, and running a
// piece of code in a child process (to kill it half-way, or under a file size limit).
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <linux/capability.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

// A fresh folder in the test's own home, removed afterwards.
class TempFolder
{
  public:
    TempFolder()
    {
        const char* home = getenv("HOME");
        std::string pattern = std::string(home && home[0] ? home : "/tmp") + "/libtest-XXXXXX";
        std::vector<char> buf(pattern.begin(), pattern.end());
        buf.push_back(0);
        if (mkdtemp(buf.data()))
            m_path = buf.data();
    }
    ~TempFolder()
    {
        std::error_code ec;
        fs::remove_all(m_path, ec);
    }
    const std::string& path() const { return m_path; }
    // path with a final slash, as a cursor holds it.
    std::string dir() const { return m_path + "/"; }

  private:
    std::string m_path;
};

inline std::string ReadBytes(const std::string& path)
{
    std::string text;
    FILE* file = fopen(path.c_str(), "rb");
    if (!file)
        return text;
    char block[4096];
    size_t n;
    while ((n = fread(block, 1, sizeof block, file)) > 0)
        text.append(block, n);
    fclose(file);
    return text;
}

inline void WriteBytes(const std::string& path, const std::string& bytes)
{
    FILE* file = fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr) << path;
    fwrite(bytes.data(), 1, bytes.size(), file);
    fclose(file);
}

inline bool Exists(const std::string& path)
{
    std::error_code ec;
    return fs::symlink_status(path, ec).type() != fs::file_type::not_found;
}

// The names in a folder, sorted.
inline std::vector<std::string> Listing(const std::string& folder)
{
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

inline std::string Bytes(std::initializer_list<int> bytes)
{
    std::string s;
    for (int b : bytes)
        s.push_back(static_cast<char>(b));
    return s;
}

// Takes from this process the right to pass over file permissions (which root has), so that a
// folder without write permission refuses writes as it does for any user. For child processes.
inline void DropFileOverride()
{
    __user_cap_header_struct header = {_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[2] = {};
    if (syscall(SYS_capget, &header, data) != 0)
        return;
    const uint32_t overrides =
        1u << CAP_DAC_OVERRIDE | 1u << CAP_DAC_READ_SEARCH | 1u << CAP_FOWNER;
    data[0].effective &= ~overrides;
    syscall(SYS_capset, &header, data);
}

// Runs body in a child process and returns its verdict: 1 when body returned true, 0 when it
// returned false, -1 when the child died. With a limit, every write past that file size fails
// (EFBIG; the signal it would raise is ignored), as on a full disk.
inline int InChild(const std::function<bool()>& body, rlim_t fileSizeLimit = RLIM_INFINITY)
{
    fflush(nullptr);
    pid_t pid = fork();
    if (pid == 0)
    {
        signal(SIGXFSZ, SIG_IGN);
        struct rlimit limit = {fileSizeLimit, fileSizeLimit};
        if (fileSizeLimit != RLIM_INFINITY && setrlimit(RLIMIT_FSIZE, &limit) != 0)
            _exit(3);
        _exit(body() ? 1 : 0);
    }
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
        return -1;
    int code = WEXITSTATUS(status);
    return code <= 1 ? code : -1;
}

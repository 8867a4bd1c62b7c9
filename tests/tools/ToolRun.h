#pragma once
// Runs quenzar-tool as a subprocess and collects what it prints, and makes audio files and
// scratch folders for it.
#include <sndfile.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <fcntl.h>
#include <type_traits>
#include <cstdlib>
#include <fstream>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace toolrun
{
struct Result
{
    int status = -1;
    std::string out;
    std::string err;
};

inline std::string ReadText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

inline std::vector<uint8_t> ReadBytes(const std::string& path)
{
    const std::string text = ReadText(path);
    return std::vector<uint8_t>(text.begin(), text.end());
}

// A scratch folder, removed with everything in it at the end.
class ScratchDir
{
  public:
    ScratchDir()
    {
        char pattern[] = "/tmp/quenzar-tool-test-XXXXXX";
        if (mkdtemp(pattern))
            m_path = pattern;
    }
    ~ScratchDir()
    {
        if (!m_path.empty())
            std::system(("rm -rf '" + m_path + "'").c_str());
    }
    std::string operator/(const std::string& name) const { return m_path + "/" + name; }
    const std::string& Path() const { return m_path; }

  private:
    std::string m_path;
};

// Runs program with args; stdout and stderr land in files of dir.
inline Result RunProgram(const std::string& program, const std::vector<std::string>& args,
                         const ScratchDir& dir)
{
    const std::string outPath = dir / "stdout.txt";
    const std::string errPath = dir / "stderr.txt";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    Result result;
    pid_t pid;
    if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ) == 0)
    {
        int wstatus = 0;
        waitpid(pid, &wstatus, 0);
        result.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    result.out = ReadText(outPath);
    result.err = ReadText(errPath);
    return result;
}

inline Result RunTool(const std::vector<std::string>& args, const ScratchDir& dir)
{
    return RunProgram(QZ_TOOL_PATH, args, dir);
}

// Writes an audio file with libsndfile; samples are interleaved, in the type given, at
// libsndfile's full scale of that type (short: 16 bits, int: 32 bits, double: 1.0).
template <class T>
void WriteAudio(const std::string& path, int format, int channels, int rate,
                const std::vector<T>& samples)
{
    SF_INFO info = {};
    info.channels = channels;
    info.samplerate = rate;
    info.format = format;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    ASSERT_NE(nullptr, file) << sf_strerror(nullptr);
    const sf_count_t frames = sf_count_t(samples.size() / size_t(channels));
    sf_count_t written;
    if constexpr (std::is_same<T, short>::value)
        written = sf_writef_short(file, samples.data(), frames);
    else if constexpr (std::is_same<T, int>::value)
        written = sf_writef_int(file, samples.data(), frames);
    else
        written = sf_writef_double(file, samples.data(), frames);
    EXPECT_EQ(frames, written);
    sf_close(file);
}
} // namespace toolrun

// A file swapped for a pipe while it is opened: POSIX links and FIFOs.
#include "CRawFile.h"

#include "import/ImportTestFiles.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace
{
// Points the link at target by an atomic rename, as a publisher's tool or an attacker could.
void Relink(const std::string& link, const char* target)
{
    const std::string temp = link + ".new";
    unlink(temp.c_str());
    if (symlink(target, temp.c_str()) == 0)
        (void)rename(temp.c_str(), link.c_str());
}
} // namespace

TEST(CRawFile, APipeSwappedInNeverBlocksTheOpen)
{
    ImportTestFolder folder;
    folder.Write("loop.bin", PatternBytes(10));
    const std::string pipe = folder / "pipe";
    ASSERT_EQ(0, mkfifo(pipe.c_str(), 0600));
    const std::string link = folder / "loop.rx2";
    Relink(link, "loop.bin");

    // Flips the link between the file and the pipe; a reader caught waiting on the pipe is let
    // go by a writer that comes and leaves, so that a failing open ends instead of hanging.
    std::atomic<bool> done{false};
    std::thread flipper(
        [&]
        {
            while (!done.load())
            {
                Relink(link, "pipe");
                const int writer = open(pipe.c_str(), O_WRONLY | O_NONBLOCK);
                if (writer >= 0)
                    close(writer);
                Relink(link, "loop.bin");
            }
        });
    int opened = 0;
    for (int i = 0; i < 30000; i++)
    {
        CRawFile file;
        if (file.OpenFile(link.c_str()))
        {
            opened++;
            EXPECT_EQ(10u, file.GetSize());
        }
        else
        {
            EXPECT_EQ(QorErr::kNotAFile, file.OpenError()) << "attempt " << i;
        }
        if (HasFailure())
            break;
    }
    done.store(true);
    flipper.join();
    EXPECT_GT(opened, 0);
}

// The installation against power cuts, on a real kernel's file systems: an ext4 image (and an XFS
// one when xfsprogs is there) on a loop device holds the support folder, so the library and the
// log; the installer writes into it, unattended or through its window, and the file system is
// shut down at a moment of the run without writing its journal (what a power cut leaves, the
// method of the kernel's own crash tests), then mounted again. Whatever is left must be whole:
// every data.xml there equals a clean run's, and every loop it lists has its complete audio.
// gtest before Xlib, whose None would take gtest's name.
#include <gtest/gtest.h>

#include "ChildProcess.h"
#include "TempFolder.h"
#include "TestFiles.h"
#include "e2e/InstallerRun.h"
#include "library/ConvertTest.h"
#include "tools/ToolLoop.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace
{
namespace fs = std::filesystem;
using convert::TestLoop;
using e2e::Image;
using e2e::InstallerRun;

// EXT4_IOC_SHUTDOWN and XFS_IOC_GOINGDOWN, one request for both, and their flag that drops what
// the journal has not written yet.
const unsigned long kGoingDown = _IOR('X', 125, uint32_t);
const uint32_t kNoLogFlush = 2;

struct FileSystem
{
    const char* type;
    const char* mkfs;
    std::vector<std::string> options;
    long megabytes; // XFS wants 300 MB at least
};

const FileSystem kExt4 = {"ext4", "mkfs.ext4", {"-q", "-F"}, 64};
const FileSystem kXfs = {"xfs", "mkfs.xfs", {"-q", "-f"}, 320};

bool HasProgram(const char* name)
{
    for (const char* dir : {"/usr/sbin/", "/sbin/", "/usr/bin/", "/bin/"})
        if (access((std::string(dir) + name).c_str(), X_OK) == 0)
            return true;
    return false;
}

// A file system in an image file, on a loop device, mounted at a folder; all undone at the end.
class Disk
{
  public:
    Disk(const FileSystem& type, const std::string& image, const std::string& at)
        : m_type(type.type), m_at(at)
    {
        const int fd = open(image.c_str(), O_CREAT | O_TRUNC | O_WRONLY | O_CLOEXEC, 0600);
        if (fd < 0 || ftruncate(fd, type.megabytes * 1048576) != 0)
        {
            m_error = "cannot make the image " + image;
            if (fd >= 0)
                close(fd);
            return;
        }
        close(fd);
        std::vector<std::string> args = type.options;
        args.push_back(image);
        const ProgramResult made = RunProgram(type.mkfs, args);
        if (made.status != 0)
        {
            m_error = std::string(type.mkfs) + " failed: " + made.err;
            return;
        }
        const ProgramResult loop = RunProgram("losetup", {"--find", "--show", image});
        if (loop.status != 0 || loop.out.empty())
        {
            m_error = "no loop device: " + loop.err;
            return;
        }
        m_device = loop.out.substr(0, loop.out.find('\n'));
        if (!Mount())
            m_error = "cannot mount " + m_device + ": " + strerror(errno);
    }

    ~Disk()
    {
        // Every mount at the folder goes, one left stacked by a failed step included; the
        // folder is no mount point any more when this fails.
        for (int i = 0; i < 4 && !m_device.empty(); i++)
            if (umount2(m_at.c_str(), MNT_DETACH) != 0)
                break;
        if (!m_device.empty())
            RunProgram("losetup", {"-d", m_device});
    }

    // Why the disk cannot be had; empty when it is mounted.
    const std::string& Error() const { return m_error; }

    // The power cut: nothing more reaches the disk, not even the journal's last transactions.
    bool ShutDown()
    {
        const int fd = open(m_at.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        uint32_t flags = kNoLogFlush;
        const bool ok = fd >= 0 && ioctl(fd, kGoingDown, &flags) == 0;
        if (fd >= 0)
            close(fd);
        return ok;
    }

    // Power back: the file system as the disk holds it, its journal replayed.
    bool Remount()
    {
        return umount(m_at.c_str()) == 0 && Mount();
    }

  private:
    bool Mount()
    {
        return mount(m_device.c_str(), m_at.c_str(), m_type.c_str(), 0, nullptr) == 0;
    }

    std::string m_type;
    std::string m_at;
    std::string m_device;
    std::string m_error;
};

TestLoop Loop(int channels, int depth, std::vector<uint32_t> frames, uint32_t seed)
{
    return convert::EvenLoop(channels, depth, 44100, std::move(frames), seed, 5);
}

// Where the run is when the power goes.
enum class Moment
{
    kHeld,    // inside the held loop: the loops before it are written
    kTheEnd   // right after the end label, or exit 0
};

struct Case
{
    const char* what;
    bool bWindow;
    bool bReinstall; // a whole installation is there, synced, before this one
    Moment moment;
    int holdSuite; // the held loop's suite, and its place among the suite's loops
    int holdAt;
};

// Two suites of three loops each, of about half a second of audio; with a hold, the file
// "Loops/hold.rx2", which holds the decoder until the test lets it go, at that place.
std::string Script(const Case& c)
{
    std::string xml = "<?xml version=\"1.0\"?>\n<product name='Kit'>\n";
    for (int s = 0; s < 2; s++)
    {
        xml += "<suite name='" + std::string(s ? "B" : "A") + "'>\n";
        for (int j = 0; j <= 3; j++)
        {
            if (c.moment == Moment::kHeld && s == c.holdSuite && j == c.holdAt)
                xml += "<item>Loops/hold.rx2</item>\n";
            if (j < 3)
                xml += "<item>Loops/" + std::string(s ? "B" : "A") + std::to_string(j) +
                       ".rx2</item>\n";
        }
        xml += "</suite>\n";
    }
    return xml + "</product>\n<License>Terms.</License>\n";
}

void WriteProduct(const InstallerRun& run, const std::string& script)
{
    for (int s = 0; s < 2; s++)
        for (int j = 0; j < 3; j++)
        {
            const uint32_t seed = uint32_t(10 * s + j + 1);
            const TestLoop loop = j == 1 ? Loop(1, 24, {7000, 6000, 9050}, seed)
                                         : Loop(2, 16, {11025, 11025}, seed);
            run.WriteFile("Loops/" + std::string(s ? "B" : "A") + std::to_string(j) + ".rx2",
                          ToolLoopBytes(loop));
        }
    run.WriteFile("Loops/hold.rx2", "HOLD");
    run.WriteScript(script);
}

// The files below folder, path to bytes; temporary files left by the cut are not part of it.
std::map<std::string, std::string> Files(const std::string& folder)
{
    std::map<std::string, std::string> files;
    for (const std::string& path : Tree(folder))
        if (path.back() != '/' && path.find(".quenzar-tmp") == std::string::npos)
            files[path] = ReadFile(folder + path);
    return files;
}

// The files' names and sizes, for a failure's message.
std::string Describe(const std::map<std::string, std::string>& files)
{
    std::string text;
    for (const auto& file : files)
        text += "  " + file.first + " (" + std::to_string(file.second.size()) + " bytes)\n";
    return text.empty() ? "  nothing\n" : text;
}

bool LogOpen(pid_t pid, const std::string& log)
{
    std::error_code ec;
    for (const auto& fd : fs::directory_iterator("/proc/" + std::to_string(pid) + "/fd", ec))
    {
        std::error_code readError;
        if (fs::read_symlink(fd.path(), readError).string() == log)
            return true;
    }
    return false;
}

// The stripe of the right button's face: the button is shown when the stripe is as it was on
// the licence page.
std::vector<uint32_t> ButtonStripe(const Image& image)
{
    // Inside the focus ring that the last page draws around "Done".
    return image.Region(kRightButton.left + 5, kButtonFaceY, kRightButton.left + 9, kButtonFaceY);
}

class CrashTest : public testing::Test
{
  protected:
    void SetUp() override
    {
        if (geteuid() != 0)
            GTEST_SKIP() << "the crash test mounts file systems: run it as root";
        if (access("/dev/loop-control", R_OK | W_OK) != 0)
            GTEST_SKIP() << "the crash test needs loop devices, and /dev/loop-control is missing";
    }

    // The library of a clean run of the product without the hold, all of it; made once.
    const std::map<std::string, std::string>& Reference()
    {
        if (!m_reference.empty())
            return m_reference;
        InstallerRun run;
        Case clean = {"clean", false, false, Moment::kTheEnd, 0, 0};
        WriteProduct(run, Script(clean));
        EXPECT_TRUE(run.StartWindowless({"--unattended", "--accept-license"}));
        EXPECT_EQ(0, run.WaitExit()) << run.Stderr();
        m_reference = Files(run.Library());
        return m_reference;
    }

    // One installation into the disk's library, until the moment of the cut; false when it did
    // not get there.
    bool RunUntil(InstallerRun& run, const Case& c)
    {
        const std::string held = run.Product() + "Installer/held";
        if (c.moment == Moment::kHeld)
            fs::copy_file(QZ_HOLDING_DECODER, run.Product() + "Installer/librexshared.so",
                          fs::copy_options::overwrite_existing);
        if (!c.bWindow)
        {
            if (!run.StartWindowless({"--unattended", "--accept-license"}))
                return false;
            if (c.moment == Moment::kTheEnd)
                return run.WaitExit() == 0;
        }
        else
        {
            if (!run.Start())
                return false;
            Image licence;
            if (!run.WaitForScreen(
                    run.MainWindow(),
                    [](const Image& image)
                    { return image.Holds(kLicenceFirstLine, e2e::Rgb(255, 255, 200)); },
                    &licence))
                return false;
            run.Click(run.MainWindow(), kRightButton);
            if (c.moment == Moment::kTheEnd)
            {
                // The log closes at the run's end, after the disk holds it all; "Done" follows.
                return run.WaitUntil([&] { return !LogOpen(run.Pid(), run.LogPath()); }) &&
                       run.WaitForScreen(run.MainWindow(), [&](const Image& image)
                                         { return ButtonStripe(image) == ButtonStripe(licence); });
            }
        }
        // Inside the held loop: the run has begun it (the loops before it are written).
        const std::string line = "AddRexFile: " + run.Product() + "Loops/hold.rx2";
        return run.WaitUntil(
            [&] { return fs::exists(held) && run.LogText().find(line) != std::string::npos; });
    }

    void Crash(const FileSystem& type, const Case& c)
    {
        SCOPED_TRACE(std::string(type.type) + ": " + c.what);
        const std::map<std::string, std::string>& reference = Reference();
        ASSERT_EQ(8u, reference.size()); // six loops' audio, two data.xml

        InstallerRun run(false);
        TempFolder images;
        const std::string support = run.Support().substr(0, run.Support().size() - 1);
        Disk disk(type, images / "disk.img", support);
        if (!disk.Error().empty())
            GTEST_SKIP() << "no " << type.type << " disk for the crash test: " << disk.Error();
        ASSERT_TRUE(MakeFolders(run.Support() + "Spectrasonics/SAGE"));
        if (c.bReinstall)
        {
            Case whole = c;
            whole.moment = Moment::kTheEnd;
            whole.bWindow = false;
            WriteProduct(run, Script(whole));
            ASSERT_TRUE(RunUntil(run, whole)) << run.Stderr();
            ASSERT_TRUE(reference == Files(run.Library()));
        }
        WriteProduct(run, Script(c));
        ASSERT_TRUE(RunUntil(run, c)) << run.Stderr();
        const std::string logBefore = run.LogText();

        ASSERT_TRUE(disk.ShutDown()) << strerror(errno);
        run.Signal(SIGKILL);
        run.WaitExit();
        fs::remove(run.Product() + "Installer/held");
        ASSERT_TRUE(disk.Remount()) << strerror(errno);

        const std::map<std::string, std::string> left = Files(run.Library());
        if (c.moment == Moment::kTheEnd)
        {
            EXPECT_TRUE(reference == left) << "left:\n" << Describe(left);
            EXPECT_TRUE(logBefore == run.LogText()) << "the log lost its end";
            return;
        }
        // Each suite is whole or not there: a data.xml is the clean run's, and so is every
        // audio file it lists.
        for (const char* suite : {"Kit/A/", "Kit/B/"})
        {
            SCOPED_TRACE(suite);
            const std::string data = std::string(suite) + "data.xml";
            const auto found = left.find(data);
            const bool closed = c.bReinstall || (suite[4] == 'A' && c.holdSuite == 1);
            EXPECT_EQ(closed, found != left.end()) << "left:\n" << Describe(left);
            if (found == left.end())
                continue;
            EXPECT_TRUE(reference.at(data) == found->second) << "data.xml differs";
            for (const auto& file : reference)
            {
                if (file.first.compare(0, 6, suite) != 0)
                    continue;
                const auto audio = left.find(file.first);
                ASSERT_NE(left.end(), audio) << file.first;
                EXPECT_TRUE(file.second == audio->second) << file.first << " differs";
            }
        }
    }

  private:
    std::map<std::string, std::string> m_reference;
};

const Case kCases[] = {
    {"unattended, first installation, after its first loop", false, false, Moment::kHeld, 0, 1},
    {"unattended, between the first suite's last audio and its data.xml", false, false,
     Moment::kHeld, 0, 3},
    {"unattended, inside the second suite", false, false, Moment::kHeld, 1, 1},
    {"unattended, re-installation inside its first suite", false, true, Moment::kHeld, 0, 2},
    {"unattended, re-installation inside its second suite", false, true, Moment::kHeld, 1, 0},
    {"unattended, right after exit 0", false, false, Moment::kTheEnd, 0, 0},
    {"window, first installation, after its second loop", true, false, Moment::kHeld, 0, 2},
    {"window, right after the end label", true, false, Moment::kTheEnd, 0, 0},
};

TEST_F(CrashTest, APowerCutOnExt4LeavesEachSuiteWholeOrAbsent)
{
    for (const Case& c : kCases)
        Crash(kExt4, c);
}

TEST_F(CrashTest, APowerCutRightAfterAnUninstallBringsNothingOfTheProductBack)
{
    for (const FileSystem* type : {&kExt4, &kXfs})
    {
        if (!HasProgram(type->mkfs))
            continue;
        SCOPED_TRACE(type->type);
        InstallerRun run(false);
        TempFolder images;
        Disk disk(*type, images / "disk.img", run.Support().substr(0, run.Support().size() - 1));
        if (!disk.Error().empty())
            GTEST_SKIP() << "no " << type->type << " disk for the crash test: " << disk.Error();
        ASSERT_TRUE(MakeFolders(run.Support() + "Spectrasonics/SAGE"));
        const Case whole = {"whole", false, false, Moment::kTheEnd, 0, 0};
        WriteProduct(run, Script(whole));
        ASSERT_TRUE(RunUntil(run, whole)) << run.Stderr();
        ASSERT_TRUE(run.StartWindowless({"--uninstall", "--yes"}));
        ASSERT_EQ(0, run.WaitExit()) << run.Stderr();
        const std::string log = run.LogText();
        ASSERT_NE(std::string::npos, log.find("*** Uninstall complete ***"));

        ASSERT_TRUE(disk.ShutDown()) << strerror(errno);
        ASSERT_TRUE(disk.Remount()) << strerror(errno);
        EXPECT_FALSE(Exists(run.Library() + "Kit")) << "left:\n" << Describe(Files(run.Library()));
        EXPECT_TRUE(log == run.LogText()) << "the log lost its end";
    }
}

TEST_F(CrashTest, APowerCutOnXfsLeavesEachSuiteWholeOrAbsent)
{
    if (!HasProgram(kXfs.mkfs))
        GTEST_SKIP() << "mkfs.xfs is missing: xfsprogs is not installed";
    for (const Case& c : kCases)
        if (!c.bWindow)
            Crash(kXfs, c);
}
} // namespace

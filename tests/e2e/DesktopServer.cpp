#include "DesktopServer.h"

#include "XlibColorSafe.h"
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

extern char** environ;

namespace fs = std::filesystem;

namespace e2e
{
namespace
{
// Only a guard against a server or a window manager that never comes up.
const auto kPatience = std::chrono::seconds(60);

// A screen as large as the layouts need, with the dummy driver's output turned off later so
// that only the monitors the test sets exist.
std::string XorgConf(int cx, int cy)
{
    return "Section \"ServerFlags\"\n"
           "  Option \"AutoAddDevices\" \"false\"\n"
           "EndSection\n"
           "Section \"Device\"\n"
           "  Identifier \"dummy\"\n"
           "  Driver \"dummy\"\n"
           "  VideoRam 65536\n"
           "EndSection\n"
           "Section \"Screen\"\n"
           "  Identifier \"screen\"\n"
           "  Device \"dummy\"\n"
           "  DefaultDepth 24\n"
           "  SubSection \"Display\"\n"
           "    Depth 24\n"
           "    Virtual " +
           std::to_string(cx) + " " + std::to_string(cy) +
           "\n"
           "  EndSubSection\n"
           "EndSection\n";
}

bool ManagerRunning()
{
    Display* dpy = XOpenDisplay(nullptr);
    if (!dpy)
        return false;
    Atom type = None;
    int format;
    unsigned long count, after;
    unsigned char* data = nullptr;
    XGetWindowProperty(dpy, DefaultRootWindow(dpy),
                       XInternAtom(dpy, "_NET_SUPPORTING_WM_CHECK", False), 0, 1, False,
                       AnyPropertyType, &type, &format, &count, &after, &data);
    const bool bRunning = data && count == 1;
    if (data)
        XFree(data);
    XCloseDisplay(dpy);
    return bRunning;
}
} // namespace

DesktopServer::DesktopServer(Kind kind, int cx, int cy) : m_kind(kind), m_cx(cx), m_cy(cy)
{
    char pattern[] = "/tmp/qz-desktop-XXXXXX";
    if (mkdtemp(pattern))
        m_folder = std::string(pattern) + "/";
}

DesktopServer::~DesktopServer()
{
    StopWindowManager();
    Stop(m_server);
    if (!m_folder.empty())
    {
        std::error_code ec;
        fs::remove_all(m_folder, ec);
    }
}

bool DesktopServer::Start(std::string* pError)
{
    int fds[2];
    if (m_folder.empty() || pipe(fds) != 0)
    {
        *pError = "no temporary folder or pipe";
        return false;
    }
    // The server writes the number it chose to this descriptor.
    const std::string fd = std::to_string(fds[1]);
    std::vector<std::string> argv;
    if (m_kind == kXvfb)
        argv = {"Xvfb",      "-displayfd",
                fd,          "-screen",
                "0",         std::to_string(m_cx) + "x" + std::to_string(m_cy) + "x24",
                "-nolisten", "tcp"};
    else
    {
        std::ofstream(m_folder + "xorg.conf") << XorgConf(m_cx, m_cy);
        fs::create_directories(m_folder + "xorg.conf.d");
        argv = {"Xorg",
                "-displayfd",
                fd,
                "-config",
                m_folder + "xorg.conf",
                "-configdir",
                m_folder + "xorg.conf.d",
                "-logfile",
                m_folder + "Xorg.log",
                "-noreset",
                "-nolisten",
                "tcp",
                "-novtswitch",
                "-sharevts"};
    }
    m_server = Spawn(argv, m_folder + "server.txt");
    close(fds[1]);
    std::string number;
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    char c = 0;
    while (c != '\n' && std::chrono::steady_clock::now() < deadline)
    {
        struct pollfd pfd = {fds[0], POLLIN, 0};
        if (poll(&pfd, 1, 100) > 0 && read(fds[0], &c, 1) == 1 && c != '\n')
            number += c;
        else if (pfd.revents & POLLHUP)
            break;
    }
    close(fds[0]);
    if (m_server < 0 || number.empty())
    {
        std::ifstream log(m_folder + (m_kind == kXvfb ? "server.txt" : "Xorg.log"));
        *pError = std::string(argv[0]) +
                  " did not start: " + std::string(std::istreambuf_iterator<char>(log), {});
        return false;
    }
    setenv("DISPLAY", (":" + number).c_str(), 1);
    if (m_kind == kXorgDummy)
    {
        // No monitor but those of the test: the output off, the whole virtual screen kept.
        const std::string size = std::to_string(m_cx) + "x" + std::to_string(m_cy);
        if (Run({"xrandr", "--output", "DUMMY0", "--off"}) != 0 ||
            Run({"xrandr", "--fb", size}) != 0)
        {
            *pError = "xrandr could not set the screen up";
            return false;
        }
    }
    return true;
}

bool DesktopServer::StartWindowManager()
{
    if (m_manager > 0)
        return true;
    m_manager = Spawn({"openbox", "--sm-disable"}, m_folder + "openbox.txt");
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    while (!ManagerRunning())
    {
        if (std::chrono::steady_clock::now() > deadline || m_manager < 0)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

void DesktopServer::StopWindowManager()
{
    Stop(m_manager);
}

int DesktopServer::Run(const std::vector<std::string>& argv)
{
    pid_t pid = Spawn(argv, "/dev/null");
    int status = -1;
    if (pid < 0 || waitpid(pid, &status, 0) != pid)
        return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

pid_t DesktopServer::Spawn(const std::vector<std::string>& argv, const std::string& output)
{
    std::vector<char*> args;
    for (const std::string& arg : argv)
        args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t pid;
    const int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return rc == 0 ? pid : -1;
}

void DesktopServer::Stop(pid_t& pid)
{
    if (pid <= 0)
        return;
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    pid = -1;
}
} // namespace e2e

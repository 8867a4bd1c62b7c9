#include "DesktopServer.h"

#include "ChildProcess.h"
#include "TestFiles.h"
#include "XlibColorSafe.h"
#include <cairo.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <thread>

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

} // namespace

DesktopServer::DesktopServer(Kind kind, int cx, int cy) : m_kind(kind), m_cx(cx), m_cy(cy) {}

DesktopServer::~DesktopServer()
{
    StopWindowManager();
    Stop(m_server);
}

bool DesktopServer::Start(std::string* pError)
{
    if (m_folder.Path().empty() ||
        (m_kind == kXorgDummy && (!WriteFile(m_folder / "xorg.conf", XorgConf(m_cx, m_cy)) ||
                                  !MakeFolders(m_folder / "xorg.conf.d"))))
    {
        *pError = "no temporary folder for the server's files";
        return false;
    }
    // The server must not reset when the last client leaves, which would drop connections made
    // meanwhile. A display number that no other server holds, well above the lowest free ones that
    // scripts/xvfb.sh's servers take; taken by another server meanwhile, the next one.
    for (int n = 140; n < 200 && m_server < 0; n++)
    {
        const std::string display = ":" + std::to_string(n);
        if (fs::exists("/tmp/.X11-unix/X" + std::to_string(n)) ||
            fs::exists("/tmp/.X" + std::to_string(n) + "-lock"))
            continue;
        std::vector<std::string> argv;
        if (m_kind == kXvfb)
            argv = {"Xvfb",
                    display,
                    "-screen",
                    "0",
                    std::to_string(m_cx) + "x" + std::to_string(m_cy) + "x24",
                    "-noreset",
                    "-nolisten",
                    "tcp"};
        else
            argv = {"Xorg",       display,
                    "-config",    m_folder / "xorg.conf",
                    "-configdir", m_folder / "xorg.conf.d",
                    "-logfile",   m_folder / "Xorg.log",
                    "-noreset",   "-nolisten",
                    "tcp",        "-novtswitch",
                    "-sharevts"};
        m_server = Spawn(argv, m_folder / "server.txt");
        setenv("DISPLAY", display.c_str(), 1);
        if (!WaitForServer(n))
            Stop(m_server);
    }
    if (m_server < 0)
    {
        *pError = std::string(m_kind == kXvfb ? "Xvfb" : "Xorg") + " did not start: " +
                  ReadFile(m_folder / (m_kind == kXvfb ? "server.txt" : "Xorg.log"));
        return false;
    }
    if (m_kind == kXorgDummy)
    {
        // No monitor but those of the test: the output off, the whole virtual screen kept.
        const std::string size = std::to_string(m_cx) + "x" + std::to_string(m_cy);
        if (RunProgram("xrandr", {"--output", "DUMMY0", "--off"}).status != 0 ||
            RunProgram("xrandr", {"--fb", size}).status != 0)
        {
            *pError = "xrandr could not set the screen up";
            return false;
        }
    }
    return true;
}

bool DesktopServer::WaitForServer(int number)
{
    const std::string lock = "/tmp/.X" + std::to_string(number) + "-lock";
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    while (std::chrono::steady_clock::now() < deadline)
    {
        // A server that could not take the number ends at once.
        if (waitpid(m_server, nullptr, WNOHANG) == m_server)
        {
            m_server = -1;
            return false;
        }
        // The lock file names the server that holds the number: another one that started at
        // the same moment may have it.
        pid_t owner = -1;
        std::ifstream(lock) >> owner;
        if (owner > 0 && owner != m_server)
            return false;
        Display* dpy = owner == m_server ? XOpenDisplay(nullptr) : nullptr;
        if (dpy)
        {
            XCloseDisplay(dpy);
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

bool DesktopServer::StartWindowManager()
{
    if (m_manager > 0)
        return true;
    // Openbox runs the startup command once it manages windows; a window mapped before that
    // may stay unmanaged.
    const std::string ready = m_folder / "openbox-ready";
    m_manager =
        Spawn({"openbox", "--sm-disable", "--startup", "touch " + ready}, m_folder / "openbox.txt");
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    while (!fs::exists(ready))
    {
        if (std::chrono::steady_clock::now() > deadline || m_manager < 0 ||
            waitpid(m_manager, nullptr, WNOHANG) == m_manager)
        {
            std::cerr << "openbox: " << ReadFile(m_folder / "openbox.txt") << "\n";
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

void DesktopServer::StopWindowManager()
{
    Stop(m_manager);
}

void DesktopServer::Screenshot(const std::string& name)
{
    const char* folder = getenv("QZ_SCREENSHOTS");
    Display* dpy = folder && *folder ? XOpenDisplay(nullptr) : nullptr;
    if (!dpy)
        return;
    const Window root = DefaultRootWindow(dpy);
    XWindowAttributes wa;
    XImage* pImage = XGetWindowAttributes(dpy, root, &wa)
                         ? XGetImage(dpy, root, 0, 0, unsigned(wa.width), unsigned(wa.height),
                                     AllPlanes, ZPixmap)
                         : nullptr;
    if (pImage)
    {
        cairo_surface_t* pPng = cairo_image_surface_create(CAIRO_FORMAT_RGB24, wa.width, wa.height);
        unsigned char* data = cairo_image_surface_get_data(pPng);
        const int stride = cairo_image_surface_get_stride(pPng);
        for (int y = 0; y < wa.height; y++)
            for (int x = 0; x < wa.width; x++)
                *(uint32_t*)(data + y * stride + x * 4) = uint32_t(XGetPixel(pImage, x, y));
        cairo_surface_mark_dirty(pPng);
        fs::create_directories(folder);
        cairo_surface_write_to_png(pPng, (std::string(folder) + "/" + name + ".png").c_str());
        cairo_surface_destroy(pPng);
        XDestroyImage(pImage);
    }
    XCloseDisplay(dpy);
}

pid_t DesktopServer::Spawn(const std::vector<std::string>& argv, const std::string& output)
{
    std::vector<char*> args;
    for (const std::string& arg : argv)
        args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    const pid_t pid = fork();
    if (pid != 0)
        return pid;
    // The servers end with the test, also when it is killed.
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    const int fd = open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd >= 0)
    {
        dup2(fd, 1);
        dup2(fd, 2);
    }
    execvp(args[0], args.data());
    _exit(127);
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

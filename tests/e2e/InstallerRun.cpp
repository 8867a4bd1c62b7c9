/*
 * Runs the installer program under X11 for end-to-end tests. Each InstallerRun builds a temporary
 * tree holding a copy of the installer folder under Product/Installer and a support folder, then
 * spawns the program there with its own environment and with its output sent to files. It finds
 * the program's windows among the X server's top-level windows. Tests poll predicates every 20 ms
 * until a 120-second deadline, take screenshots as 24-bit pixel arrays, and send clicks, keys and
 * close requests; RenderWindow and RenderAlert draw reference pictures in-process with the same
 * widgets. A run copied with a tag shares the first run's folder.
 */
#include "InstallerRun.h"

#include <cairo.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <thread>

#include "ChildProcess.h"
#include "ExpectedTexts.h"
#include "X11Display.h"
#include "XAlert.h"
#include "XPane.h"
#include "XPic.h"
#include "XWindow.h"

// The test process's own environment, which Spawn merges into the child's.
extern char** environ;

namespace fs = std::filesystem;

namespace e2e
{
namespace
{
// Only a guard against a program that hangs; sanitizer builds are slow.
const auto kPatience = std::chrono::seconds(120);

// Start treats a null connection as having no display to test on.
Display* Dpy()
{
    return X11Display::Get().GetDisplay();
}

// Reads each pixel as a 32-bit word and keeps only its low 24 bits, so the alpha byte never
// affects comparisons; a null surface gives an empty Image.
Image FromSurface(cairo_surface_t* pImage)
{
    Image image;
    if (!pImage)
        return image;
    // Pending drawing must reach the surface's memory before its data is read.
    cairo_surface_flush(pImage);
    image.cx = cairo_image_surface_get_width(pImage);
    image.cy = cairo_image_surface_get_height(pImage);
    const unsigned char* data = cairo_image_surface_get_data(pImage);
    const int stride = cairo_image_surface_get_stride(pImage);
    for (int y = 0; y < image.cy; y++)
        for (int x = 0; x < image.cx; x++)
            image.px.push_back(*(const uint32_t*)(data + y * stride + x * 4) & 0xFFFFFF);
    return image;
}

// Empty on failure; the list XQueryTree allocates is freed here, so callers keep only the copy.
std::vector<Window> Children(Window w)
{
    Window root, parent;
    Window* children = nullptr;
    unsigned int n = 0;
    std::vector<Window> windows;
    if (XQueryTree(Dpy(), w, &root, &parent, &children, &n))
        windows.assign(children, children + n);
    if (children)
        XFree(children);
    return windows;
}

// The program's window in a window manager's frame: the one the manager gave a WM_STATE; 0
// when there is none.
Window ManagedWindow(Window w)
{
    Atom type = None;
    int format;
    unsigned long count, after;
    unsigned char* data = nullptr;
    // Asks for zero bytes: only the returned type matters, and it is None when the property is
    // absent.
    XGetWindowProperty(Dpy(), w, XInternAtom(Dpy(), "WM_STATE", False), 0, 0, False,
                       AnyPropertyType, &type, &format, &count, &after, &data);
    if (data)
        XFree(data);
    if (type != None)
        return w;
    // Depth-first, so the first managed descendant in stacking order wins.
    for (Window child : Children(w))
        if (Window managed = ManagedWindow(child))
            return managed;
    return 0;
}

// The programs' top-level windows, also when a window manager has put them in frames.
std::vector<Window> TopWindows()
{
    std::vector<Window> windows = Children(DefaultRootWindow(Dpy()));
    // A frame is replaced by the window it manages; windows with no managed descendant are kept as
    // they are.
    for (Window& w : windows)
        if (Window managed = ManagedWindow(w))
            w = managed;
    return windows;
}

std::string WindowName(Window w)
{
    char* name = nullptr;
    std::string text;
    // Empty text when the window has no name.
    if (XFetchName(Dpy(), w, &name) && name)
        text = name;
    if (name)
        XFree(name);
    return text;
}

void Pause()
{
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
}
} // namespace

// Both bounds are inclusive: Region(0, 0, 1, 1) gives 4 pixels, row by row.
std::vector<uint32_t> Image::Region(int left, int top, int right, int bottom) const
{
    std::vector<uint32_t> out;
    for (int y = top; y <= bottom; y++)
        for (int x = left; x <= right; x++)
            out.push_back(At(x, y));
    return out;
}

// True when at least one pixel in the inclusive rectangle equals rgb exactly.
bool Image::Holds(int left, int top, int right, int bottom, uint32_t rgb) const
{
    const std::vector<uint32_t> region = Region(left, top, right, bottom);
    return std::find(region.begin(), region.end(), rgb) != region.end();
}

bool Image::SavePng(const std::string& path) const
{
    // Writes pixels in the same word layout FromSurface reads; mark_dirty is needed because the
    // data was changed directly.
    cairo_surface_t* pImage = cairo_image_surface_create(CAIRO_FORMAT_RGB24, cx, cy);
    unsigned char* data = cairo_image_surface_get_data(pImage);
    const int stride = cairo_image_surface_get_stride(pImage);
    for (int y = 0; y < cy; y++)
        for (int x = 0; x < cx; x++)
            *(uint32_t*)(data + y * stride + x * 4) = At(x, y);
    cairo_surface_mark_dirty(pImage);
    const bool ok = cairo_surface_write_to_png(pImage, path.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(pImage);
    return ok;
}

std::string Hex(uint32_t rgb)
{
    char text[16];
    // For example 0xFF8000 gives "#ff8000".
    snprintf(text, sizeof text, "#%06x", rgb);
    return text;
}

Image LoadPng(const std::string& path)
{
    // On failure cairo returns an error surface rather than null, so it is destroyed in both cases
    // and the Image stays empty.
    cairo_surface_t* pPng = cairo_image_surface_create_from_png(path.c_str());
    Image image;
    if (cairo_surface_status(pPng) == CAIRO_STATUS_SUCCESS)
    {
        // Premultiplied colours composed on black are the colours themselves.
        image = FromSurface(pPng);
    }
    cairo_surface_destroy(pPng);
    return image;
}

Image RenderWindow(const std::function<void(XWindow* pWindow, XNode* pPane)>& build)
{
    // Pictures are looked up in the installer folder, as the program itself does.
    XPic::SetFolder(QZ_INSTALLER_DIR);
    Image image;
    {
        XWindow window(-2000, -2000, 0);
        window.SetSize(kWindowCx, kWindowCy);
        XPane* pPane = new XPane(&window, XRect(0, 0, 0, 0));
        pPane->SetBackPic("tessary_back.png");
        build(&window, pPane);
        window.Show();
        // The picture is taken inside the block, before the window is destroyed at its end.
        image = FromSurface(X11Display::Get().GetImage(window.GetHandle()));
    }
    // Makes sure the server has handled the window's destruction before the next render or test
    // step.
    XSync(Dpy(), False);
    return image;
}

Image RenderAlert(const std::string& title, const std::string& msg, const std::string& button)
{
    XPic::SetFolder(QZ_INSTALLER_DIR);
    Image image;
    {
        XAlert alert(kAlertCx, kAlertCy);
        alert.SetBackground("warning.png");
        alert.AddTitle(title.c_str());
        alert.AddLabel(msg.c_str());
        alert.AddButton(button.c_str(), -100, -10, 1);
        alert.Show();
        image = FromSurface(X11Display::Get().GetImage(alert.GetHandle()));
    }
    XSync(Dpy(), False);
    return image;
}

// ---- InstallerRun

InstallerRun::InstallerRun(bool bRmx)
{
    // Shared so that tagged copies keep the folder alive.
    m_folder = std::make_shared<TempFolder>();
    // The program sees its folder through /proc/self/exe, without symbolic links.
    std::error_code ec;
    const fs::path root = fs::canonical(m_folder->Path(), ec);
    // On failure m_root stays empty, and Start and StartWindowless then return false.
    if (m_folder->Path().empty() || ec)
        return;
    m_root = root.string() + "/";
    m_product = m_root + "Product/";
    m_support = m_root + "support/";
    MakeFolders(m_product + "Installer");
    MakeFolders(m_support);
    if (bRmx)
        MakeFolders(m_support + "Spectrasonics/SAGE");
    // Only regular files are copied; subfolders of the installer folder are not.
    for (const auto& entry : fs::directory_iterator(QZ_INSTALLER_DIR))
        if (entry.is_regular_file())
            fs::copy_file(entry.path(), m_product + "Installer/" + entry.path().filename().string(),
                          fs::copy_options::copy_symlinks);
}

// Shares the folder and paths but neither the process nor the environment; the tag keeps output
// files apart, e.g. tag "2" writes stdout2.txt.
InstallerRun::InstallerRun(const InstallerRun& first, const std::string& tag)
    : m_folder(first.m_folder), m_root(first.m_root), m_product(first.m_product),
      m_support(first.m_support), m_tag(tag)
{
}

// Kills and reaps a child that is still running, so none outlives the test.
InstallerRun::~InstallerRun()
{
    if (IsRunning())
    {
        kill(m_pid, SIGKILL);
        waitpid(m_pid, nullptr, 0);
    }
}

std::string InstallerRun::Library() const
{
    return m_support + "Spectrasonics/SAGE/SAGE Libraries/User Libraries/";
}

std::string InstallerRun::LogText() const
{
    return ReadFile(LogPath());
}

void InstallerRun::WriteFile(const std::string& path, const std::string& bytes) const
{
    // Paths are relative to Product/, and missing parent folders are made first.
    const std::string full = m_product + path;
    MakeFolders(fs::path(full).parent_path().string());
    ::WriteFile(full, bytes);
}

// Each call adds an entry, and Spawn passes every entry ahead of the inherited variables.
void InstallerRun::SetEnv(const std::string& name, const std::string& value)
{
    m_env.push_back(name + "=" + value);
}

bool InstallerRun::Spawn(const std::vector<std::string>& options)
{
    SetEnv("XDG_DATA_HOME", m_support.substr(0, m_support.size() - 1));
    std::vector<std::string> env = m_env;
    for (char** e = environ; *e; e++)
    {
        const std::string var = *e;
        // The name keeps its '=', so "HOME=" does not match "HOMEDIR=…"; an inherited variable is
        // dropped when m_env sets the same name.
        const std::string name = var.substr(0, var.find('=') + 1);
        if (std::none_of(m_env.begin(), m_env.end(),
                         [&](const std::string& set)
                         { return set.compare(0, name.size(), name) == 0; }))
            env.push_back(var);
    }
    // Pointers into env's strings, which stay alive until posix_spawn has returned.
    std::vector<char*> envp;
    for (std::string& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);

    const std::string program = m_product + "Installer/quenzar";
    const std::string out = m_root + "stdout" + m_tag + ".txt";
    const std::string err = m_root + "stderr" + m_tag + ".txt";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // stdin reads /dev/null; stdout and stderr are truncated on each spawn.
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // Started from elsewhere: the program must not depend on the current folder.
    posix_spawn_file_actions_addchdir_np(&actions, "/");
    std::vector<std::string> args = {program};
    args.insert(args.end(), options.begin(), options.end());
    // setpriv runs the program without the bounding-set capabilities that bypass file permission
    // and ownership checks.
    if (m_bRestricted)
        args.insert(args.begin(), {"/usr/bin/setpriv",
                                   "--bounding-set=-dac_override,-dac_read_search,-fowner", "--"});
    std::vector<char*> argv;
    for (std::string& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    // posix_spawn does not search PATH, so argv[0] must be a full path; a failed spawn leaves
    // m_pid at -1, which IsRunning reports as not running.
    const int rc = posix_spawn(&m_pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0)
        m_pid = -1;
    return rc == 0;
}

bool InstallerRun::Start(const std::vector<std::string>& options)
{
    if (!Dpy() || m_root.empty())
        return false;
    // Recorded before spawning, so IsNew accepts only windows the program made.
    m_before = TopWindows();
    if (!Spawn(options))
        return false;
    return WaitUntil(
               [this]
               {
                   for (Window w : TopWindows())
                       if (IsNew(w) && WindowName(w) == kWindowTitle && IsShown(w))
                       {
                           m_main = w;
                           return true;
                       }
                   // Stops waiting early when the program exits; m_main is then still 0 and Start
                   // fails.
                   return !IsRunning();
               }) &&
           m_main != 0;
}

// The DISPLAY entry is removed afterwards so a later Start on this object uses the real display.
bool InstallerRun::StartWindowless(const std::vector<std::string>& options)
{
    // A display that does not exist: the program must not need one.
    SetEnv("DISPLAY", ":59999");
    const bool started = !m_root.empty() && Spawn(options);
    m_env.erase(std::remove_if(m_env.begin(), m_env.end(),
                               [](const std::string& e)
                               { return e.compare(0, 8, "DISPLAY=") == 0; }),
                m_env.end());
    return started;
}

std::string InstallerRun::Stdout() const
{
    return ReadFile(m_root + "stdout" + m_tag + ".txt");
}

bool InstallerRun::IsNew(Window w) const
{
    return std::find(m_before.begin(), m_before.end(), w) == m_before.end();
}

bool InstallerRun::IsShown(Window w)
{
    XWindowAttributes wa;
    // IsViewable means the window and all its ancestors are mapped.
    return XGetWindowAttributes(Dpy(), w, &wa) && wa.map_state == IsViewable;
}

std::vector<Window> InstallerRun::ShownWindows()
{
    std::vector<Window> shown;
    for (Window w : TopWindows())
        if (IsNew(w) && IsShown(w))
            shown.push_back(w);
    return shown;
}

// The alert is a new shown window that is transient for the main window; returns 0 on timeout or
// when the program exits.
Window InstallerRun::WaitForAlert()
{
    Window alert = 0;
    WaitUntil(
        [&]
        {
            for (Window w : ShownWindows())
            {
                Window parent = 0;
                if (w != m_main && XGetTransientForHint(Dpy(), w, &parent) && parent == m_main)
                    alert = w;
            }
            return alert != 0 || !IsRunning();
        });
    return alert;
}

// The predicate is checked at least once and before the deadline, so a predicate that is true at
// the deadline still succeeds.
bool InstallerRun::WaitUntil(const std::function<bool()>& pred)
{
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    while (!pred())
    {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        Pause();
    }
    return true;
}

// The loop also ends when the program exits, so the predicate is checked again afterwards; pLast
// receives the last screenshot, even an empty one.
bool InstallerRun::WaitForScreen(Window w, const std::function<bool(const Image&)>& pred,
                                 Image* pLast)
{
    Image last;
    const bool ok = WaitUntil(
                        [&]
                        {
                            last = Shot(w);
                            return (!last.px.empty() && pred(last)) || !IsRunning();
                        }) &&
                    !last.px.empty() && pred(last);
    if (pLast)
        *pLast = last;
    return ok;
}

// An empty Image when the window is not viewable, since then it has no contents to read.
Image InstallerRun::Shot(Window w)
{
    Image image;
    XWindowAttributes wa;
    if (!XGetWindowAttributes(Dpy(), w, &wa) || wa.map_state != IsViewable)
        return image;
    XImage* pImage =
        XGetImage(Dpy(), w, 0, 0, unsigned(wa.width), unsigned(wa.height), AllPlanes, ZPixmap);
    if (!pImage)
        return image;
    image.cx = wa.width;
    image.cy = wa.height;
    for (int y = 0; y < image.cy; y++)
        for (int x = 0; x < image.cx; x++)
            image.px.push_back(uint32_t(XGetPixel(pImage, x, y)) & 0xFFFFFF);
    XDestroyImage(pImage);
    return image;
}

void InstallerRun::Click(Window w, int x, int y)
{
    // xdotool moves the real pointer, so x and y are relative to the window.
    RunProgram("xdotool", {"mousemove", "--window", std::to_string(w), std::to_string(x),
                           std::to_string(y), "click", "1"});
}

// Sends only a KeyPress, with no KeyRelease, through XSendEvent.
void InstallerRun::PressKey(Window w, KeySym key, unsigned int state)
{
    XEvent ev = {};
    ev.type = KeyPress;
    ev.xkey.display = Dpy();
    ev.xkey.window = w;
    ev.xkey.root = DefaultRootWindow(Dpy());
    ev.xkey.keycode = XKeysymToKeycode(Dpy(), key);
    ev.xkey.state = state;
    ev.xkey.same_screen = True;
    XSendEvent(Dpy(), w, False, KeyPressMask, &ev);
    XFlush(Dpy());
}

// The same message a window manager sends when the user closes a window.
void InstallerRun::SendClose(Window w)
{
    XEvent ev = {};
    ev.type = ClientMessage;
    ev.xclient.display = Dpy();
    ev.xclient.window = w;
    ev.xclient.message_type = XInternAtom(Dpy(), "WM_PROTOCOLS", False);
    ev.xclient.format = 32;
    ev.xclient.data.l[0] = (long)XInternAtom(Dpy(), "WM_DELETE_WINDOW", False);
    ev.xclient.data.l[1] = CurrentTime;
    XSendEvent(Dpy(), w, False, NoEventMask, &ev);
    XFlush(Dpy());
}

// Reaps the child once it has exited and records its exit code, or -1 when a signal ended it;
// later calls then return false and keep that status.
bool InstallerRun::IsRunning()
{
    if (m_pid <= 0)
        return false;
    int wstatus = 0;
    if (waitpid(m_pid, &wstatus, WNOHANG) != m_pid)
        return true;
    m_status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
    m_pid = -1;
    return false;
}

// On timeout the child is killed and -1 is returned.
int InstallerRun::WaitExit()
{
    if (!WaitUntil([this] { return !IsRunning(); }))
    {
        kill(m_pid, SIGKILL);
        waitpid(m_pid, nullptr, 0);
        m_pid = -1;
        m_status = -1;
    }
    return m_status;
}

std::string InstallerRun::Stderr() const
{
    return ReadFile(m_root + "stderr" + m_tag + ".txt");
}

void InstallerRun::DestroyWindow(Window w)
{
    XDestroyWindow(Dpy(), w);
    // Waits until the server has destroyed the window.
    XSync(Dpy(), False);
}

void InstallerRun::Signal(int sig)
{
    // Does nothing when no child is running.
    if (m_pid > 0)
        kill(m_pid, sig);
}

} // namespace e2e

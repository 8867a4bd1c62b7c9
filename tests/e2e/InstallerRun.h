#pragma once
// Runs the real installer in a product folder of its own, with a support folder of its own, on
// the test's X display: finds its windows, reads them from the screen, clicks and types into
// them as a user would, and waits for the program's end. Also draws the installer's controls
// in the test program, so that what the installer shows can be compared pixel for pixel.
#include "InstallerWindow.h"
#include "TempFolder.h"
#include "TestFiles.h"
#include "XlibColorSafe.h"
#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class XNode;
class XWindow;

namespace e2e
{
// A picture as 0xRRGGBB pixels, row by row.
struct Image
{
    int cx = 0;
    int cy = 0;
    std::vector<uint32_t> px;

    uint32_t At(int x, int y) const { return px[size_t(y) * size_t(cx) + size_t(x)]; }
    // The pixels of a rectangle, edges included, row by row.
    std::vector<uint32_t> Region(int left, int top, int right, int bottom) const;
    std::vector<uint32_t> Region(const Box& box) const
    {
        return Region(box.left, box.top, box.right, box.bottom);
    }
    // Whether some pixel of the rectangle has the colour.
    bool Holds(int left, int top, int right, int bottom, uint32_t rgb) const;
    bool Holds(const Box& box, uint32_t rgb) const
    {
        return Holds(box.left, box.top, box.right, box.bottom, rgb);
    }
    bool SavePng(const std::string& path) const;
};

constexpr uint32_t Rgb(int r, int g, int b)
{
    return uint32_t(r) << 16 | uint32_t(g) << 8 | uint32_t(b);
}
std::string Hex(uint32_t rgb);

// A PNG file's pixels, composed on black (the pictures the installer shows are opaque).
Image LoadPng(const std::string& path);

// The test program's own drawing of the installer's pieces, for comparison. Both draw into a
// window that is shown off the screen's visible part, or, for the alert, briefly in the middle.
// A window of the main window's size whose whole content is a pane with the background picture;
// build adds the controls to the pane.
Image RenderWindow(const std::function<void(XWindow* pWindow, XNode* pPane)>& build);
// The installer's message box: its picture, title, message and one default button.
Image RenderAlert(const std::string& title, const std::string& msg, const std::string& button);

class InstallerRun
{
  public:
    // The product folder holds a copy of the program folder as "Installer"; the support folder
    // holds "Spectrasonics/SAGE" when bRmx is set.
    explicit InstallerRun(bool bRmx = true);
    // A second program in the product and support folders of first; the folders go with the
    // last of the two.
    InstallerRun(const InstallerRun& first, const std::string& tag);
    // Ends a program still running.
    ~InstallerRun();
    InstallerRun(const InstallerRun&) = delete;
    InstallerRun& operator=(const InstallerRun&) = delete;

    // Folder paths end with "/".
    const std::string& Product() const { return m_product; }
    const std::string& Support() const { return m_support; }
    std::string Library() const;
    std::string LogPath() const { return m_support + "Tessary/installer.log"; }
    std::string LogText() const;
    // Writes a file below the product folder, making its folders.
    void WriteFile(const std::string& path, const std::string& bytes) const;
    void WriteScript(const std::string& text) const { WriteFile("Installer/install.xml", text); }

    // A variable of the program's environment, set before Start.
    void SetEnv(const std::string& name, const std::string& value);
    // The program is started without the right to pass over file permissions (which root has),
    // so that a folder without write permission refuses it as it refuses any user.
    void SetRestricted() { m_bRestricted = true; }
    // Starts the program (with options after its name) and waits for its main window to be
    // shown; false when it is not.
    bool Start(const std::vector<std::string>& options = {});
    // Starts the program with options (after its name) and no display; standard input is empty.
    bool StartWindowless(const std::vector<std::string>& options);
    Window MainWindow() const { return m_main; }
    // Waits for a window of the program shown over the main window; 0 when none comes.
    Window WaitForAlert();
    // The program's windows that are shown now.
    std::vector<Window> ShownWindows();
    // Waits until pred holds for the window as the screen shows it; its last picture in *pLast.
    bool WaitForScreen(Window w, const std::function<bool(const Image&)>& pred,
                       Image* pLast = nullptr);
    bool WaitUntil(const std::function<bool()>& pred);
    bool IsShown(Window w);

    // The window as the screen shows it.
    Image Shot(Window w);
    // A click of the primary button at a point of the window, through the X server's pointer.
    void Click(Window w, int x, int y);
    // A click in the middle of a control.
    void Click(Window w, const Box& box) { Click(w, box.CentreX(), box.CentreY()); }
    // A key pressed with the modifiers of state held (ShiftMask, Mod1Mask for Alt).
    void PressKey(Window w, KeySym key, unsigned int state = 0);
    // What a window manager's close box sends.
    void SendClose(Window w);
    // What a window manager or a tool that destroys a window does.
    void DestroyWindow(Window w);
    void Signal(int sig);

    bool IsRunning();
    // The running program's process; -1 once it has ended.
    pid_t Pid() const { return m_pid; }
    // Waits for the program's end: its exit status; -1 when it was ended by a signal or did not
    // end in time (it is then killed).
    int WaitExit();
    // What the program wrote to its standard output and standard error.
    std::string Stdout() const;
    std::string Stderr() const;

  private:
    bool IsNew(Window w) const;
    bool Spawn(const std::vector<std::string>& options);

    std::shared_ptr<TempFolder> m_folder;
    std::string m_root;
    std::string m_product;
    std::string m_support;
    std::string m_tag; // of its output files
    bool m_bRestricted = false;
    pid_t m_pid = -1;
    int m_status = -1;
    std::vector<std::string> m_env; // NAME=value
    std::vector<Window> m_before;
    Window m_main = 0;
};
} // namespace e2e

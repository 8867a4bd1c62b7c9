/*
 * Runs one installation from its checks to its outcome. Prepare loads the script and checks the
 * instrument, the importer and a writable library before the licence. CheckSpace sizes every held
 * loop before anything is written, and ConvertAllSuites then converts the suites in script order
 * through m_sage. Each suite closes in the background while the next one converts, so the
 * installed and failed counters are atomic and the log is held and released around each closing.
 * The hooks and StopRequested do nothing here; a subclass overrides them.
 */
#include "Installation.h"

#include "LibrarySpace.h"
#include "QorDir.h"
#include "Translation.h"

namespace
{
const char kCannotConvertLine[] = "  *** Error: Cannot convert file ***\r\n";
const char kCannotCreateLine[] = "  *** Error: Cannot create suite ***\r\n";
const char kCannotWriteLine[] = "  *** Error: Cannot write suite ***\r\n";
const char kCancelledLine[] = "*** Installation cancelled ***\r\n";
const char kKeptLine[] = "    kept the earlier installation of this loop\r\n";

// Decimal megabytes, rounded up: 1 byte gives "1" and 1000001 bytes give "2". The free figure in
// CheckSpace is rounded down instead.
std::string Megabytes(uint64_t bytes)
{
    // Rounded up, so that the figure never looks like enough.
    return std::to_string((bytes + 999999) / 1000000);
}
} // namespace

Installation::Installation()
    : m_dwListed(0), m_dwInstalled(0), m_dwSuites(0), m_dwSuitesFailed(0), m_bCancelled(false),
      m_bLastSuite(false)
{
}

std::string Installation::ErrorTitle() const
{
    return TrFormat("Error: Cannot install %s", {m_productName});
}

bool Installation::Prepare(Fatal* pFatal)
{
    // A script that cannot be loaded gets a generic title instead of ErrorTitle, and its text
    // comes from StatusMessage.
    if (!LoadScript())
    {
        *pFatal = {Tr("Error: Cannot install product"), StatusMessage()};
        return false;
    }
    if (!IsRmxInstalled() || !IsRexInstalled())
    {
        *pFatal = {ErrorTitle(), Tr("Stylus RMX must be properly installed on this computer")};
        return false;
    }
    if (m_sage.OtherRoot())
        Log("Library: [%s]\r\n", m_sage.Root());
    // Found now rather than loop after loop once the licence is accepted.
    std::string folder;
    // CanWriteLibrary fills in the folder it could not write, and the message names that folder.
    if (!m_sage.CanWriteLibrary(&folder))
    {
        *pFatal = {ErrorTitle(), TrFormat("Cannot write to %s", {folder})};
        return false;
    }
    return true;
}

bool Installation::IsRmxInstalled()
{
    return m_sage.InitFolder();
}

bool Installation::IsRexInstalled()
{
    return m_sage.InitImport();
}

bool Installation::ProductFolderExists()
{
    return m_sage.FolderExist(m_productName);
}

bool Installation::CheckSpace(Fatal* pFatal)
{
    QorDir root;
    root.SetPath(m_sage.Root());
    LibrarySpace space;
    // Only held paths are sized. Items beyond a suite's kMaxFiles are in ListedCount but need no
    // room.
    for (int i = 0; i < m_list_suite.Count(); i++)
    {
        const SageSuite* pSuite = m_list_suite.GetData(i);
        space.AddSuite();
        for (int j = 0; j < pSuite->FileCount(); j++)
            space.AddLoop(pSuite->FilePath(j));
    }
    const uint64_t needed = space.Bytes();
    const int64_t freeBytes = root.FreeSpace();
    // A zero or negative FreeSpace counts as no room, so the cast never turns a negative into a
    // huge free figure.
    const uint64_t available = freeBytes > 0 ? static_cast<uint64_t>(freeBytes) : 0;
    if (needed <= available)
        return true;
    // E.g. 2,500,000 bytes needed and 1,999,999 free: the box says 3 MB are needed and only 1 MB
    // is free.
    Log("*** Error: Not enough disk space (%llu bytes needed, %llu free) ***\r\n",
        static_cast<unsigned long long>(needed), static_cast<unsigned long long>(available));
    // On false the caller ends the installation, and the run that would close the log never
    // starts, so the log is closed here.
    CloseLog();
    *pFatal = {Tr("Not enough disk space"),
               TrFormat("The library needs %s MB; only %s MB are free in %s.",
                        {Megabytes(needed), std::to_string(available / 1000000), m_sage.Root()})};
    return false;
}

Installation::~Installation()
{
    // The last suite's closing callback writes this object's counters and log, so it must end
    // before they go.
    m_sage.WaitForClosing();
}

void Installation::OnSuiteStart(int, int, const char*) {}

void Installation::OnLoopStart(int, int, const char*) {}

void Installation::OnLoopEnd(uint64_t) {}

bool Installation::StopRequested() const
{
    return false;
}

void Installation::OnFinishing() {}

std::string Installation::FailureLines(const char* line, const std::string& reason)
{
    // The parentheses make the right side a std::string before the const char* line is added to
    // it.
    return line + ("    reason: " + reason) + "\r\n";
}

void Installation::LogFailure(const char* line, const std::string& reason)
{
    Log("%s", FailureLines(line, reason).c_str());
}

void Installation::ConvertAllSuites()
{
    const int n = m_list_suite.Count();
    // Reset so each run counts from zero. m_dwListed takes every listed item, so items a suite
    // could not hold show as not installed.
    m_dwListed = 0;
    m_dwInstalled = 0;
    m_dwSuites = n;
    m_dwSuitesFailed = 0;
    m_bCancelled = false;
    for (int i = 0; i < n; i++)
        m_dwListed += m_list_suite.GetData(i)->ListedCount();

    Log("*** ConvertAllSuites(%d) ***\r\n", n);
    for (int i = 0; i < n && !m_bCancelled; i++)
    {
        // A stop is asked for before each suite. ConvertSuite returning false after a stop between
        // its loops also ends the run. A suite that cannot be created returns true, so the run
        // goes on.
        m_bCancelled = StopRequested();
        if (m_bCancelled)
            break;
        const char* name = m_list_suite.GetName(i);
        SageSuite* pSuite = m_list_suite.GetData(i);
        m_bLastSuite = i + 1 == n;
        OnSuiteStart(i, n, name);
        Log("  ConvertSuite: %s(%d)\r\n", name, pSuite->FileCount());
        m_bCancelled = !ConvertSuite(pSuite, name);
    }
    // The run ends once the last suite is in place, and leaves no thread behind.
    m_sage.FinishClosing();
    if (m_bCancelled)
        Log("%s", kCancelledLine);
    CloseLog();
}

bool Installation::ConvertSuite(SageSuite* pSuite, const char* name)
{
    // Its files are not tried: they would land in a parent folder.
    if (!m_sage.CreateSuite(m_productName, name))
    {
        LogFailure(kCannotCreateLine, m_sage.FailureReason());
        m_dwSuitesFailed++;
        return true;
    }
    const int count = pSuite->FileCount();
    int converted = 0;
    bool bWhole = true;
    for (int j = 0; j < count; j++)
    {
        // A cancel ends the run between two loops, never inside one.
        if (StopRequested())
        {
            bWhole = false;
            break;
        }
        const char* path = pSuite->FilePath(j);
        Log("    AddRexFile: %s\r\n", path);
        OnLoopStart(j, count, path);
        // The next file is read while this one is written.
        if (m_sage.AddRexFile(path, j + 1 < count ? pSuite->FilePath(j + 1) : nullptr))
        {
            converted++;
            OnLoopEnd(m_sage.AudioBytesWritten());
        }
        else
        {
            LogFailure(kCannotConvertLine, m_sage.FailureReason());
            // A failed loop may leave its earlier installation in place. OnLoopEnd(0) still
            // advances the loop count, with no bytes.
            if (m_sage.KeepEarlierLoop(path))
                Log("%s", kKeptLine);
            OnLoopEnd(0);
        }
    }
    // The suite reaches the disk while the next one is converted; what its closing reports goes
    // into the log before the next suite's lines.
    m_sage.WaitForClosing();
    // Called after the last suite's loops, or after a stop, and before this suite's closing
    // starts, so the observer can show that the run now waits for the disk.
    if (m_bLastSuite || !bWhole)
        OnFinishing();
    // HoldLog pairs with the callback's ReleaseLog. ReleaseLog gets an empty string when the suite
    // was put in place, or else its failure lines.
    HoldLog();
    // The callback runs on the closing thread and may run after this method returns, so converted
    // is captured by value. A suite not put in place adds none of its loops and counts as failed.
    m_sage.CloseSuiteInBackground(
        [this, converted](bool bInPlace, const SageFailure& failure)
        {
            // Loops that data.xml does not describe are not installed.
            if (bInPlace)
                m_dwInstalled += converted;
            else
                m_dwSuitesFailed++;
            ReleaseLog(bInPlace ? std::string()
                                : FailureLines(kCannotWriteLine, SageFailureText(failure)));
        });
    return bWhole;
}

// Loops are checked first: 10 listed and 7 installed gives "3 of 10 loops". The suite message
// shows only when every listed loop is installed, e.g. a failed suite that held no files.
std::string Installation::FinalLabel() const
{
    // Every error line of the log stands for a loop or a suite that is not installed.
    if (m_dwInstalled < m_dwListed)
        return TrFormat("%s: %s of %s loops could not be installed",
                        {m_productName, std::to_string(m_dwListed - m_dwInstalled),
                         std::to_string(m_dwListed)});
    if (m_dwSuitesFailed > 0)
        return TrFormat("%s: %s of %s suites could not be installed",
                        {m_productName, std::to_string(m_dwSuitesFailed),
                         std::to_string(m_dwSuites)});
    return TrFormat("%s has been successfully installed", {m_productName});
}

/*
 * Reads the installer's install.xml, through the PocXml reader it derives from, into a product
 * name, suites of item files and one or more licences, and keeps the installation log. LoadScript
 * first takes the lock file in the publisher's support folder. LoadScriptFrom then opens
 * installer.log there, emptying it with "wb", puts the built-in licence in place and hands the
 * open script to ReadScript. m_status records how far loading got, and StatusMessage turns it into
 * text. Log formats a line and, under m_logLock, writes it at once or keeps it in m_heldLog
 * between HoldLog and ReleaseLog.
 */
#include "InstallScript.h"

#include "QevUtils.h"
#include "QorDir.h"
#include "QorPath.h"
#include "QorPathLimits.h"
#include "QorString.h"
#include "QorSync.h"
#include "QorText.h"
#include "Translation.h"

#include <cstdarg>
#include <cstring>

namespace
{
// The built-in end-user licence, shown when the script carries none: eight pieces that read
// as one paragraph of 978 characters.
const char* const kDefaultLicense[] = {
    "END USER LICENSE AGREEMENT. The sounds, loops and samples of this product are licensed, not "
    "sold, to you, the individual end user, by Tessary.",
    "  Tessary keeps all rights in the recordings and in every copy of them. ",
    "You may use the samples only as part of a musical composition or production of your own, that "
    "is, within a derivative musical work that you create, record, perform or distribute. ",
    "You may not sell, rent, lend, give away, share or otherwise transfer the samples, whether "
    "alone, modified or as part of any collection, to any other person or organisation. ",
    "You may not use the samples, in whole or in part, in any other sample library, loop library, "
    "sound set, music library or similar product, commercial or not. ",
    "This licence is personal to you and cannot be assigned. ",
    "Any use not expressly permitted is forbidden and ends this licence at once. ",
    "By clicking Accept you agree to be bound by these terms; if you do not agree, click Decline "
    "and do not install the product.",
};

const char kNotFoundLine[] = "  *** Error: File not found ***\r\n";
const char kTooManyLine[] = "  *** Error: Too many files in suite ***\r\n";

// A name cut to fit, never inside a character.
void CopyName(char* dst, size_t size, const char* src)
{
    // A name shorter than the buffer is copied whole; a longer one is cut to what QorUtf8Whole
    // allows within size - 1 bytes, which leaves room for the terminator.
    const size_t len = strlen(src);
    QorStrCopyN(dst, size, src, len < size ? len : QorUtf8Whole(src, size - 1));
}

const char kDamagedLine[] = "*** Error: Cannot read install.xml (line %d) ***\r\n";
} // namespace

// The status starts as kScriptMissing and keeps it until a load sets another.
InstallScript::InstallScript()
    : m_productName(), m_license(), m_hLog(nullptr), m_status(kScriptMissing), m_damagedLine(0)
{
}

InstallScript::~InstallScript()
{
    // Also writes out any lines still held back.
    CloseLog();
}

bool InstallScript::LoadScript()
{
    std::string folder;
    if (!OpenPublisherFolder(&folder))
        return false;
    // The folder comes back with its delimiter, so the log's name is appended directly.
    return LoadScriptFrom(ProgramFolder().c_str(), (folder + "installer.log").c_str());
}

bool InstallScript::OpenPublisherFolder(std::string* folder)
{
    QorDir support;
    // Each failure returns through Unwritable, so the status names the folder that could not be
    // used.
    if (!support.SetPath(kPathSupport))
        return Unwritable(support.GetPath());
    if (!support.CreateFolder("Tessary"))
        return Unwritable(support.GetPath());
    // Taken before the log is opened: a second installation must not empty the first one's log,
    // nor interleave its loops with the first one's.
    switch (m_lock.Lock(support.MakeFilePath("installer.lock", nullptr)))
    {
    case QorFileLock::kBusy:
        m_status = kScriptBusy;
        return false;
    case QorFileLock::kFailed:
        return Unwritable(support.GetPath());
    case QorFileLock::kLocked:
        break;
    }
    *folder = support.GetPath();
    return true;
}

std::string InstallScript::ProgramFolder()
{
    QorDir local;
    // Empty when the platform cannot give the local folder; LoadScriptFrom then finds no script.
    return local.SetPath(kPathLocal) ? local.GetPath() : "";
}

bool InstallScript::Unwritable(const std::string& folder)
{
    // Returns false so that callers can end with return Unwritable(...).
    m_status = kLogUnwritable;
    m_unwritable = folder;
    return false;
}

bool InstallScript::LoadScriptFrom(const char* programFolder, const char* logPath)
{
    // Each load starts with no log and status kScriptMissing, so a script that cannot be opened
    // leaves that status.
    CloseLog();
    m_status = kScriptMissing;
    if (logPath)
    {
        if (!OpenLog(logPath, "wb"))
        {
            // The pointer difference is the length of logPath up to where file_name finds the
            // name, so only the folder part is reported.
            const char* name = file_name(logPath);
            return Unwritable(std::string(logPath, static_cast<size_t>(name - logPath)));
        }
    }

    // Set before the script is opened, so a missing script, or one without a License tag, still
    // leaves a licence to show.
    SetDefaultLicense();

    QorDir dir;
    dir.SetPath(programFolder);
    // An empty cursor (no folder, or one too long for it) would name a file of the
    // current directory.
    const char* scriptPath = dir.GetPath()[0] ? dir.MakeFilePath("install.xml", nullptr) : nullptr;
    if (!scriptPath || !OpenFile(scriptPath))
        return false;

    // Item paths are relative to the parent of the program's folder.
    dir.CloseFolder();
    // After CloseFolder, dir's path is the parent folder, and item paths are appended to it.
    return ReadScript(dir.GetPath());
}

bool InstallScript::LoadScriptText(std::string bytes, const char* root)
{
    CloseLog();
    SetDefaultLicense();
    // Unlike LoadScriptFrom, no file is opened and nothing is logged, since the log was just
    // closed.
    OpenText(std::move(bytes));
    return ReadScript(root);
}

bool InstallScript::ReadScript(const char* root)
{
    bool bProduct = false;
    m_licenses.clear();
    // Where the reading stood after the first licence, which ended it before licences came in
    // several languages: a script with one licence reads as it did.
    PocXml::Damage firstDamage = kIntact;
    int firstLine = 0;
    char tag[512];
    // Level 0 walks the top-level tags; the nested loops use levels 1 and 2 for suites and their
    // items.
    while (GetTag(0, tag))
    {
        // Once a licence has been read, only further License tags are taken; any other tag ends
        // the reading.
        if (!m_licenses.empty() && !strmatch(tag, "License"))
            break;
        if (strmatch(tag, "product"))
        {
            bProduct = true;
            CopyName(m_productName, sizeof m_productName, AttrValText(0));
            Log("Product: [%s]\r\n", m_productName);
            while (GetTag(1, tag))
            {
                if (!strmatch(tag, "suite"))
                    continue;
                char name[256];
                CopyName(name, sizeof name, AttrValText(0));
                Log("  Suite: [%s]\r\n", name);
                // Items of a suite named twice go into the same suite.
                SageSuite* suite = SuiteNamed(name);
                while (GetTag(2, tag))
                {
                    if (strmatch(tag, "item"))
                        LoadItem(suite, root);
                }
            }
        }
        else if (strmatch(tag, "License"))
        {
            ReadLicense();
            if (m_licenses.size() == 1)
            {
                // Records where the reading stood right after the first licence, before any later
                // tag could mark damage.
                firstDamage = GetDamage();
                firstLine = DamageLine();
            }
            // Licences follow the product; one before it ends the script as it always did.
            if (!bProduct)
                break;
        }
    }

    // Only a script with exactly one unmarked licence is judged as of that licence. For a product,
    // then an unmarked License, then a damaged tag, firstDamage is still intact, so the script
    // counts as read whole.
    const bool bOneLicense = m_licenses.size() == 1 && m_licenses[0].lang.empty();
    const PocXml::Damage damage = bOneLicense ? firstDamage : GetDamage();
    // A script read in part would install part of the product and call it a success.
    const bool bWhole = !damage && bProduct;
    m_damagedLine = bOneLicense ? firstLine : DamageLine();
    // Runs on failure too, so m_license holds a licence either way.
    ShowLicense();
    CloseFile();
    if (!bWhole)
    {
        m_status = kScriptDamaged;
        // The damage line goes to the log as well as into the fatal message.
        Log(kDamagedLine, m_damagedLine);
        return false;
    }
    m_status = kScriptRead;
    return true;
}

void InstallScript::ReadLicense()
{
    // Sized like m_license, so whatever text is read fits when ShowLicense copies it there.
    char text[sizeof m_license];
    const int lang = AttrNameIndex("lang");
    // A License without a lang attribute is unmarked: its lang stays empty.
    LicenseText license{lang >= 0 ? AttrValText(lang) : "", ""};
    GetString(text, sizeof text);
    license.text = text;
    m_licenses.push_back(license);
}

int InstallScript::ChooseLicense(const std::vector<LicenseText>& licenses,
                                 const std::vector<std::string>& wanted)
{
    const int n = static_cast<int>(licenses.size());
    // For wanted {"pt_BR"} and licences {"pt_PT", "en"}, neither "pt_BR" nor "pt" matches exactly,
    // but the second loop finds "pt" as the primary part of "pt_PT" and returns 0.
    for (const std::string& want : wanted)
    {
        const std::string exact = Translation::Tag(want);
        const std::string primary = Translation::Primary(exact);
        for (const std::string& tag : {exact, primary})
        {
            for (int i = 0; i < n; i++)
            {
                if (Translation::Tag(licenses[i].lang) == tag)
                    return i;
            }
        }
        for (int i = 0; i < n; i++)
        {
            if (Translation::Primary(Translation::Tag(licenses[i].lang)) == primary)
                return i;
        }
    }
    // No wanted language matched: an unmarked licence comes next, then the first, and -1 only for
    // an empty list.
    for (int i = 0; i < n; i++)
    {
        if (licenses[i].lang.empty())
            return i;
    }
    return n > 0 ? 0 : -1;
}

void InstallScript::ShowLicense()
{
    const int chosen = ChooseLicense(m_licenses, Translation::Wanted());
    // No licence in the script: m_license keeps the built-in text.
    if (chosen < 0)
        return;
    const LicenseText& license = m_licenses[chosen];
    QorStrCopy(m_license, sizeof m_license, license.text.c_str());
    // One unmarked licence leaves nothing to report.
    if (m_licenses.size() > 1 || !license.lang.empty())
        Log("License: [%s]\r\n", license.lang.empty() ? "unmarked" : license.lang.c_str());
}

std::string InstallScript::StatusMessage() const
{
    switch (m_status)
    {
    case kScriptBusy:
        return Tr("Another installation is running");
    case kLogUnwritable:
        // An empty folder: the system did not name the support folder.
        return m_unwritable.empty() ? Tr("Cannot write to the application data folder")
                                    : TrFormat("Cannot write to %s", {m_unwritable});
    case kScriptDamaged:
        return TrFormat("The script install.xml cannot be read (line %s), please contact "
                        "Customer service at Tessary",
                        {std::to_string(m_damagedLine)});
    // Covers kScriptMissing and also kScriptRead, which has no message of its own.
    default:
        return Tr("Script not found, please contact Customer service at Tessary");
    }
}

SageSuite* InstallScript::SuiteNamed(const char* name)
{
    // Linear search; QevSameFileName decides whether two names are the same.
    for (int i = 0; i < m_list_suite.Count(); i++)
    {
        if (QevSameFileName(m_list_suite.GetName(i), name))
            return m_list_suite.GetData(i);
    }
    return NewSuite(name);
}

void InstallScript::LoadItem(SageSuite* suite, const char* root)
{
    char rexFile[kQorItemPathSize];
    // whole becomes false when the length GetString reports reaches the buffer's size, that is,
    // when the path was cut.
    bool whole = GetString(rexFile, sizeof rexFile) < static_cast<int>(sizeof rexFile);
    // The text of a damaged script ends where the damage is: it names no file.
    if (GetDamage())
        return;
    FixPath(rexFile);

    char path[1024];
    QorStrCopy(path, sizeof path, root);
    // A root and a relative path that together overflow path also make whole false.
    whole = QorStrAppend(path, sizeof path, rexFile) < sizeof path && whole;
    Log("    %s\r\n", path);

    // A path that did not fit would name another file: it is reported and not kept.
    if (!whole)
    {
        Log("%s", kNotFoundLine);
        // A cut path is still reported to the suite through SkipFile, which can also report that
        // the suite is full.
        if (!suite->SkipFile())
            Log("%s", kTooManyLine);
        return;
    }
    // A missing file is logged, but AddFile is still called with its path.
    if (!QevFileExist(path))
        Log("%s", kNotFoundLine);
    if (!suite->AddFile(path))
        Log("%s", kTooManyLine);
}

void InstallScript::SetDefaultLicense()
{
    QorStrCopy(m_license, sizeof m_license, kDefaultLicense[0]);
    // The pieces carry their own spacing, so joining them directly gives the single paragraph.
    for (size_t i = 1; i < sizeof kDefaultLicense / sizeof kDefaultLicense[0]; i++)
        QorStrAppend(m_license, sizeof m_license, kDefaultLicense[i]);
}

SageSuite* InstallScript::NewSuite(const char* name)
{
    SageSuite suite;
    // Add takes the empty local suite; GetData returns the entry inside the list.
    return m_list_suite.GetData(m_list_suite.Add(name, &suite));
}

void InstallScript::Log(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    va_list count;
    va_copy(count, args);
    // First pass only measures. It uses a copy because a va_list cannot be used again once
    // vsnprintf has consumed it.
    const int length = vsnprintf(nullptr, 0, format, count);
    va_end(count);
    // A negative length (a formatting error) gives an empty line, which WriteLog drops.
    std::string line(length > 0 ? size_t(length) : 0, '\0');
    if (length > 0)
        vsnprintf(&line[0], line.size() + 1, format, args);
    va_end(args);
    // Formatting is done before the lock is taken, so the lock covers only the append or the
    // write.
    std::lock_guard<std::mutex> lock(m_logLock);
    if (m_bLogHeld)
        m_heldLog += line;
    else
        WriteLog(line);
}

void InstallScript::HoldLog()
{
    std::lock_guard<std::mutex> lock(m_logLock);
    m_bLogHeld = true;
}

void InstallScript::ReleaseLog(const std::string& first)
{
    std::lock_guard<std::mutex> lock(m_logLock);
    // first comes ahead of everything held since HoldLog.
    WriteLog(first + m_heldLog);
    m_heldLog.clear();
    m_bLogHeld = false;
}

void InstallScript::WriteLog(const std::string& text)
{
    if (!m_hLog || text.empty())
        return;
    fwrite(text.data(), 1, text.size(), m_hLog);
    // Flushed after every write, so lines already logged stay in the file if the process stops.
    fflush(m_hLog);
}

bool InstallScript::OpenLog(const std::string& path, const char* mode)
{
    CloseLog();
    m_hLog = QorFileOpen(path.c_str(), mode);
    // The folder is kept so that CloseLog can sync it after the file is closed.
    m_logFolder = m_hLog ? QorFolderOf(path) : std::string();
    return m_hLog != nullptr;
}

void InstallScript::CloseLog()
{
    std::lock_guard<std::mutex> lock(m_logLock);
    // Nothing is held back any longer.
    WriteLog(m_heldLog);
    m_heldLog.clear();
    m_bLogHeld = false;
    if (!m_hLog)
        return;
    // The end lines reach the disk with what they report, the log's name with them. Nothing is
    // left to report a failure to.
    (void)QorSyncStream(m_hLog);
    fclose(m_hLog);
    m_hLog = nullptr;
    (void)QorSyncFolders({m_logFolder});
}

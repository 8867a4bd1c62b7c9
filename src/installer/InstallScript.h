#pragma once
#include "List1.h"
#include "PocXml.h"
#include "QorFileLock.h"
#include "SageSuite.h"

#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

// The script-loading half of the installer's main window: reads install.xml into the product
// name, the licence text and the suite list, and keeps the installation log that records
// what was read (and, later, what the run does).
class InstallScript : public PocXml
{
  public:
    // What LoadScript met.
    enum ScriptStatus
    {
        kScriptRead,     // read whole
        kScriptMissing,  // install.xml cannot be opened
        kScriptDamaged,  // install.xml cannot be read whole, or holds no product
        kScriptBusy,     // another installation holds the lock
        kLogUnwritable   // the log cannot be written: UnwritableFolder() says where
    };

    // One licence of the script: its language tag as written (empty: unmarked) and its text.
    struct LicenseText
    {
        std::string lang;
        std::string text;
    };

    InstallScript();
    ~InstallScript() override;

    // Takes the installation lock in the publisher's folder of the support folder, then opens
    // the log there and reads the script in the program's folder; true when the script was read
    // whole. The lock is kept until the object ends, so one installation runs at a time.
    bool LoadScript();
    // The same from any program folder (the one that holds install.xml; item paths are
    // relative to its parent), logging to logPath, or nowhere when it is NULL; no lock.
    bool LoadScriptFrom(const char* programFolder, const char* logPath);
    // The same for a script held in memory, item paths relative to root (a folder path with its
    // delimiter), and no log.
    bool LoadScriptText(std::string bytes, const char* root);
    // Enters (creating when needed) the publisher's folder of the support folder and takes the
    // installation lock there; its path, with the delimiter, in *folder. False, with Status()
    // kScriptBusy or kLogUnwritable, when either cannot be had.
    bool OpenPublisherFolder(std::string* folder);
    // The folder that holds the program (and install.xml); empty when unknown.
    static std::string ProgramFolder();
    ScriptStatus Status() const { return m_status; }
    // What the fatal box says of a status other than kScriptRead.
    std::string StatusMessage() const;
    // The line where a damaged script stopped being read.
    int DamagedLine() const { return m_damagedLine; }
    const std::string& UnwritableFolder() const { return m_unwritable; }

    // Brings an item's text into the platform's path form.
    void FixPath(char* path);
    // Appends an empty suite under name and returns the list's own copy of it.
    SageSuite* NewSuite(const char* name);

    // One printf-style line into the log, flushed at once unless held; nothing when there is no
    // log. Any thread.
    void Log(const char* format, ...) __attribute__((format(printf, 2, 3)));
    // From here on the log's lines are kept back, until ReleaseLog writes first and then them:
    // what a suite closing in the background reports goes before the lines of the next one.
    void HoldLog();
    void ReleaseLog(const std::string& first);
    // Closes a log still open and opens the one at path with mode ("wb", "ab"); whether it could.
    bool OpenLog(const std::string& path, const char* mode);
    // Closes the log once its lines are on the disk.
    void CloseLog();

    const char* ProductName() const { return m_productName; }
    // The licence shown: the one in the user's language (Translation::Wanted) when the script
    // has several, else its only one, else the built-in one.
    const char* License() const { return m_license; }
    // Every licence of the script, in script order.
    const std::vector<LicenseText>& Licenses() const { return m_licenses; }
    // Which licence to show to a user who wants these languages ("ll" or "ll_RR", best first):
    // the first language's exact tag, then its primary language (or another region of it), the
    // same for the next language, then the unmarked licence, then the first; -1 when there is
    // none. Tags compare in Translation::Tag's form.
    static int ChooseLicense(const std::vector<LicenseText>& licenses,
                             const std::vector<std::string>& wanted);
    List1<SageSuite>& SuiteList() { return m_list_suite; }

  protected:
    List1<SageSuite> m_list_suite;
    char m_productName[64];
    char m_license[2048];
    FILE* m_hLog;
    std::vector<LicenseText> m_licenses;

  private:
    // Writes text and flushes it; the caller holds m_logLock.
    void WriteLog(const std::string& text);

    std::mutex m_logLock;
    bool m_bLogHeld = false;
    std::string m_heldLog;

    void SetDefaultLicense();
    // Reads the open script into the product, the suites and the licence.
    bool ReadScript(const char* root);
    void ReadLicense();
    // Puts the licence for the user's languages in m_license, and logs which one it is when the
    // script gives a choice.
    void ShowLicense();
    void LoadItem(SageSuite* suite, const char* root);
    // The suite of that name, merged with any earlier one: one name, one folder, one data.xml.
    SageSuite* SuiteNamed(const char* name);
    bool Unwritable(const std::string& folder);

    std::string m_logFolder; // of the open log, for its name's sync
    QorFileLock m_lock;
    ScriptStatus m_status;
    int m_damagedLine;
    std::string m_unwritable;
};

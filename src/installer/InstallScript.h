#pragma once
#include "List1.h"
#include "PocXml.h"
#include "SageSuite.h"

#include <cstdio>

// The script-loading half of the installer's main window: reads install.xml into the product
// name, the licence text and the suite list, and keeps the installation log that records
// what was read (and, later, what the run does).
class InstallScript : public PocXml
{
  public:
    InstallScript();
    ~InstallScript() override;

    // The log in the publisher's folder of the support folder, the script in the program's
    // folder; false only when the script cannot be opened.
    bool LoadScript();
    // The same from any program folder (the one that holds install.xml; item paths are
    // relative to its parent), logging to logPath, or nowhere when it is NULL or cannot be
    // created.
    bool LoadScriptFrom(const char* programFolder, const char* logPath);

    // Brings an item's text into the platform's path form.
    void FixPath(char* path);
    // Appends an empty suite under name and returns the list's own copy of it.
    SageSuite* NewSuite(const char* name);

    // One printf-style line into the log, flushed at once; nothing when there is no log.
    void Log(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void CloseLog();

    const char* ProductName() const { return m_productName; }
    const char* License() const { return m_license; }
    List1<SageSuite>& SuiteList() { return m_list_suite; }

  protected:
    List1<SageSuite> m_list_suite;
    char m_productName[64];
    char m_license[2048];
    FILE* m_hLog;

  private:
    void SetDefaultLicense();
    void LoadItem(SageSuite* suite, const char* root);
};

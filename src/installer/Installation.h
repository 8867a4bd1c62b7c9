#pragma once
#include "InstallScript.h"
#include "SageMaker.h"

#include <atomic>
#include <cstdint>
#include <string>

// One installation of the product, with or without a window: the start-up checks, the licence's
// log line, the disk-space check, the conversion run over every suite and its outcome. A window
// or a terminal follows the run through the progress hooks and may stop it between two loops.
class Installation : public InstallScript
{
  public:
    // What keeps the installation from starting: the title and text of the fatal box.
    struct Fatal
    {
        std::string title;
        std::string message;
    };

    // The instrument's "SAGE" folder, given rather than found; empty: found as usual.
    void SetLibraryFolder(const std::string& folder) { m_sage.SetLibraryFolder(folder.c_str()); }
    // LoadScript and the checks that come before the licence (script, instrument, importer,
    // writable library); false with *pFatal when the installation cannot start.
    bool Prepare(Fatal* pFatal);
    // The log's entry for the licence page: the licence itself, or on Windows a marker line
    // (platform halves).
    void LogLicense();
    // The instrument's library folder exists.
    bool IsRmxInstalled();
    // The importer objects could be made (the decoder library is loaded by the first loop).
    bool IsRexInstalled();
    // Whether the product's folder exists already in the user library.
    bool ProductFolderExists();
    // Whether the library has room for every listed loop, never under-estimated; false with
    // *pFatal and the log's error line when it has not.
    bool CheckSpace(Fatal* pFatal);

    // The conversion run; the log is closed at its end.
    void ConvertAllSuites();
    // False when the run was stopped before the suite's last file. The suite is put in place in
    // the background: the run's end waits for it.
    bool ConvertSuite(SageSuite* pSuite, const char* name);

    // After the run: what the status line says, and whether everything listed was installed.
    std::string FinalLabel() const;
    bool Succeeded() const { return m_dwInstalled == m_dwListed && m_dwSuitesFailed == 0; }
    bool Cancelled() const { return m_bCancelled; }

    // The name of the fatal box's title for this product.
    std::string ErrorTitle() const;

  protected:
    Installation();
    // A suite still being put in place reports to this object: it is waited for.
    ~Installation() override;

    // Progress, called on the thread of the run before suite i of n and before loop j of count.
    virtual void OnSuiteStart(int i, int n, const char* name);
    virtual void OnLoopStart(int j, int count, const char* path);
    // After each loop, with the bytes of its audio written.
    virtual void OnLoopEnd(uint64_t bytes);
    // Asked before each suite and each loop: a stop ends the run there.
    virtual bool StopRequested() const;
    // Called on the thread of the run when its last suite is closed, finished or stopped: what
    // the run wrote is on its way to the disk, and the run ends once it is there.
    virtual void OnFinishing();

    SageMaker m_sage;

  private:
    // A failure line followed by its reason.
    static std::string FailureLines(const char* line, const std::string& reason);
    void LogFailure(const char* line, const std::string& reason);

    // Counted by the run; read once it is over.
    int m_dwListed;       // files the script listed, held by a suite or not
    // Also counted by the suites closing in the background.
    std::atomic<int> m_dwInstalled;    // files converted into a suite whose data.xml was written
    int m_dwSuites;                    // suites of the run
    std::atomic<int> m_dwSuitesFailed; // suites that could not be created or written
    bool m_bCancelled;
    bool m_bLastSuite; // the suite being converted is the run's last
};

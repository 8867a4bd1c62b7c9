#pragma once
#include "DurableBatch.h"
#include "QorError.h"
#include "SageFailure.h"

#include <string>
#include <utility>
#include <vector>

// What puts a closed suite in place: its loops' audio files and its data.xml, finished under
// temporary names. Run makes them the suite's in the order that survives a power cut: the audio
// files on the disk and renamed first, then data.xml. It needs nothing of the converter, so it
// may run on another thread while the converter goes on with the next suite.
class SuiteCommit
{
  public:
    // audio: the loops' files; dataTemp, dataDest: data.xml, finished unless writeError says
    // why not; newFolders: the loop folders this suite created, with their audio files, removed
    // again when the suite cannot be put in place; top: the last folder synced above the suite.
    SuiteCommit(DurableBatch audio, std::string dataTemp, std::string dataDest, QorErr writeError,
                std::vector<std::pair<std::string, std::string>> newFolders, std::string top);
    // Not run: nothing of it is put in place.
    ~SuiteCommit();
    SuiteCommit(const SuiteCommit&) = delete;
    SuiteCommit& operator=(const SuiteCommit&) = delete;

    // Whether data.xml was put in place and everything is on the disk; once.
    [[nodiscard]] bool Run();
    // Why Run failed.
    const SageFailure& Failure() const { return m_failure; }
    // The suite's folder, with its delimiter.
    std::string Folder() const;

  private:
    void RemoveNewFolders();

    DurableBatch m_audio;
    std::string m_dataTemp;
    std::string m_dataDest;
    QorErr m_writeError;
    std::vector<std::pair<std::string, std::string>> m_newFolders;
    std::string m_top;
    bool m_bRun;
    SageFailure m_failure;
};

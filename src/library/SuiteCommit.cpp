#include "SuiteCommit.h"

#include "QevUtils.h"
#include "QorPath.h"
#include "QorSync.h"

SuiteCommit::SuiteCommit(DurableBatch audio, std::string dataTemp, std::string dataDest,
                         QorErr writeError,
                         std::vector<std::pair<std::string, std::string>> newFolders,
                         std::string top)
    : m_audio(std::move(audio)), m_dataTemp(std::move(dataTemp)), m_dataDest(std::move(dataDest)),
      m_writeError(writeError), m_newFolders(std::move(newFolders)), m_top(std::move(top)),
      m_bRun(false)
{
}

SuiteCommit::~SuiteCommit()
{
    if (m_bRun)
        return;
    m_audio.Discard();
    QevFileDelete(m_dataTemp.c_str());
    RemoveNewFolders();
}

std::string SuiteCommit::Folder() const
{
    return QorFolderOf(m_dataDest);
}

bool SuiteCommit::Run()
{
    m_bRun = true;
    // The audio files, under their names in folders whose names are on the disk too, before
    // the data.xml that lists them; data.xml replaces the one in place only once its own bytes
    // are on the disk.
    QorErr err = m_writeError;
    if (err == QorErr::kNone)
    {
        m_audio.AddFolder(Folder());
        m_audio.Commit(&err);
    }
    else
        m_audio.Discard();
    if (err == QorErr::kNone && m_audio.Syncs() && !QorSyncFiles({m_dataTemp}))
        err = QorLastError();
    if (err == QorErr::kNone && !QevFileRename(m_dataTemp.c_str(), m_dataDest.c_str()))
        err = QorLastError();
    if (err != QorErr::kNone)
    {
        QevFileDelete(m_dataTemp.c_str());
        // No audio is left that no data.xml lists.
        RemoveNewFolders();
        m_failure = SageFileFailure(err);
        return false;
    }
    m_newFolders.clear();
    if (m_top.empty() || m_audio.SyncFoldersUp(m_dataDest, m_top, &err))
        return true;
    m_failure = SageFileFailure(err);
    return false;
}

void SuiteCommit::RemoveNewFolders()
{
    for (const auto& folder : m_newFolders)
    {
        QevFileDelete(folder.second.c_str());
        (void)QorRemoveFolder(folder.first.c_str());
    }
    m_newFolders.clear();
}

/*
 * Forms the importer base: it holds the data stream and file system, turns folder and bank
 * navigation into file-system calls, and wraps every call into an importer's On... methods in
 * Guarded so that a throw becomes a failure result. SetStreamAndFile comes first; fsOpenFolder or
 * OpenBank then fill the lists that ProgramCount and ProgramName read, GetProgramInfo opens a
 * program's file before the importer reads it, and GetSampleData advances the record's dwSeekPos
 * by the frames delivered.
 */
#include "KixImport.h"

#include "AutoDiscard.h"
#include "QorPath.h"
#include "QorString.h"
#include "QorThread.h"

#include <cstring>
#include <string>
#include <vector>

namespace
{
// Every call into an importer goes through here: whatever it throws becomes the failure result,
// except the unwinding of a worker that ends at a check point.
template <class Call, class Result> Result Guarded(Call call, Result failed)
{
    try
    {
        return call();
    }
    catch (...)
    {
        QorThread::RethrowThreadExit();
        return failed;
    }
}
} // namespace

KixImport::KixImport() = default;

KixImport::~KixImport()
{
    AutoDiscardRelease(m_pStream);
    AutoDiscardRelease(m_pFileSys);
}

bool KixImport::SetStreamAndFile(CDataStream* pStream, CFileSystem* pFileSys)
{
    // Only an object being replaced is released; passing the same pointer again keeps it.
    if (pStream != m_pStream)
        AutoDiscardRelease(m_pStream);
    if (pFileSys != m_pFileSys)
        AutoDiscardRelease(m_pFileSys);
    m_pStream = pStream;
    m_pFileSys = pFileSys;
    if (m_pFileSys)
    {
        // The file system reads through the stream, and its drive list is filled now.
        m_pFileSys->SetDataStream(m_pStream);
        m_pFileSys->GetDriveList();
    }
    // Both pointers are stored even when one is null; the result is true only with both set.
    return m_pStream && m_pFileSys;
}

void KixImport::SetFormatLabel(const char* name)
{
    QorStrCopy(m_format, sizeof(m_format), name);
}

bool KixImport::GetProgramInfo(const char* path, CProgramInfo* pProgInfo)
{
    if (!pProgInfo)
        return false;
    // Reset comes first, so every failure below leaves a reset program.
    pProgInfo->Reset();
    if (!path || !m_pStream || !QorStrCopyWhole(m_progPath, sizeof(m_progPath), path))
        return false;
    if (!m_pStream->OpenFile(m_progPath))
        return false;
    // A path names a single program, so the importer is asked for program 0.
    return Guarded([&] { return OnGetProgramInfo(0, pProgInfo); }, false);
}

bool KixImport::GetSampleInfo(int iSmpl, CSampleInfo* pSampleInfo)
{
    if (!pSampleInfo)
        return false;
    pSampleInfo->Reset();
    return Guarded([&] { return OnGetSampleInfo(iSmpl, pSampleInfo); }, false);
}

template <class T> long KixImport::FetchFrames(CSampleInfo& sinfo, T* data, long dwMaxSize)
{
    // dwSmplEnd is the last frame, inclusive: with dwSmplEnd 999 and dwSeekPos 990, left is 10,
    // and a dwMaxSize of 4096 asks for 10 frames.
    if (sinfo.dwSeekPos > sinfo.dwSmplEnd || !data)
        return 0;
    const long long left = static_cast<long long>(sinfo.dwSmplEnd - sinfo.dwSeekPos) + 1;
    const long n = static_cast<long>(dwMaxSize < left ? dwMaxSize : left);
    if (n <= 0)
        return 0;
    long got = Guarded([&] { return OnGetSampleData(sinfo, data, n); }, 0L);
    // An importer's answer never advances the position past what it was asked for.
    if (got < 0)
        got = 0;
    if (got > n)
        got = n;
    // The position moves by the frames actually delivered, so the next call resumes there.
    sinfo.dwSeekPos += static_cast<uint64_t>(got);
    return got;
}

long KixImport::GetSampleData(CSampleInfo& sinfo, float* data, long dwMaxSize)
{
    return FetchFrames(sinfo, data, dwMaxSize);
}

long KixImport::GetSampleData(CSampleInfo& sinfo, short* data, long dwMaxSize)
{
    return FetchFrames(sinfo, data, dwMaxSize);
}

int KixImport::fsDriveCount()
{
    if (!m_pFileSys)
        return 0;
    // An empty drive list is asked for again before the count is given.
    if (m_pFileSys->DriveCount() == 0)
        m_pFileSys->GetDriveList();
    return m_pFileSys->DriveCount();
}

const char* KixImport::fsDriveName(int iDrive) const
{
    return m_pFileSys ? m_pFileSys->DriveName(iDrive) : "";
}

const char* KixImport::fsGetCurrentPath() const
{
    return m_pFileSys ? m_pFileSys->GetCurrentPath() : "";
}

int KixImport::fsFolderCount() const
{
    return m_pFileSys ? m_pFileSys->FolderCount() : 0;
}

const char* KixImport::fsFolderName(int iFolder) const
{
    return m_pFileSys ? m_pFileSys->FolderName(iFolder) : "";
}

bool KixImport::fsOpenFolder(const char* path)
{
    if (!m_pFileSys || !path)
        return false;
    const size_t len = strlen(path);
    // A path ending in a dot and three characters that the file system gives no format for
    // (negative) is opened as a bank: "X.ABC" has its dot at len - 4.
    if (len > 4 && path[len - 4] == '.' && m_pFileSys->GetFileFormat(path) < 0)
        return OpenBank(path);
    // With a trailing character after the name, as in "X.ABC/", that last character is cut off and
    // the rest tried as a bank.
    if (len > 5 && path[len - 5] == '.')
    {
        // A bank given as a folder path, with its separator at the end.
        const std::string bank(path, len - 1);
        if (m_pFileSys->GetFileFormat(bank.c_str()) < 0)
            return OpenBank(bank.c_str());
    }
    // The names of a bank opened before do not describe the folder.
    m_kixProg.Clear();
    m_kixSmpl.Clear();
    return m_pFileSys->OpenFolder(path);
}

bool KixImport::OpenBank(const char* path)
{
    // The lists are cleared first, so a failed open leaves no names from the previous bank.
    m_kixProg.Clear();
    m_kixSmpl.Clear();
    if (!m_pFileSys || !path)
        return false;
    // A standard file system opens the bank through the stream; otherwise the file system opens it
    // itself.
    const bool opened = m_pFileSys->IsStandard() ? m_pStream && m_pStream->OpenFile(path)
                                                 : m_pFileSys->OpenFile(path);
    return opened && Guarded([&] { return OnOpenBank(); }, false);
}

int KixImport::BankCount() const
{
    // Zero unless m_bBank is set.
    return m_bBank && m_pFileSys ? m_pFileSys->FileCount() : 0;
}

const char* KixImport::BankName(int iBank) const
{
    return m_bBank && m_pFileSys ? m_pFileSys->FileName(iBank) : "";
}

bool KixImport::OpenBank(int iBank)
{
    if (iBank < 0 || iBank >= BankCount())
        return false;
    char path[kPathSize];
    // The current path and bank name are joined as they stand, with no separator added.
    if (!QorStrCopyWhole(path, sizeof(path), m_pFileSys->GetCurrentPath()) ||
        !QorStrAppendWhole(path, sizeof(path), BankName(iBank)))
        return false;
    return OpenBank(path);
}

int KixImport::ProgramCount() const
{
    // Outside a bank, and with no program names from the importer, each file of the current folder
    // stands for a program; ProgramName follows the same rule, so indices match.
    if (!m_bBank && m_kixProg.GetCount() == 0 && m_pFileSys)
        return m_pFileSys->FileCount();
    return m_kixProg.GetCount();
}

const char* KixImport::ProgramName(int iProg) const
{
    if (!m_bBank && m_kixProg.GetCount() == 0 && m_pFileSys)
        return m_pFileSys->FileName(iProg);
    return m_kixProg.GetString(iProg);
}

bool KixImport::GetProgramInfo(int iProg, CProgramInfo* pProgInfo)
{
    if (!pProgInfo || iProg < 0 || iProg >= ProgramCount())
        return false;
    // In a standard folder each program is its own file, opened into the stream before the
    // importer reads it; in a bank the importer gets only the index.
    if (m_pFileSys && m_pFileSys->IsStandard() && !m_bBank)
    {
        char path[kPathSize];
        if (!QorStrCopyWhole(path, sizeof(path), m_pFileSys->GetCurrentPath()) ||
            !QorStrAppendWhole(path, sizeof(path), ProgramName(iProg)))
            return false;
        (void)QorStrCopyWhole(m_progPath, sizeof(m_progPath), path); // as large as path
        if (!m_pStream || !m_pStream->OpenFile(m_progPath))
            return false;
    }
    return Guarded([&] { return OnGetProgramInfo(iProg, pProgInfo); }, false);
}

int16_t KixImport::SampleType(int iSmpl)
{
    // A throw answers 0, as does SampleLink.
    return Guarded([&] { return OnSampleType(iSmpl); }, static_cast<int16_t>(0));
}

int16_t KixImport::SampleLink(int iSmpl)
{
    return Guarded([&] { return OnSampleLink(iSmpl); }, static_cast<int16_t>(0));
}

const char* KixImport::SamplePath(int iSmpl)
{
    // A null path from the importer becomes "", so callers can print it.
    const char* path = Guarded([&] { return OnSamplePath(iSmpl); }, "");
    return path ? path : "";
}

void KixImport::EjectDisc()
{
    if (m_pStream)
        m_pStream->EjectDisc();
}

// Prints the tree depth-first: a folder, its program names, then each sub-folder and each bank,
// the banks without descending further.
void KixImport::PrintFolder(FILE* fOut, const char* path, bool bBank)
{
    if (!fOut || !path || !m_pFileSys)
        return;
    std::string folder(path);
    // A separator is appended so that names can be joined to the folder path.
    if (folder.empty() || folder.back() != CFileSystem::kSeparator)
        folder += CFileSystem::kSeparator;
    fprintf(fOut, "%s\n", folder.c_str());
    if (!fsOpenFolder(folder.c_str()))
        return;
    for (int i = 0; i < ProgramCount(); i++)
        fprintf(fOut, "   %s\n", ProgramName(i));
    if (bBank)
        return;
    // Opening a sub-folder replaces the lists, so the names are taken first.
    std::vector<std::string> folders;
    std::vector<std::string> banks;
    for (int i = 0; i < m_pFileSys->FolderCount(); i++)
        folders.push_back(folder + m_pFileSys->FolderName(i));
    // Files the file system gives no format for (negative) are taken as banks.
    for (int i = 0; i < m_pFileSys->FileCount(); i++)
        if (m_pFileSys->GetFileFormat(m_pFileSys->FileName(i)) < 0)
            banks.push_back(folder + m_pFileSys->FileName(i));
    for (const std::string& sub : folders)
        PrintFolder(fOut, sub.c_str(), false);
    for (const std::string& bank : banks)
        PrintFolder(fOut, bank.c_str(), true);
}

bool KixImport::CreateDiscReport(const char* path)
{
    FILE* f = QorFileOpen(path, "w");
    if (!f)
        return false;
    // Only drive 0 is listed; with no drives the report is created empty.
    if (fsDriveCount() > 0)
        PrintFolder(f, fsDriveName(0), false);
    // The result comes from fclose, so a failure to flush the written report fails the call.
    return fclose(f) == 0;
}

#pragma once
#include "CDataStream.h"
#include "CFileSystem.h"
#include "CProgramInfo.h"
#include "CSampleInfo.h"
#include "KixItemList.h"

#include <cstdint>
#include <cstdio>

// The common front of all sample importers. An importer derives from KixImportEx and overrides
// the On... operations of its format; callers use the public operations, which call the
// importer inside a catch-all so that an importer that throws only yields a failure result.
//
// Frames: dwMaxSize, the results of GetSampleData and the positions in CSampleInfo count frames;
// a stereo frame is two values, left then right.
class KixImport
{
  public:
    static constexpr int kPathSize = kQorFolderPathSize;
    static constexpr int kFormatSize = 64;

    KixImport();
    KixImport(const KixImport&) = delete;
    KixImport& operator=(const KixImport&) = delete;
    // Deletes the stream and the file system that were handed over (AutoDiscard).
    virtual ~KixImport();

    // True when both are set. Builds the file system's drive list at once. A stream or file
    // system replaced by another one is let go as on destruction.
    bool SetStreamAndFile(CDataStream* pStream, CFileSystem* pFileSys);
    void SetFormatLabel(const char* name);
    const char* GetFormatLabel() const { return m_format; }
    void AutoRenameSamples(bool bAuto) { m_bAutoRenameSample = bAuto; }
    CFileSystem* GetFileSystem() const { return m_pFileSys; }
    bool IsBankEnable() const { return m_bBank; }

    // Reads the program of the file at path (the first of a bank). The record is reset first
    // and stays reset when the file cannot be opened. A path that does not fit m_progPath is
    // refused.
    bool GetProgramInfo(const char* path, CProgramInfo* pProgInfo);
    // Describes a sample into a freshly reset record.
    bool GetSampleInfo(int iSmpl, CSampleInfo* pSampleInfo);
    // Delivers the next frames of the sample from sinfo.dwSeekPos on, at most dwMaxSize and never
    // past dwSmplEnd, and advances dwSeekPos. 0 once every frame has been delivered, and also
    // when the importer delivers nothing, so callers stop.
    long GetSampleData(CSampleInfo& sinfo, float* data, long dwMaxSize);
    long GetSampleData(CSampleInfo& sinfo, short* data, long dwMaxSize);

    // Browsing a source medium: drives hold folders, folders hold program or bank files, a bank
    // holds programs and samples.
    int fsDriveCount();
    const char* fsDriveName(int iDrive) const;
    const char* fsGetCurrentPath() const;
    int fsFolderCount() const;
    const char* fsFolderName(int iFolder) const;
    bool fsOpenFolder(const char* path);
    bool OpenBank(const char* path);
    int BankCount() const;
    const char* BankName(int iBank) const;
    bool OpenBank(int iBank);
    int ProgramCount() const;
    const char* ProgramName(int iProg) const;
    // Does not reset the record first.
    bool GetProgramInfo(int iProg, CProgramInfo* pProgInfo);
    int SampleCount() const { return m_kixSmpl.GetCount(); }
    const char* SampleName(int iSmpl) const { return m_kixSmpl.GetString(iSmpl); }
    int16_t SampleType(int iSmpl);
    int16_t SampleLink(int iSmpl);
    const char* SamplePath(int iSmpl);
    void EjectDisc();
    // Writes the folder's path and its program names; without bBank also every sub-folder and
    // bank file below it.
    void PrintFolder(FILE* fOut, const char* path, bool bBank);
    // PrintFolder of the first drive into the text file at path.
    bool CreateDiscReport(const char* path);

  protected:
    virtual bool OnOpenBank() { return false; }
    virtual bool OnGetProgramInfo(int, CProgramInfo*) { return false; }
    virtual const char* OnSamplePath(int) { return ""; }
    virtual int16_t OnSampleType(int) { return 0; }
    virtual int16_t OnSampleLink(int) { return 0; }
    virtual bool OnGetSampleInfo(int, CSampleInfo*) { return false; }
    virtual long OnGetSampleData(CSampleInfo&, short*, long) { return 0; }
    virtual long OnGetSampleData(CSampleInfo&, float*, long) { return 0; }

    KixItemList m_kixProg;
    KixItemList m_kixSmpl;
    CDataStream* m_pStream = nullptr;
    CFileSystem* m_pFileSys = nullptr;
    char m_progPath[kPathSize] = {};
    bool m_bBank = false;
    bool m_bSamplePath = false;
    char m_format[kFormatSize] = {};
    bool m_bAutoRenameSample = false;

  private:
    template <class T> long FetchFrames(CSampleInfo& sinfo, T* data, long dwMaxSize);
};

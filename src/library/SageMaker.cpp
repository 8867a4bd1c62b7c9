#include "SageMaker.h"

#include "CFileSystemStd.h"
#include "CImportRex.h"
#include "CProgramInfo.h"
#include "CRawFile.h"
#include "CSampleInfo.h"
#include "QevUtils.h"
#include "QorString.h"
#include "SageAif.h"

#include <climits>
#include <cstdio>
#include <cstring>
#include <new>

namespace
{
// The length, at most len, of the longest prefix of text that does not end inside a UTF-8
// sequence. Bytes that are no UTF-8 are left as they are.
size_t WholeCharacters(const char* text, size_t len)
{
    // The last character starts at most three continuation bytes back.
    size_t start = len;
    while (start > 0 && len - start < 3 &&
           (static_cast<unsigned char>(text[start - 1]) & 0xC0) == 0x80)
        start--;
    if (start == 0)
        return len;
    const unsigned char lead = static_cast<unsigned char>(text[start - 1]);
    if (lead < 0xC0)
        return len;
    const size_t need = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
    return len - (start - 1) < need ? start - 1 : len;
}
} // namespace

SageMaker::SageMaker()
    : m_pImport(nullptr), m_dir_dest(), m_root{}, m_audio(nullptr), m_bSuiteOpen(false)
{
    KeepBuffersInHeap();
    m_audio = new (std::nothrow) float[kAudioSize];
}

SageMaker::~SageMaker()
{
    delete m_pImport;
    delete[] m_audio;
}

bool SageMaker::InitImport()
{
    if (m_pImport)
        return true;
    CRawFile* stream = new (std::nothrow) CRawFile;
    CFileSystemStd* files = new (std::nothrow) CFileSystemStd;
    CImportRex* rex = new (std::nothrow) CImportRex;
    if (!stream || !files || !rex)
    {
        delete stream;
        delete files;
        delete rex;
        return false;
    }
    // Both belong to the importer from here on.
    stream->AutoDiscard();
    files->AutoDiscard();
    files->RegisterFileExtn(".rcy", 0);
    files->RegisterFileType(0x2E726578, 1); // '.rex'
    files->RegisterFileType(0x2E727832, 2); // '.rx2'
    m_pImport = rex;
    m_pImport->SetStreamAndFile(stream, files);
    return true;
}

CImportRex* SageMaker::Rex() const
{
    // InitImport makes no other importer.
    return static_cast<CImportRex*>(m_pImport);
}

bool SageMaker::InitFolder()
{
    if (m_root[0])
        return m_dir_dest.SetPath(m_root);
    if (!SetStartFolder() || !m_dir_dest.OpenFolder("Spectrasonics"))
        return false;
    if (!m_dir_dest.OpenFolder("SAGE") && !m_dir_dest.OpenAlias("SAGE"))
        return false;
    // When it cannot be made, "SAGE" itself serves as the root.
    m_dir_dest.CreateFolder("SAGE Libraries");
    return QorStrCopyWhole(m_root, sizeof m_root, m_dir_dest.GetPath());
}

bool SageMaker::FolderExist(const char* folder)
{
    if (!InitFolder())
        return false;
    m_dir_dest.CreateFolder("User Libraries");
    return m_dir_dest.OpenFolder(folder);
}

bool SageMaker::CreateSuite(const char* folder, const char* name)
{
    m_bSuiteOpen = false;
    m_loopNames.clear();
    if (!folder || !name || !InitFolder())
        return false;
    // A level that cannot be entered would put the suite's files into its parent.
    if (!m_dir_dest.CreateFolder("User Libraries") || !m_dir_dest.CreateFolder(folder) ||
        !m_dir_dest.CreateFolder(name))
        return false;
    if (!OpenFile(m_dir_dest.MakeFilePath("data.xml", nullptr)))
        return false;
    OpenSuite(name);
    m_bSuiteOpen = true;
    return true;
}

bool SageMaker::CloseSuite()
{
    if (!m_bSuiteOpen)
        return false;
    m_bSuiteOpen = false;
    SageFile::CloseSuite();
    return CloseFile();
}

void SageMaker::BaseLoopName(const char* path, char* name)
{
    const char* file = FileName(path);
    size_t len = strlen(file);
    if (len >= 5)
        len -= 4;
    if (len > kLoopNameSize - 1)
        len = kLoopNameSize - 1;
    QorStrCopyN(name, kLoopNameSize, file, WholeCharacters(file, len));
}

bool SageMaker::NameTaken(const std::string& name) const
{
    for (const std::string& taken : m_loopNames)
    {
        if (taken == name)
            return true;
    }
    return false;
}

void SageMaker::LoopName(const char* path, char* name) const
{
    BaseLoopName(path, name);
    const std::string base(name);
    for (int n = 1; NameTaken(name); n++)
    {
        char suffix[16];
        snprintf(suffix, sizeof suffix, "(%d)", n);
        size_t keep = kLoopNameSize - 1 - strlen(suffix);
        if (keep > base.size())
            keep = base.size();
        const std::string candidate = base.substr(0, WholeCharacters(base.data(), keep)) + suffix;
        QorStrCopy(name, kLoopNameSize, candidate.c_str());
    }
}

void SageMaker::TakeLoopName(const char* name)
{
    m_loopNames.emplace_back(name);
}

float SageMaker::LoopTempo(int32_t fOriginalTempo)
{
    return static_cast<float>(fOriginalTempo) / 1000.0f;
}

bool SageMaker::AddRexFile(const char* path)
{
    // A suite whose description cannot be written takes no more loops.
    if (!m_bSuiteOpen || !m_hFile || ferror(m_hFile) || !m_pImport || !m_audio || !path)
        return false;
    char name[kLoopNameSize];
    LoopName(path, name);

    CProgramInfo prog;
    REXInfo info;
    if (!m_pImport->GetProgramInfo(path, &prog) || !Rex()->GetRexInfo(&info))
        return false;

    // The last slice's rate and depth hold; one mono slice makes the file mono.
    const int n = prog.kgGetSize();
    long rate = 44100;
    int channels = 2;
    int bits = 16;
    long long frames = 0;
    std::vector<uint32_t> sliceFrames;
    for (int k = 0; k < n; k++)
    {
        const CKeygroupInfo* kg = prog.kgGetAt(k);
        CSampleInfo sinfo;
        if (!m_pImport->GetSampleInfo(kg->zone[0].iSmpl, &sinfo))
            return false;
        sliceFrames.push_back(sinfo.dwSmplEnd + 1);
        frames += sliceFrames.back();
        rate = static_cast<long>(sinfo.frequency);
        bits = sinfo.bits;
        if (kg->zone[0].sType == 0)
            channels = 1;
    }
    // The audio file counts frames in 32 bits and data.xml in signed numbers; only 16 and 24
    // bits have samples to write.
    if (frames > INT32_MAX || (bits != 16 && bits != 24))
        return false;

    const char* folderPath = m_dir_dest.MakeFilePath(name, nullptr);
    if (!folderPath)
        return false;
    const std::string folder(folderPath);
    // A folder of an earlier run is used again and kept whatever happens.
    const bool existed = QevFileExist(folder.c_str());
    if (!m_dir_dest.CreateFolder(name))
        return false;
    const char* audioPath = m_dir_dest.MakeFilePath("Audio", nullptr);
    const std::string audio(audioPath ? audioPath : "");
    m_dir_dest.CloseFolder(name);
    if (!audioPath ||
        !WriteAudio(audio.c_str(), prog, static_cast<uint32_t>(frames), rate, channels, bits))
    {
        if (!existed)
            RemoveFolder(folder.c_str());
        return false;
    }

    // The description follows the audio that is in place.
    std::vector<long> sliceTicks;
    for (int i = 0; i < n; i++)
        sliceTicks.push_back(Rex()->GetSliceTickPos(i));
    DescribeLoop(name, sliceFrames, sliceTicks, info);
    TakeLoopName(name);
    return fflush(m_hFile) == 0 && !ferror(m_hFile);
}

void SageMaker::DescribeLoop(const char* name, const std::vector<uint32_t>& sliceFrames,
                             const std::vector<long>& sliceTicks, const REXInfo& info)
{
    long frames = 0;
    for (uint32_t size : sliceFrames)
        frames += static_cast<long>(size);
    OpenLoop(name, frames - 1);
    long offset = 0;
    for (uint32_t size : sliceFrames)
    {
        AddSlice(offset, offset + static_cast<long>(size) - 1);
        offset += static_cast<long>(size);
    }
    OpenSeq(LoopTempo(info.fOriginalTempo), kTicksPerQuarter, info.fTimeSignNom,
            info.fTimeSignDenom);
    const long length = info.fPPQLength;
    const size_t n = sliceTicks.size();
    for (size_t i = 0; i < n; i++)
    {
        const long next = i + 1 < n ? sliceTicks[i + 1] : length;
        AddStep(sliceTicks[i], next - 1, static_cast<int>(i));
    }
    AddStep(length, -1, -1);
    CloseSeq();
    CloseLoop();
}

bool SageMaker::WriteAudio(const char* path, const CProgramInfo& prog, uint32_t frames, long rate,
                           int channels, int bits)
{
    SageAif aif;
    if (!aif.CreateAif(path, static_cast<long>(frames), rate, channels, bits))
        return false;
    for (int k = 0; k < prog.kgGetSize(); k++)
    {
        const CKeygroupInfo* kg = prog.kgGetAt(k);
        CSampleInfo sinfo;
        if (!m_pImport->GetSampleInfo(kg->zone[0].iSmpl, &sinfo))
            return false;
        // Never more frames than the buffer holds, whatever the slice's layout.
        const long block = kg->zone[0].sType == 0 ? kAudioSize : kAudioSize / 2;
        for (uint32_t left = sinfo.dwSmplEnd + 1; left > 0;)
        {
            const long want = left < static_cast<uint32_t>(block) ? static_cast<long>(left) : block;
            const long got = m_pImport->GetSampleData(sinfo, m_audio, want);
            // Frames missing before the slice's end would shift every later one.
            if (got <= 0)
                return false;
            aif.AddAudio(m_audio, got);
            left -= static_cast<uint32_t>(got);
        }
    }
    return aif.CloseAif();
}

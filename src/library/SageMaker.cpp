/*
 * Converts loop files into an instrument's user library: each suite becomes "User Libraries" /
 * folder / name below the library root, with one subfolder per loop holding an "Audio" file,
 * described by the suite's data.xml written through the SageFile base. CreateSuite opens a suite,
 * AddRexFile or KeepEarlierLoop adds loops one at a time, and CloseSuite or CloseSuiteInBackground
 * ends it. Audio goes into m_batch under temporary names and is put in place by a SuiteCommit. A
 * LoopReader thread reads the next loop while the current one is written, and m_dir_dest is the
 * single cursor that every folder step moves. Fail and FailFile record the reason in m_failure and
 * return false, so callers can return them directly.
 */
#include "SageMaker.h"

#include "CFileSystemStd.h"
#include "CImportRex.h"
#include "CRawFile.h"
#include "QevUtils.h"
#include "QorPath.h"
#include "QorString.h"
#include "QorText.h"
#include "SageAif.h"
#include "TempPath.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <new>

namespace
{
// Files the suite itself writes beside its loop folders: no loop may take their names.
const char* const kSuiteFiles[] = {"data.xml", "data.xml.quenzar-tmp"};

// The value of attribute key in an element's start tag written by SageFile, entities decoded.
bool AttributeOf(const std::string& element, const char* key, std::string* value)
{
    // Only the element's first line, its start tag, is searched: a match after the first newline
    // is ignored, and with no newline the whole text counts. For a first line <LOOP NAME =
    // "A&amp;B"> and key "NAME", value becomes "A&B".
    const std::string mark = std::string(" ") + key + " = \"";
    const size_t tagEnd = element.find('\n');
    const size_t at = element.find(mark);
    if (at == std::string::npos || at > tagEnd)
        return false;
    const size_t begin = at + mark.size();
    const size_t end = element.find('"', begin);
    if (end == std::string::npos || end > tagEnd)
        return false;
    static const std::pair<const char*, char> kEntities[] = {
        {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}};
    value->clear();
    // Each entity is tried at every position; any other byte, including a lone '&', is copied as
    // it is.
    for (size_t i = begin; i < end;)
    {
        bool decoded = false;
        for (const auto& e : kEntities)
        {
            if (element.compare(i, strlen(e.first), e.first) == 0)
            {
                value->push_back(e.second);
                i += strlen(e.first);
                decoded = true;
                break;
            }
        }
        if (!decoded)
            value->push_back(element[i++]);
    }
    return true;
}
} // namespace

SageMaker::SageMaker()
    : m_pImport(), m_dir_dest(), m_root{}, m_bSuiteOpen(false), m_audioBytes(0),
      m_bWindowsLibrary(false)
{
    KeepBuffersInHeap();
}

SageMaker::~SageMaker()
{
    // A suite still being put in place in the background finishes before any member is destroyed.
    WaitForClosing();
    // The reading thread ends before the importer it uses.
    m_pReader.reset();
}

bool SageMaker::InitImport()
{
    // Only the first successful call builds the importer; later calls return at once.
    if (m_pImport)
        return true;
    try
    {
        // Each part stays in a unique_ptr until its ownership moves, so a bad_alloc at any step
        // frees what was made and leaves m_pImport empty.
        auto stream = std::make_unique<CRawFile>();
        auto files = std::make_unique<CFileSystemStd>();
        auto rex = std::make_unique<CImportRex>();
        // The reader keeps raw pointers to the importer and the stream; the importer then holds
        // the stream, and m_pImport holds the importer.
        auto reader = std::make_unique<LoopReader>(rex.get(), stream.get());
        // Loop files are read whole: in the largest blocks, with the fewest calls.
        stream->SetBufferSize(CRawFile::kMaxBlocSize);
        files->RegisterFileExtn(".rcy", 0);
        files->RegisterFileType(0x2E726578, 1); // '.rex'
        files->RegisterFileType(0x2E727832, 2); // '.rx2'
        // Both belong to the importer from here on.
        stream->AutoDiscard();
        files->AutoDiscard();
        rex->SetStreamAndFile(stream.release(), files.release());
        m_pReader = std::move(reader);
        m_pImport = std::move(rex);
    }
    catch (const std::bad_alloc&)
    {
        return false;
    }
    return true;
}

void SageMaker::SetLibraryFolder(const char* sageFolder)
{
    // A null folder is stored as empty, which InitFolder treats as no given folder.
    m_sageFolder = sageFolder ? sageFolder : "";
    // Clearing the cached root makes the next InitFolder look it up again with the new setting.
    m_root[0] = 0;
}

bool SageMaker::InitFolder()
{
    // Once found, the root is only entered again; a failure here is that of SetPath.
    if (m_root[0])
        return m_dir_dest.SetPath(m_root);
    if (!m_sageFolder.empty())
    {
        // A given folder serves as "SAGE" itself and must already exist; nothing is created above
        // it.
        if (!m_dir_dest.SetPath(m_sageFolder.c_str()) || !QevDirExist(m_dir_dest.GetPath()))
            return false;
    }
    else if (!SetStartFolder() || !m_dir_dest.OpenFolder("Spectrasonics") ||
             (!m_dir_dest.OpenFolder("SAGE") && !m_dir_dest.OpenAlias("SAGE")))
        return false;
    // When it cannot be made, "SAGE" itself serves as the root.
    m_dir_dest.CreateFolder("SAGE Libraries");
    // The cursor's path, with its delimiter, becomes the cached root; the call fails when
    // QorStrCopyWhole does.
    return QorStrCopyWhole(m_root, sizeof m_root, m_dir_dest.GetPath());
}

bool SageMaker::FolderExist(const char* folder)
{
    if (!InitFolder())
        return false;
    // Creating "User Libraries" enters it, so folder is looked for there.
    m_dir_dest.CreateFolder("User Libraries");
    return m_dir_dest.OpenFolder(folder);
}

bool SageMaker::Fail(SageFailure failure)
{
    // Returning false lets callers write return Fail(...) and Run() || Fail(...).
    m_failure = failure;
    return false;
}

bool SageMaker::FailFile(QorErr err)
{
    return Fail(SageFileFailure(err));
}

bool SageMaker::CanWriteLibrary(std::string* folder)
{
    if (!InitFolder())
    {
        *folder = m_root;
        return false;
    }
    const bool entered = m_dir_dest.CreateFolder("User Libraries");
    *folder = m_dir_dest.GetPath();
    if (!entered)
        return false;
    // The probe file is created and then deleted; both the close and the delete must succeed.
    const char* probe = m_dir_dest.MakeFilePath("write-check", kTempSuffix);
    FILE* file = probe ? QorFileOpen(probe, "wb") : nullptr;
    if (!file)
        return false;
    const bool closed = fclose(file) == 0;
    return QevFileDelete(probe) && closed;
}

bool SageMaker::CreateSuite(const char* folder, const char* name)
{
    // Nothing read ahead for an earlier suite is converted into this one.
    if (m_pReader)
        m_pReader->Stop();
    // All per-suite state is reset before any check, so a failed CreateSuite leaves no suite open
    // and nothing of the earlier one.
    m_bSuiteOpen = false;
    m_loopNames.clear();
    m_earlier.clear();
    // An earlier suite never closed is not put in place.
    m_batch.Discard();
    m_newFolders.clear();
    if (!folder || !name)
        return Fail({SageErr::kNoSuiteName});
    if (!InitFolder())
        return Fail({SageErr::kNoLibraryFolder});
    // A level that cannot be entered would put the suite's files into its parent.
    if (!m_dir_dest.CreateFolder("User Libraries") || !m_dir_dest.CreateFolder(folder) ||
        !m_dir_dest.CreateFolder(name))
        return FailFile(m_dir_dest.Error());
    // A suite of the same folder still closing owns its data.xml's temporary name.
    std::error_code ec;
    // With an error code, equivalent gives false when either path cannot be compared, and then no
    // wait is made.
    if (!m_closingFolder.empty() &&
        std::filesystem::equivalent(std::filesystem::u8path(m_closingFolder),
                                    std::filesystem::u8path(m_dir_dest.GetPath()), ec))
        WaitForClosing();
    const char* dataPath = m_dir_dest.MakeFilePath("data.xml", nullptr);
    if (!dataPath)
        return FailFile(m_dir_dest.Error());
    // Read before OpenFile, so m_earlier holds what the previous run wrote.
    ReadEarlier(dataPath);
    SetLineBreak(m_bWindowsLibrary ? "\r\n" : "\n");
    if (!OpenFile(dataPath))
        return FailFile(FileError());
    OpenSuite(name);
    m_bSuiteOpen = true;
    return true;
}

void SageMaker::ReadEarlier(const char* path)
{
    std::string bytes;
    // No earlier data.xml: nothing to keep.
    if (!QorReadFile(path, bytes))
        return;
    // Its elements are written again with this run's line breaks.
    std::string xml;
    // Dropping every CR makes CR LF and LF files parse alike.
    for (char c : bytes)
        if (c != '\r')
            xml.push_back(c);
    const std::string open = "\n<LOOP ";
    const std::string close = "\n</LOOP>";
    // An element must start at the beginning of a line; one whose closing tag comes after the next
    // start is skipped as unclosed.
    for (size_t at = xml.find(open); at != std::string::npos; at = xml.find(open, at + 1))
    {
        const size_t end = xml.find(close, at);
        const size_t next = xml.find(open, at + 1);
        if (end == std::string::npos || (next != std::string::npos && next < end))
            continue;
        // With "\n<LOOP " at 10 and "\n</LOOP>" at 50, the element is the 47 characters from 11,
        // ending with '>'.
        const std::string element = xml.substr(at + 1, end + close.size() - at - 1);
        std::string name;
        // Elements without a NAME attribute are dropped; entries are appended, so duplicate names
        // are kept in file order.
        if (AttributeOf(element, "NAME", &name))
            m_earlier.emplace_back(name, element);
    }
}

bool SageMaker::KeepEarlierLoop(const char* path)
{
    if (!m_bSuiteOpen || !path || WriteFailed())
        return false;
    char name[kLoopNameSize];
    LoopName(path, name);
    // Only the first earlier element with the name is tried: when its audio is missing, the call
    // fails without looking at later duplicates.
    for (const auto& earlier : m_earlier)
    {
        if (!QevSameFileName(earlier.first.c_str(), name))
            continue;
        // The name is not taken in this run, so nothing of this run has touched its folder.
        if (!m_dir_dest.OpenFolder(name))
            return false;
        const char* audio = m_dir_dest.MakeFilePath("Audio", nullptr);
        // An empty or missing "Audio" counts as not in place.
        const bool inPlace = audio && QevFileSize(audio) > 0;
        m_dir_dest.CloseFolder(name);
        if (!inPlace)
            return false;
        AddElement(earlier.second.c_str());
        TakeLoopName(name);
        return true;
    }
    return false;
}

bool SageMaker::EnterProduct(const char* folder)
{
    return InitFolder() && m_dir_dest.OpenFolder("User Libraries") && m_dir_dest.OpenFolder(folder);
}

bool SageMaker::RemoveIfEmpty(const std::string& path, std::vector<std::string>* left)
{
    // When RemoveFolder fails, the folder's entries are listed. If they cannot be listed, the
    // folder's own path is listed, so *left always grows on failure.
    if (RemoveFolder(path.c_str()))
        return true;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::u8path(path), ec))
        left->push_back(entry.path().u8string());
    if (left->empty())
        left->push_back(path);
    return false;
}

bool SageMaker::RemoveSuite(const char* folder, const char* name, std::vector<std::string>* left)
{
    // Cleared first, so Failure() after a true return shows no stale reason.
    m_failure = SageFailure();
    if (!EnterProduct(folder) || !m_dir_dest.OpenFolder(name))
        return Fail({SageErr::kNotInstalled});
    const std::string suite = m_dir_dest.GetPath();
    // GetPath ends with the delimiter, so names are appended directly, and substr drops the last
    // character to name the folder itself.
    const std::string data = suite + "data.xml";
    ReadEarlier(data.c_str());
    const size_t before = left->size();
    for (const auto& loop : m_earlier)
    {
        // Only folders the installation makes: a name that would leave the suite is no loop's.
        if (!CDir::ValidName(loop.first.c_str()) || !m_dir_dest.OpenFolder(loop.first.c_str()))
            continue;
        const std::string path = m_dir_dest.GetPath();
        m_dir_dest.CloseFolder(loop.first.c_str());
        QevFileDelete((path + "Audio").c_str());
        RemoveIfEmpty(path.substr(0, path.size() - 1), left);
    }
    m_earlier.clear();
    QevFileDelete(data.c_str());
    RemoveIfEmpty(suite.substr(0, suite.size() - 1), left);
    // Removed means removed on the disk.
    const bool synced = SyncFoldersUp(suite);
    // Only entries added by this call count; kFilesStay then replaces any sync failure.
    if (left->size() > before)
        return Fail({SageErr::kFilesStay});
    return synced;
}

bool SageMaker::RemoveProduct(const char* folder, std::vector<std::string>* left)
{
    // A product that cannot be entered counts as already removed.
    if (!EnterProduct(folder))
        return true;
    const std::string product = m_dir_dest.GetPath();
    const bool removed = RemoveIfEmpty(product.substr(0, product.size() - 1), left);
    return SyncFoldersUp(product) && removed;
}

std::unique_ptr<SuiteCommit> SageMaker::EndSuite()
{
    // A loop read ahead is not converted: the run was stopped before it.
    if (m_pReader)
        m_pReader->Stop();
    if (!m_bSuiteOpen)
    {
        Fail({SageErr::kSuiteNotOpen});
        return nullptr;
    }
    m_bSuiteOpen = false;
    // Closing tags are written before FinishFile; its result is not checked here because
    // FileError() is handed to the commit.
    SageFile::CloseSuite();
    (void)FinishFile();
    auto commit = std::make_unique<SuiteCommit>(std::move(m_batch), m_destTemp, m_dest,
                                                FileError(), std::move(m_newFolders),
                                                m_root[0] ? TopFolder() : std::string());
    // The moved-from batch is replaced by a fresh one carrying the current sync setting.
    m_batch = DurableBatch();
    m_batch.SetSyncs(m_bSyncs);
    m_newFolders.clear();
    return commit;
}

bool SageMaker::CloseSuite()
{
    // Waiting first keeps suites put in place in the order they were closed.
    WaitForClosing();
    std::unique_ptr<SuiteCommit> commit = EndSuite();
    if (!commit)
        return false;
    // A failed commit's reason becomes this object's failure.
    return commit->Run() || Fail(commit->Failure());
}

void SageMaker::CloseSuiteInBackground(const std::function<void(bool, const SageFailure&)>& done)
{
    // Before the reader stops with the suite.
    (void)m_closer.Start();
    WaitForClosing();
    std::shared_ptr<SuiteCommit> commit = EndSuite();
    if (!commit)
    {
        // With no suite open, done runs on this thread with the failure EndSuite recorded.
        done(false, m_failure);
        return;
    }
    // Recorded so that a CreateSuite of the same folder waits for this commit first.
    m_closingFolder = commit->Folder();
    m_closer.Close(commit, done);
}

void SageMaker::WaitForClosing()
{
    m_closer.Wait();
    m_closingFolder.clear();
}

void SageMaker::FinishClosing()
{
    m_closer.Stop();
    m_closingFolder.clear();
}

void SageMaker::SetSyncs(bool bOn)
{
    // Both the base and the current batch are set; EndSuite copies the setting to each new batch.
    SageFile::SetSyncs(bOn);
    m_batch.SetSyncs(bOn);
}

bool SageMaker::SyncFoldersUp(const std::string& path)
{
    QorErr err = QorErr::kNone;
    // Without a root nothing is synced and the call succeeds; otherwise the batch's error becomes
    // the failure.
    return !m_root[0] || m_batch.SyncFoldersUp(path, TopFolder(), &err) || FailFile(err);
}

std::string SageMaker::TopFolder() const
{
    // m_root ends with a delimiter, which is cut before taking its folder: the parent of the
    // library root.
    return QorFolderOf(std::string(m_root, strlen(m_root) - 1));
}

void SageMaker::BaseLoopName(const char* path, char* name)
{
    const char* file = FileName(path);
    size_t len = strlen(file);
    // The last four characters are dropped only when at least one stays: "loop.rx2" gives "loop",
    // while "a.rx" stays whole.
    if (len >= 5)
        len -= 4;
    if (len > kLoopNameSize - 1)
        len = kLoopNameSize - 1;
    // QorUtf8Whole shortens len to a character boundary, so a multibyte character is not split at
    // the cut.
    QorStrCopyN(name, kLoopNameSize, file, QorUtf8Whole(file, len));
}

bool SageMaker::NameTaken(const std::string& name) const
{
    // The suite's own file names are reserved as well as the loops' names.
    for (const char* file : kSuiteFiles)
    {
        if (QevSameFileName(file, name.c_str()))
            return true;
    }
    for (const std::string& taken : m_loopNames)
    {
        if (QevSameFileName(taken.c_str(), name.c_str()))
            return true;
    }
    return false;
}

void SageMaker::LoopName(const char* path, char* name) const
{
    BaseLoopName(path, name);
    const std::string base(name);
    // n counts up until a name is free: "Drum" taken gives "Drum(1)", then "Drum(2)". With "(1)",
    // keep is 64 - 1 - 3 = 60 bytes of the base.
    for (int n = 1; NameTaken(name); n++)
    {
        char suffix[16];
        snprintf(suffix, sizeof suffix, "(%d)", n);
        size_t keep = kLoopNameSize - 1 - strlen(suffix);
        // A short base is kept whole.
        if (keep > base.size())
            keep = base.size();
        const std::string candidate = base.substr(0, QorUtf8Whole(base.data(), keep)) + suffix;
        QorStrCopy(name, kLoopNameSize, candidate.c_str());
    }
}

void SageMaker::TakeLoopName(const char* name)
{
    m_loopNames.emplace_back(name);
}

float SageMaker::LoopTempo(int32_t fOriginalTempo)
{
    // Thousandths to whole beats per minute: 120000 gives 120.0.
    return static_cast<float>(fOriginalTempo) / 1000.0f;
}

bool SageMaker::AddRexFile(const char* path, const char* nextPath)
{
    m_failure = SageFailure();
    // A suite whose data.xml is not open takes no loops.
    if (!path || !m_bSuiteOpen || !m_hFile)
        return Fail({SageErr::kSuiteNotOpen});
    // A suite whose description cannot be written takes no more loops.
    if (WriteFailed())
        return FailFile(FileError());
    if (!m_pReader)
        return FailFile(QorErr::kNoMemory);
    try
    {
        return ConvertLoop(path, nextPath);
    }
    catch (const std::bad_alloc&)
    {
        // Only this loop is lost; the run goes on with the next one, read again.
        m_pReader->Stop();
        return FailFile(QorErr::kNoMemory);
    }
}

bool SageMaker::ConvertLoop(const char* path, const char* nextPath)
{
    char name[kLoopNameSize];
    // Named before anything is read, from the names taken so far in the suite.
    LoopName(path, name);
    if (!m_pReader->Expect(path))
        return Fail({SageErr::kNoReaderThread});
    // Without a thread for it, the next loop is read when its turn comes.
    if (nextPath)
        (void)m_pReader->Queue(nextPath);
    const LoopReader::Header header = m_pReader->ReadHeader();
    if (!header.ok)
        return Fail(header.failure);

    const char* folderPath = m_dir_dest.MakeFilePath(name, nullptr);
    const std::string folder(folderPath ? folderPath : "");
    // A folder of an earlier run is used again and kept whatever happens.
    const bool existed = folderPath && QevFileExist(folder.c_str());
    if (!folderPath || !m_dir_dest.CreateFolder(name))
    {
        // SkipLoop consumes the loop's frames, so the reader is ready for the next one.
        m_pReader->SkipLoop();
        return FailFile(m_dir_dest.Error());
    }
    const char* audioPath = m_dir_dest.MakeFilePath("Audio", nullptr);
    const std::string audio(audioPath ? audioPath : "");
    // Saved before CloseFolder, which may change the cursor's error.
    const QorErr pathError = m_dir_dest.Error();
    m_dir_dest.CloseFolder(name);
    bool written = false;
    try
    {
        if (audioPath)
            written = WriteAudio(audio.c_str(), header);
        else
        {
            m_pReader->SkipLoop();
            FailFile(pathError);
        }
    }
    catch (const std::bad_alloc&)
    {
        m_pReader->Stop();
        FailFile(QorErr::kNoMemory);
    }
    if (!written)
    {
        // Only a folder this call made is removed, and RemoveFolder removes it only when it is
        // empty.
        if (!existed)
            RemoveFolder(folder.c_str());
        return false;
    }
    if (!existed)
        m_newFolders.emplace_back(folder, audio);
    // Computed in 64 bits: 44100 frames of 2 channels at 16 bits give 44100 * 4 bytes plus
    // SageAif::kHeaderSize.
    m_audioBytes = static_cast<uint64_t>(header.frames) *
                       static_cast<uint64_t>(header.channels * header.bits / 8) +
                   SageAif::kHeaderSize;

    // The description follows the audio that is in place.
    DescribeLoop(name, header.sliceFrames, header.sliceTicks, header.info);
    // The name is taken only once the description is written.
    TakeLoopName(name);
    // The flush makes a write error show now; the file's recorded error is preferred to the
    // flush's.
    if (fflush(m_hFile) != 0 || WriteFailed())
        return FailFile(WriteFailed() ? FileError() : QorLastError());
    return true;
}

void SageMaker::DescribeLoop(const char* name, const std::vector<uint32_t>& sliceFrames,
                             const std::vector<long>& sliceTicks, const REXInfo& info)
{
    // The loop's last frame is the total minus one; slices are inclusive ranges laid end to end.
    // Sizes 100 and 200 give slices 0–99 and 100–299 and a loop end of 299.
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
    // Each step runs from its slice's tick to one before the next slice's tick, and the last one
    // to one before the length. Ticks 0 and 7680 with length 15360 give 0–7679 and 7680–15359.
    for (size_t i = 0; i < n; i++)
    {
        const long next = i + 1 < n ? sliceTicks[i + 1] : length;
        AddStep(sliceTicks[i], next - 1, static_cast<int>(i));
    }
    // A closing step at the length, with -1 as its end and its slice.
    AddStep(length, -1, -1);
    CloseSeq();
    CloseLoop();
}

bool SageMaker::WriteAudio(const char* path, const LoopReader::Header& header)
{
    SageAif aif;
    if (!aif.CreateAif(path, static_cast<long>(header.frames), header.rate, header.channels,
                       header.bits))
    {
        // SkipLoop still reads the frames to their end when the file cannot be made.
        m_pReader->SkipLoop();
        return FailFile(aif.Error());
    }
    const float* frames;
    long count;
    SageFailure failure;
    // Blocks are added until the reader stops; failure then tells an error apart from the loop's
    // end.
    while (m_pReader->ReadBlock(&frames, &count, &failure))
        aif.AddAudio(frames, count);
    if (failure.code != SageErr::kNone)
        return Fail(failure);
    std::string temp;
    if (!aif.FinishAif(&temp))
        return FailFile(aif.Error());
    // The file stays under its temporary name; the batch puts it at path when the suite is
    // committed.
    m_batch.AddFile(temp, path);
    return true;
}

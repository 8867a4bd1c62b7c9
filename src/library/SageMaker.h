#pragma once
#include "CDir.h"
#include "DurableBatch.h"
#include "LoopReader.h"
#include "SageFailure.h"
#include "SageFile.h"
#include "SuiteCloser.h"
#include "SuiteCommit.h"
#include "rexshared.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class KixImport;

// The loop converter: writes the suites of a product into the instrument's user library.
// It is its own data.xml writer, and reaches every library folder through m_dir_dest.
class SageMaker : public SageFile
{
  public:
    // Floats in one block of frames as the converter reads them.
    static constexpr long kAudioSize = LoopReader::kBlockSize;
    // A loop name with its terminator.
    static constexpr size_t kLoopNameSize = 64;
    // The loop's ticks per quarter note, as the instrument reads them.
    static constexpr int kTicksPerQuarter = 15360;

    SageMaker();
    ~SageMaker() override;

    // Creates the importer with its stream and file system, once; false when it cannot be made.
    // The decoder library is loaded by the first loop, not here.
    [[nodiscard]] bool InitImport();
    // The instrument's "SAGE" folder, given rather than found (it must exist); NULL or "" goes
    // back to the usual look-up. Takes effect before the first InitFolder.
    void SetLibraryFolder(const char* sageFolder);
    // Whether the root is another than the platform's usual one: given, or found elsewhere.
    bool OtherRoot() const { return !m_sageFolder.empty() || m_bWindowsLibrary; }
    // Puts the cursor at the library root "SAGE Libraries"; false when the instrument's folders
    // are missing. The root is looked up once; later calls only move the cursor back to it.
    [[nodiscard]] bool InitFolder();
    // Whether "User Libraries" / folder exists below the root ("User Libraries" is created when
    // missing). False, with nothing created, when the root cannot be found.
    [[nodiscard]] bool FolderExist(const char* folder);

    // The library root found by InitFolder, with its delimiter; empty before.
    const char* Root() const { return m_root; }
    // Whether "User Libraries" below the root can be written: a file is created and removed
    // there. False names the folder in *folder.
    [[nodiscard]] bool CanWriteLibrary(std::string* folder);

    // Makes "User Libraries" / folder / name below the root and starts its data.xml. False, with
    // no data.xml started, when the root is missing, a folder cannot be entered or data.xml
    // cannot be created; the suite is then not open. The suite's earlier data.xml is read for
    // KeepEarlierLoop.
    [[nodiscard]] bool CreateSuite(const char* folder, const char* name);
    // Converts the loop file at path into the open suite: its folder with the "Audio" file, then
    // its LOOP element. False when anything of it fails, memory included; the loop then leaves
    // no LOOP element and no new or partial audio file, and takes no name. nextPath, when given,
    // is the loop file of the next call: it is read while this one is written. The reading
    // thread ends with the suite (CloseSuite), or at the next CreateSuite.
    [[nodiscard]] bool AddRexFile(const char* path, const char* nextPath = nullptr);
    // After AddRexFile failed for path: when the suite's earlier data.xml described a loop of the
    // name this one would have had, and that loop's "Audio" is still in place, the earlier
    // description is written again here, in this loop's place, and the name is taken. Whether
    // it was.
    [[nodiscard]] bool KeepEarlierLoop(const char* path);
    // Removes what installing the suite name of the product folder wrote: the loop folders its
    // data.xml names (their "Audio" only), the data.xml, then the suite folder when it is empty.
    // Whatever else is found there stays and is listed in *left (full paths). False when the
    // suite is not installed or anything stayed; Failure() then says which.
    [[nodiscard]] bool RemoveSuite(const char* folder, const char* name, std::vector<std::string>* left);
    // Removes the product folder when it is empty; whatever it still holds is listed in *left.
    [[nodiscard]] bool RemoveProduct(const char* folder, std::vector<std::string>* left);
    // Ends the open suite; whether its data.xml was written completely and put in place. The
    // loops' audio files are put in place here, once on the disk, and data.xml after them, so
    // that a power cut at any moment leaves the suite as it was or whole. When it was not put
    // in place, the loop folders this suite created are removed again, so that no audio is left
    // that no data.xml lists.
    [[nodiscard]] bool CloseSuite();
    // Ends the open suite as CloseSuite does, but puts it in place on a thread of its own while
    // the next suite is converted; done(whether it was put in place, why not) is called on that
    // thread when it is over, or here when the suite was not open. Suites are put in place one at
    // a time, in the order closed: a call first waits for the suite before.
    void CloseSuiteInBackground(const std::function<void(bool, const SageFailure&)>& done);
    // Returns once no suite is being put in place in the background.
    void WaitForClosing();
    // Waits as WaitForClosing does, then ends the thread that puts suites in place, so that a
    // finished run leaves no thread behind. The next CloseSuiteInBackground starts another.
    void FinishClosing();
    // With syncs off nothing waits for the disk: only for measuring the conversion itself. On
    // after construction.
    void SetSyncs(bool bOn);
    // Why the last call that failed did.
    const SageFailure& Failure() const { return m_failure; }
    // The same in words: "file missing", "disk full", "no permission", "path too long", "out of
    // memory", "damaged loop file: ...", ...
    std::string FailureReason() const { return SageFailureText(m_failure); }
    // The size of the audio file of the last loop converted.
    uint64_t AudioBytesWritten() const { return m_audioBytes; }

    // The file name of path (the text after its last delimiter) without its last four
    // characters, whole when shorter than five, cut to kLoopNameSize - 1 bytes at a character
    // boundary, into name (kLoopNameSize bytes).
    static void BaseLoopName(const char* path, char* name);
    // The name AddRexFile gives the loop file at path in the open suite: its base name, or,
    // when a loop of the suite has that name already, the base name followed by the first of
    // "(1)", "(2)", ... that no loop has, the base cut further so that the whole fits.
    void LoopName(const char* path, char* name) const;
    // Counts name as taken in the suite, as AddRexFile does for every loop it writes.
    void TakeLoopName(const char* name);
    // The tempo written for a loop, from the library's thousandths of a beat per minute.
    static float LoopTempo(int32_t fOriginalTempo);
    // Writes the LOOP element of a loop whose audio holds the slices of sliceFrames frames laid
    // end to end, the slices starting at sliceTicks, with the rhythm of info.
    void DescribeLoop(const char* name, const std::vector<uint32_t>& sliceFrames,
                      const std::vector<long>& sliceTicks, const REXInfo& info);

  protected:
    std::unique_ptr<KixImport> m_pImport;
    CDir m_dir_dest;
    char m_root[kQorItemPathSize];

  private:
    bool Fail(SageFailure failure);
    bool FailFile(QorErr err);
    [[nodiscard]] bool ConvertLoop(const char* path, const char* nextPath);
    // The LOOP elements of the suite's data.xml at path, by name; none when it cannot be read.
    void ReadEarlier(const char* path);
    // Ends the open suite's files and hands over what puts it in place; null when no suite is
    // open.
    std::unique_ptr<SuiteCommit> EndSuite();
    // The folder above the library root, the last one synced above a suite.
    std::string TopFolder() const;
    // Enters "User Libraries" / folder below the root; false when it is not there.
    [[nodiscard]] bool EnterProduct(const char* folder);
    // Removes the empty folder at path, else lists what it holds in *left; whether it went.
    bool RemoveIfEmpty(const std::string& path, std::vector<std::string>* left);
    // Syncs the folder of path (path itself when it ends with a delimiter) and the folders above
    // it up to and including the root's parent, each that exists; false with the reason when one
    // fails.
    bool SyncFoldersUp(const std::string& path);
    // Whether a name is taken in the open suite; compared byte for byte.
    bool NameTaken(const std::string& name) const;
    // Writes the audio file of the loop's frames as the reader gives them; false unless all of
    // it was put in place. The loop's frames are read to their end whatever happens.
    [[nodiscard]] bool WriteAudio(const char* path, const LoopReader::Header& header);

    // Platform half: sets the cursor to the folder in which the library root is looked for, and
    // m_bWindowsLibrary.
    [[nodiscard]] bool SetStartFolder();
    // Platform half: removes an empty folder.
    static bool RemoveFolder(const char* path);
    // Platform half: the text after the last path delimiter.
    static const char* FileName(const char* path);
    // Platform half: lets the memory of one loop's buffers serve the next loop.
    static void KeepBuffersInHeap();

    bool m_bSuiteOpen;
    std::vector<std::string> m_loopNames;
    // Reads the loop files through the importer, on a thread of its own; made with the importer.
    std::unique_ptr<LoopReader> m_pReader;
    SageFailure m_failure;
    uint64_t m_audioBytes;
    std::string m_sageFolder; // given by SetLibraryFolder
    // The library found belongs to the Windows instrument (inside wine): its data.xml is read
    // with CR LF line breaks.
    bool m_bWindowsLibrary;
    // The earlier data.xml's LOOP elements: name and element text.
    std::vector<std::pair<std::string, std::string>> m_earlier;
    // Loop folders created for this suite, with their audio files.
    std::vector<std::pair<std::string, std::string>> m_newFolders;
    // The suite's audio files, waiting under their temporary names for CloseSuite.
    DurableBatch m_batch;
    // The folder of the suite last handed to m_closer, until it is in place.
    std::string m_closingFolder;
    // Last, so that it is gone, with its suite in place, before the rest.
    SuiteCloser m_closer;
};

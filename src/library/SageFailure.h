#pragma once
#include "QorError.h"

#include <string>

// Why the converter or its loop reader failed, as a code; words are made of it only where a
// person reads them (the log, a box, standard error).
enum class SageErr
{
    kNone,
    kFile,            // a file or folder of the library, or memory: SageFailure::file says why
    kLoopRead,        // the loop file could not be opened or decoded: file, else loop, says why
    kNoSuiteName,
    kNoLibraryFolder, // the instrument's folders are missing
    kNotInstalled,    // the suite to remove is not in the library
    kFilesStay,       // files that the installation did not write stay after a removal
    kSuiteNotOpen,
    kNoReaderThread,
    kLoopTooLong,     // more frames than the audio file counts
    kBadBitDepth,
    kShortSlice,      // a slice had fewer frames than its loop file says
};

struct SageFailure
{
    SageErr code = SageErr::kNone;
    QorErr file = QorErr::kNone;
    long loop = 0; // the importer's last result, for kLoopRead
};

// A failure of a file operation (QorErr::kNoMemory for memory).
inline SageFailure SageFileFailure(QorErr err)
{
    return {SageErr::kFile, err, 0};
}

// The failure as the log words it: "disk full", "not installed", "damaged loop file: ...", ...
std::string SageFailureText(const SageFailure& failure);

/*
 * Turns a SageFailure into the words the log shows: file and loop-read failures go to their own
 * text functions, and every other code has a fixed phrase.
 */
#include "SageFailure.h"

#include "LoopErrors.h"

std::string SageFailureText(const SageFailure& failure)
{
    // kNone gives an empty string; a value outside the listed codes falls through to "unknown
    // failure".
    switch (failure.code)
    {
    case SageErr::kNone:
        return std::string();
    case SageErr::kFile:
        return QorErrText(failure.file);
    case SageErr::kLoopRead:
        return LoopReadFailure(failure.file, failure.loop);
    case SageErr::kNoSuiteName:
        return "no suite name";
    case SageErr::kNoLibraryFolder:
        return "the instrument's library folder is missing";
    case SageErr::kNotInstalled:
        return "not installed";
    case SageErr::kFilesStay:
        return "files that the installation did not write stay";
    case SageErr::kSuiteNotOpen:
        return "the suite is not open";
    case SageErr::kNoReaderThread:
        return "no thread to read the loop file";
    case SageErr::kLoopTooLong:
        return "loop too long: more than 2147483647 frames";
    case SageErr::kBadBitDepth:
        return "damaged loop file: bit depth other than 16 or 24";
    case SageErr::kShortSlice:
        return "damaged loop file: a slice has fewer frames than it says";
    }
    return "unknown failure";
}

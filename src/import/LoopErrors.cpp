/*
 * Turns result codes into readable phrases. LoopErrorText maps each decoder library code and
 * loader code to one phrase. LoopFailureReason gives a short reason for the codes a user most
 * likely meets, and otherwise prefixes LoopErrorText with whether the library or the file is at
 * fault. LoopReadFailure puts the stream's open error ahead of both. The functions keep no state,
 * so the returned text depends on the codes alone.
 */
#include "LoopErrors.h"

#include "CImportRex.h"
#include "RexLoader.h"

const char* LoopErrorText(long code)
{
    // Any code without a case here, whichever header defines it, yields "unknown error".
    switch (code)
    {
    case kREXError_NoError:
        return "no error";
    case kREXError_NotOpen:
        return "the decoder library is not open";
    case kREXError_NullPointer:
        return "a null pointer was passed to the decoder library";
    case kREXError_UnknownHandle:
        return "not a decoder instance";
    case kREXError_WrongRecordSize:
        return "wrong record size";
    case kREXError_SliceIndexOutOfRange:
        return "slice index out of range";
    case kREXError_WrongFrameCount:
        return "frame count differs from the slice's length";
    case kREXError_NegativeSize:
        return "negative size";
    case kREXError_NoCreatorInfo:
        return "no creator information (no META chunk)";
    case kREXError_UnsupportedOutputRate:
        return "output rate other than the file's own";
    case kREXError_BadPreviewTempo:
        return "preview tempo out of range";
    case kREXError_PreviewNotRunning:
        return "no preview running";
    case kREXError_StoppedByCallback:
        return "stopped by the progress callback";
    case kREXError_OutOfMemory:
        return "out of memory";
    case kREXError_FileTooShort:
        return "too short to be a loop file";
    case kREXError_NotForm:
        return "not a loop file (does not begin with FORM)";
    case kREXError_FormSizeTooSmall:
        return "FORM size too small to hold its type";
    case kREXError_FileTruncated:
        return "truncated: shorter than its FORM size says";
    case kREXError_NotLoopForm:
        return "not a loop file (form type is not LOOP)";
    case kREXError_ChunkHeaderTruncated:
        return "a chunk header runs past the end of the FORM";
    case kREXError_ChunkDataTruncated:
        return "a chunk's data runs past the end of the FORM";
    case kREXError_PadByteMissing:
        return "an odd-sized chunk lacks its pad byte";
    case kREXError_PadByteNotZero:
        return "an odd-sized chunk's pad byte is not 0";
    case kREXError_DuplicateChunk:
        return "a chunk that may occur once occurs twice";
    case kREXError_MissingHead:
        return "no HEAD chunk";
    case kREXError_MissingSlices:
        return "no SLCE chunk";
    case kREXError_MissingAudio:
        return "no SDAT chunk";
    case kREXError_HeadTooShort:
        return "HEAD chunk shorter than 24 bytes";
    case kREXError_UnknownVersion:
        return "unknown format version";
    case kREXError_BadChannels:
        return "channel count is not 1 or 2";
    case kREXError_RateOutOfRange:
        return "sample rate outside 1000 ... 768000 Hz";
    case kREXError_RateTooPrecise:
        return "sample rate with more than 16 significant bits";
    case kREXError_BadBitDepth:
        return "bit depth is not 16 or 24";
    case kREXError_BadTempo:
        return "tempo out of range";
    case kREXError_BadLength:
        return "loop length out of range";
    case kREXError_BadTimeSigNumerator:
        return "time signature numerator is 0";
    case kREXError_BadTimeSigDenominator:
        return "time signature denominator is not a power of 2 up to 64";
    case kREXError_AudioNotWholeFrames:
        return "SDAT is not a whole number of frames";
    case kREXError_BadSliceChunkSize:
        return "SLCE size is not 4 + 12 per slice";
    case kREXError_TooManySlices:
        return "more than 65535 slices";
    case kREXError_SliceCountMismatch:
        return "SLCE size does not match its slice count";
    case kREXError_EmptySlice:
        return "a slice of 0 frames";
    case kREXError_SlicesOverlap:
        return "slices overlap";
    case kREXError_SliceBeyondAudio:
        return "a slice ends beyond the audio";
    case kREXError_SlicePositionsNotAscending:
        return "slice positions are not ascending";
    case kREXError_SlicePositionBeyondLength:
        return "a slice position is not below the loop length";
    case kREXError_BadChecksumChunkSize:
        return "CSUM size is not 4";
    case kREXError_ChecksumMismatch:
        return "checksum mismatch: the audio is corrupt";
    case kREXError_MetaNotText:
        return "META is not UTF-8 text";
    case kREXError_MetaBadLine:
        return "a META line is not key=value";
    // The loader's own codes, 100 to 106 as RexLoader.h defines them, describe why the library
    // could not be loaded.
    case kREXLoadError_NotFound:
        return "decoder library not found";
    case kREXLoadError_NotLoadable:
        return "decoder library cannot be loaded";
    case kREXLoadError_NoVersion:
        return "decoder library does not tell its version";
    case kREXLoadError_WrongVersion:
        return "decoder library of another major version";
    case kREXLoadError_EntryMissing:
        return "decoder library lacks an entry point";
    case kREXLoadError_OpenFailed:
        return "decoder library failed to open";
    case kREXLoadError_NoProgramFolder:
        return "the program's folder is unknown or too long a path";
    // Code 200 means a binding call was made before the library was loaded. Code 201 means a load
    // call came while it was already loaded; REXLoadDLL counts that load all the same.
    case kREXImplError_DLLNotLoaded:
        return "decoder library not loaded";
    case kREXImplError_DLLAlreadyLoaded:
        return "decoder library already loaded";
    default:
        return "unknown error";
    }
}

std::string LoopFailureReason(long code)
{
    switch (code)
    {
    // This case comes before the range test below, so a missing library reads as missing rather
    // than as "decoder library unusable".
    case kREXLoadError_NotFound:
        return "decoder library missing";
    // The importer's own results are matched by name before the fallback, so they do not depend on
    // where their values fall relative to the range test.
    case CImportRex::kResultReadError:
        return "file unreadable";
    // The importer's allocation failure and the library's give the same reason, so the user sees
    // one cause.
    case CImportRex::kResultNoMemory:
    case kREXError_OutOfMemory:
        return "out of memory";
    case CImportRex::kResultBadRecord:
        return "damaged loop file: the decoder library described an impossible loop";
    // These three codes mean the file is not a loop at all. Other library codes mean a loop file
    // that is damaged.
    case kREXError_FileTooShort:
        return "not a loop file: fewer than 12 bytes";
    case kREXError_NotForm:
        return "not a loop file: does not begin with FORM";
    case kREXError_NotLoopForm:
        return "not a loop file: form type is not LOOP";
    default:
        break;
    }
    // Every code at or above kREXLoadError_NotFound (100) blames the library, loader and binding
    // codes alike. For example, 104 gives "decoder library unusable: decoder library lacks an
    // entry point". Any lower code without a case above blames the file.
    if (code >= kREXLoadError_NotFound)
        return std::string("decoder library unusable: ") + LoopErrorText(code);
    return std::string("damaged loop file: ") + LoopErrorText(code);
}

std::string LoopReadFailure(QorErr openError, long code)
{
    // The open error wins: the importer's code matters only when the stream opened the file, that
    // is, on kNone.
    switch (openError)
    {
    case QorErr::kNone:
        return LoopFailureReason(code);
    case QorErr::kNotFound:
        return "file missing";
    case QorErr::kNoPermission:
        return "file unreadable: no permission";
    case QorErr::kNotAFile:
        return "file unreadable: not a regular file";
    case QorErr::kTooLarge:
        return "file of 2 GiB or more";
    case QorErr::kPathTooLong:
        return "path too long";
    // Any other open error gives plain "file unreadable", the same phrase as
    // CImportRex::kResultReadError, so the user sees one wording for both.
    default:
        return "file unreadable";
    }
}

#ifndef REXSHARED_H
#define REXSHARED_H

/*
 * librexshared: the decoder library for the loop files that quenzar-tool pack writes.
 *
 * A C interface of its own. A program loads the library at run time and binds the entry points
 * by name; the loader calls Open() after loading and Close() before releasing it, and every other
 * call between the two. Calls are serialized by the library, so any thread may make them.
 *
 * Result codes: every function returns kREXError_NoError (1) on success unless it says
 * otherwise; each way a call can fail has a code of its own below 100 (listed below), so that
 * they never meet the loader's codes (100 ... 109, 200, 201). On failure nothing is written to the
 * caller's records or buffers, except that REXCreate sets *handle to 0.
 *
 * Sizes, indexes and frame counts are long. Records are consecutive 32-bit signed fields.
 */

#include <stdint.h>

/* The export mark of the entry points. A build whose platform marks exports otherwise defines
 * REXSHARED_API itself (the Windows build: rexlib/win32/rexshared.cmake). */
#if defined(REXSHARED_BUILD) && !defined(REXSHARED_API)
#define REXSHARED_API __attribute__((visibility("default")))
#endif
#ifndef REXSHARED_API
#define REXSHARED_API
#endif

#ifdef __cplusplus
extern "C"
{
#endif

    /* An instance id handed out by REXCreate; never a pointer. 0 is no instance. */
    typedef uint32_t REXHandle;

    /* The loop's record (36 bytes). fTempo and fOriginalTempo are both the file's tempo in
     * thousandths of a beat per minute; fPPQLength and fPPQPos count 15360 ticks per quarter note.
     */
    typedef struct
    {
        int32_t fChannels;
        int32_t fSampleRate;
        int32_t fSliceCount;
        int32_t fTempo;
        int32_t fOriginalTempo;
        int32_t fPPQLength;
        int32_t fTimeSignNom;
        int32_t fTimeSignDenom;
        int32_t fBitDepth;
    } REXInfo;

    /* One slice (8 bytes): its position in ticks and its length in frames. */
    typedef struct
    {
        int32_t fPPQPos;
        int32_t fSampleLength;
    } REXSliceInfo;

/* Creator information from the file's META chunk (1280 bytes): keys name, copyright, url, email
 * and comment. Each field is NUL-terminated UTF-8, cut at a character boundary to fit; a key the
 * file does not give is empty; when a key occurs twice the later line holds. */
#define REX_CREATOR_TEXT_SIZE 256
    typedef struct
    {
        char fName[REX_CREATOR_TEXT_SIZE];
        char fCopyright[REX_CREATOR_TEXT_SIZE];
        char fURL[REX_CREATOR_TEXT_SIZE];
        char fEmail[REX_CREATOR_TEXT_SIZE];
        char fFreeText[REX_CREATOR_TEXT_SIZE];
    } REXCreatorInfo;

    /* Progress of REXCreate: called with 0, 50 and 100. Return kREXError_NoError (1) to go on; any
     * other value stops REXCreate, which then returns kREXError_StoppedByCallback. */
    typedef long (*REXCreateCallback)(long percentFinished, void* userData);

/* The library's version, read by the loader before it binds anything: major in bits 16 and up,
 * minor in bits 0 to 15. The loader accepts major 1 only. */
#define REX_LIBRARY_VERSION_MAJOR 1
#define REX_LIBRARY_VERSION_MINOR 0

    enum
    {
        kREXError_NoError = 1,

        /* Calls */
        kREXError_NotOpen = 2,                /* a call before Open() or after the last Close() */
        kREXError_NullPointer = 3,            /* a record, buffer, handle address or file is null */
        kREXError_UnknownHandle = 4,          /* not an instance of this library (or deleted) */
        kREXError_WrongRecordSize = 5,        /* infoSize is not the size of the record */
        kREXError_SliceIndexOutOfRange = 6,   /* sliceIndex below 0 or not below the slice count */
        kREXError_WrongFrameCount = 7,        /* REXRenderSlice: frames is not the slice's length */
        kREXError_NegativeSize = 8,           /* a buffer size or frame count below 0 */
        kREXError_NoCreatorInfo = 9,          /* the file has no META chunk */
        kREXError_UnsupportedOutputRate = 10, /* a rate other than the file's own */
        kREXError_BadPreviewTempo = 11,       /* a preview tempo outside 1 ... 2147483647 */
        kREXError_PreviewNotRunning = 12,     /* REXRenderPreviewBatch without REXStartPreview */
        kREXError_StoppedByCallback = 13,     /* the REXCreate callback asked to stop */
        kREXError_OutOfMemory = 14,           /* the instance could not be allocated */

        /* The file: container */
        kREXError_FileTooShort = 20,         /* fewer than 12 bytes */
        kREXError_NotForm = 21,              /* does not begin with FORM */
        kREXError_FormSizeTooSmall = 22,     /* FORM size below 4: no room for the form type */
        kREXError_FileTruncated = 23,        /* fewer bytes than the FORM size promises */
        kREXError_NotLoopForm = 24,          /* form type is not LOOP */
        kREXError_ChunkHeaderTruncated = 25, /* fewer than 8 bytes left for a chunk's id and size */
        kREXError_ChunkDataTruncated = 26,   /* a chunk's data runs past the end of the FORM */
        kREXError_PadByteMissing = 27,       /* an odd chunk without its pad byte inside the FORM */
        kREXError_PadByteNotZero = 28,       /* an odd chunk's pad byte is not 0 */
        kREXError_DuplicateChunk = 29,       /* HEAD, SLCE, SDAT, CSUM or META more than once */
        kREXError_MissingHead = 30,          /* no HEAD chunk */
        kREXError_MissingSlices = 31,        /* no SLCE chunk */
        kREXError_MissingAudio = 32,         /* no SDAT chunk */

        /* The file: HEAD */
        kREXError_HeadTooShort = 33,          /* HEAD holds fewer than 24 bytes */
        kREXError_UnknownVersion = 34,        /* version is not 1 */
        kREXError_BadChannels = 35,           /* channels is not 1 or 2 */
        kREXError_RateOutOfRange = 36,        /* sample rate outside 1000 ... 768000 */
        kREXError_RateTooPrecise = 37,        /* sample rate with more than 16 significant bits */
        kREXError_BadBitDepth = 38,           /* bit depth is not 16 or 24 */
        kREXError_BadTempo = 39,              /* tempo outside 1 ... 2147483647 */
        kREXError_BadLength = 40,             /* loop length outside 1 ... 2147483647 */
        kREXError_BadTimeSigNumerator = 41,   /* numerator 0 */
        kREXError_BadTimeSigDenominator = 42, /* denominator not 1, 2, 4, 8, 16, 32 or 64 */

        /* The file: SDAT */
        kREXError_AudioNotWholeFrames = 43, /* SDAT size is not a whole number of frames */

        /* The file: SLCE */
        kREXError_BadSliceChunkSize = 44,          /* SLCE size below 4 or not 4 + 12 n for any n */
        kREXError_TooManySlices = 45,              /* slice count above 65535 */
        kREXError_SliceCountMismatch = 46,         /* SLCE size is not 4 + 12 x its slice count */
        kREXError_EmptySlice = 47,                 /* a slice of 0 frames */
        kREXError_SlicesOverlap = 48,              /* a slice starts before the previous one ends */
        kREXError_SliceBeyondAudio = 49,           /* a slice ends after the last frame of SDAT */
        kREXError_SlicePositionsNotAscending = 50, /* a position not above the one before */
        kREXError_SlicePositionBeyondLength = 51,  /* a position not below the loop length */

        /* The file: CSUM */
        kREXError_BadChecksumChunkSize = 52, /* CSUM size is not 4 */
        kREXError_ChecksumMismatch = 53,     /* the CRC-32 of SDAT differs from CSUM */

        /* The file: META */
        kREXError_MetaNotText = 54, /* META is not UTF-8 or holds a NUL byte */
        kREXError_MetaBadLine = 55  /* a non-empty META line without '=' */
    };

    /* The library's version (see REX_LIBRARY_VERSION_MAJOR); not a result code. */
    REXSHARED_API long REXLibraryVersion(void);

    /* Start of use; nests. Returns kREXError_NoError. */
    REXSHARED_API long Open(void);

    /* End of one Open(); the last one releases every instance still alive. */
    REXSHARED_API void Close(void);

    /* Checks the whole file (size bytes at buffer) against every rule of the format and keeps a
     * copy of what it needs, so the caller may free the buffer afterwards. On success *handle is a
     * new instance; on failure *handle is 0 and the code names the first rule the file breaks. */
    REXSHARED_API long REXCreate(REXHandle* handle, const char* buffer, long size,
                                 REXCreateCallback callback, void* userData);

    /* Releases the instance *handle and sets *handle to 0. */
    REXSHARED_API long REXDelete(REXHandle* handle);

    /* The loop's record; infoSize must be sizeof(REXInfo), 36. */
    REXSHARED_API long REXGetInfo(REXHandle handle, long infoSize, REXInfo* info);

    /* The same record straight from a file in memory, checked as REXCreate checks it. */
    REXSHARED_API long REXGetInfoFromBuffer(long bufferSize, const char* buffer, long infoSize,
                                            REXInfo* info);

    /* The creator information; kREXError_NoCreatorInfo when the file has no META chunk.
     * infoSize must be sizeof(REXCreatorInfo), 1280. */
    REXSHARED_API long REXGetCreatorInfo(REXHandle handle, long infoSize, REXCreatorInfo* info);

    /* One slice, sliceIndex from 0; infoSize must be sizeof(REXSliceInfo), 8. */
    REXSHARED_API long REXGetSliceInfo(REXHandle handle, long sliceIndex, long infoSize,
                                       REXSliceInfo* info);

    /* The rate of what is rendered. Only the file's own rate is accepted, since the library does
     * not resample: every rendered sample stays bit-exact (see REXRenderSlice). Any other rate
     * gives kREXError_UnsupportedOutputRate and changes nothing. */
    REXSHARED_API long REXSetOutputSampleRate(REXHandle handle, long rate);

    /* The slice's frames as floats, channel 1 into buffers[0] and, for stereo, channel 2 into
     * buffers[1]; frames must be the slice's length. For every integer sample s of bit depth B the
     * float f written satisfies: f times 32767 (B 16) or 8388607 (B 24) in single precision,
     * truncated toward zero and saturated to the bit depth's range, is s again. */
    REXSHARED_API long REXRenderSlice(REXHandle handle, long sliceIndex, long frames,
                                      float** buffers);

    /* Starts the preview of the whole loop from its beginning (again, when it runs). */
    REXSHARED_API long REXStartPreview(REXHandle handle);

    /* Stops the preview. */
    REXSHARED_API long REXStopPreview(REXHandle handle);

    /* The preview's tempo in thousandths of a BPM, 1 ... 2147483647; the file's tempo until set.
     * A running preview keeps its place in the loop. */
    REXSHARED_API long REXSetPreviewTempo(REXHandle handle, long tempo);

    /* The next frames frames of the running preview into one buffer per channel. The loop lasts
     * round(length x 60000 x rate / (tempo x 15360)) frames (at least 1) and repeats; slice i
     * starts at floor(position_i x 60000 x rate / (tempo x 15360)) and plays its frames, with the
     * samples REXRenderSlice gives, until its end, the next slice's start or the loop's end,
     * whichever comes first; silence elsewhere. */
    REXSHARED_API long REXRenderPreviewBatch(REXHandle handle, long frames, float** buffers);

#ifdef __cplusplus
}
#endif

#endif

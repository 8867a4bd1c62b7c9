// quenzar-tool info: a loop file as the installer sees it, read through the decoder library.
#include "LoopErrors.h"
#include "LoopPicture.h"
#include "RexLoader.h"
#include "RexModule.h"
#include "ToolCommands.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace
{
// Names the subcommand in every usage and input error this command reports.
const char kCommand[] = "info";

const char kHelp[] =
    "usage: quenzar-tool info FILE [--json] [--png PICTURE [--width W] [--height H]]\n"
    "\n"
    "Describes a loop file as the installer reads it, through the decoder library beside the\n"
    "tool: channels, sample rate, bit depth, tempo, time signature, length, duration, slices\n"
    "and creator information.\n"
    "\n"
    "  --json   one JSON object instead: channels, sampleRate, bitDepth, tempo (thousandths of\n"
    "           a BPM), ppqLength, timeSigNum, timeSigDen, slices [{ppqPos, frames}, ...]\n"
    "  --png PICTURE\n"
    "           also draws the loop into a PNG file: the slices' audio laid end to end as\n"
    "           installed (per channel, minimum and maximum per pixel column), a numbered red\n"
    "           line at each slice start, bars (darker) and beats (lighter) in grey\n"
    "  --width W, --height H\n"
    "           the picture's size in pixels, 16 to 8192; default 800 by 200\n"
    "\n"
    "Exit status: 0 success, 1 bad input, 2 bad usage.\n";

// The unit of `fPPQLength` and `fPPQPos` as this file reads them: ticks per quarter note.
constexpr long kTicksPerQuarter = 15360;

// Filled by Describe; `hasCreator` stays false when the library reports that the file has no
// creator information.
struct Loop
{
    REXInfo info = {};
    std::vector<REXSliceInfo> slices;
    bool hasCreator = false;
    REXCreatorInfo creator = {};
};

// Everything the installer would ask of the library; a result code on failure.
long Describe(const std::vector<char>& bytes, Loop& loop)
{
    // The handle is created from the file's bytes in memory; every path after a successful
    // REXCreate reaches REXDelete.
    REXHandle handle = 0;
    // An empty file is still a buffer (of no bytes), not a null pointer.
    long rc =
        REXCreate(&handle, bytes.empty() ? "" : bytes.data(), long(bytes.size()), nullptr, nullptr);
    if (rc != kREXError_NoError)
        return rc;
    rc = REXGetInfo(handle, sizeof(REXInfo), &loop.info);
    // Stops at the first slice query that fails; that code becomes the result.
    for (long i = 0; rc == kREXError_NoError && i < loop.info.fSliceCount; ++i)
    {
        REXSliceInfo slice;
        rc = REXGetSliceInfo(handle, i, sizeof(REXSliceInfo), &slice);
        loop.slices.push_back(slice);
    }
    if (rc == kREXError_NoError)
    {
        // The absence of creator information is not a failure. kREXError_NoCreatorInfo leaves `rc`
        // as success with `hasCreator` false, while any other failing code replaces `rc`.
        const long creator = REXGetCreatorInfo(handle, sizeof(REXCreatorInfo), &loop.creator);
        loop.hasCreator = creator == kREXError_NoError;
        if (creator != kREXError_NoError && creator != kREXError_NoCreatorInfo)
            rc = creator;
    }
    REXDelete(&handle);
    return rc;
}

// Prints a single line. The tempo stays in raw thousandths of a BPM, as the help text states.
void PrintJson(const Loop& loop)
{
    const REXInfo& i = loop.info;
    printf("{\"channels\":%d,\"sampleRate\":%d,\"bitDepth\":%d,\"tempo\":%d,\"ppqLength\":%d,"
           "\"timeSigNum\":%d,\"timeSigDen\":%d,\"slices\":[",
           int(i.fChannels), int(i.fSampleRate), int(i.fBitDepth), int(i.fOriginalTempo),
           int(i.fPPQLength), int(i.fTimeSignNom), int(i.fTimeSignDenom));
    // A comma goes before every slice except the first.
    for (size_t k = 0; k < loop.slices.size(); ++k)
        printf("%s{\"ppqPos\":%d,\"frames\":%d}", k ? "," : "", int(loop.slices[k].fPPQPos),
               int(loop.slices[k].fSampleLength));
    printf("]}\n");
}

// A tick count as bars, beats and ticks of the time signature (1-based when a position).
std::string BarsBeats(long ticks, const REXInfo& i, bool position)
{
    // In 6/8, a beat is 4 × 15360 / 8 = 7680 ticks and a bar is 46080. In 4/4, 50000 ticks are bar
    // 0, beat 3 and 3920 ticks, printed as position "1.4.3920" or as length "0 bars 3 beats 3920
    // ticks".
    const long perBeat = 4 * kTicksPerQuarter / i.fTimeSignDenom;
    const long perBar = perBeat * i.fTimeSignNom;
    const long bar = ticks / perBar;
    const long beat = ticks % perBar / perBeat;
    const long tick = ticks % perBeat;
    if (position)
        return std::to_string(bar + 1) + "." + std::to_string(beat + 1) + "." +
               std::to_string(tick);
    std::string text = std::to_string(bar) + (bar == 1 ? " bar " : " bars ") +
                       std::to_string(beat) + (beat == 1 ? " beat" : " beats");
    if (tick)
        text += " " + std::to_string(tick) + (tick == 1 ? " tick" : " ticks");
    return text;
}

void PrintText(const char* path, const Loop& loop)
{
    const REXInfo& i = loop.info;
    // Sums the slices' frame counts so the printed duration at the tempo can be set against the
    // audio actually stored.
    long sliced = 0;
    for (const REXSliceInfo& s : loop.slices)
        sliced += s.fSampleLength;
    // ticks / 15360 quarter notes at tempo / 1000 quarter notes per minute.
    const double seconds =
        double(i.fPPQLength) * 60000.0 / (double(kTicksPerQuarter) * i.fOriginalTempo);
    printf("%s\n", path);
    printf("  channels        %d (%s)\n", int(i.fChannels), i.fChannels == 1 ? "mono" : "stereo");
    printf("  sample rate     %d Hz\n", int(i.fSampleRate));
    printf("  bit depth       %d\n", int(i.fBitDepth));
    // 123456 thousandths print as 123.456 BPM.
    printf("  tempo           %d.%03d BPM\n", int(i.fOriginalTempo / 1000),
           int(i.fOriginalTempo % 1000));
    printf("  time signature  %d/%d\n", int(i.fTimeSignNom), int(i.fTimeSignDenom));
    printf("  length          %d ticks = %s\n", int(i.fPPQLength),
           BarsBeats(i.fPPQLength, i, false).c_str());
    printf("  duration        %.3f s at the tempo; %ld frames in slices (%.3f s)\n", seconds,
           sliced, double(sliced) / i.fSampleRate);
    printf("  slices          %d\n", int(i.fSliceCount));
    // The column header appears only when there are slices to list under it.
    if (!loop.slices.empty())
        printf("      #       ticks  bar.beat.tick     frames\n");
    for (size_t k = 0; k < loop.slices.size(); ++k)
        printf("  %5zu %11d  %-13s %10d\n", k + 1, int(loop.slices[k].fPPQPos),
               BarsBeats(loop.slices[k].fPPQPos, i, true).c_str(),
               int(loop.slices[k].fSampleLength));
    if (!loop.hasCreator)
    {
        printf("  creator         none\n");
        return;
    }
    const struct
    {
        const char* label;
        const char* text;
    } fields[] = {{"name", loop.creator.fName},
                  {"copyright", loop.creator.fCopyright},
                  {"url", loop.creator.fURL},
                  {"email", loop.creator.fEmail},
                  {"comment", loop.creator.fFreeText}};
    for (const auto& f : fields)
    {
        // Empty creator fields are left out of the listing.
        if (f.text[0])
            printf("  %-15s %s\n", f.label, f.text);
    }
}
} // namespace

// Parses the arguments, reads the file, queries the library, optionally draws a picture and then
// prints; each failure returns its exit status before any description is printed.
int InfoCommand(int argc, char** argv)
{
    if (ToolWantsHelp(argc, argv))
    {
        fputs(kHelp, stdout);
        return kToolSuccess;
    }
    // --png and its sizes are taken out first; the rest is "FILE [--json]".
    const char* png = nullptr;
    // Indexed by `which`: 0 is the width, 1 the height.
    int size[2] = {800, 200};
    const char* const sizeFlags[2] = {"--width", "--height"};
    // `rest` keeps argv[0] so that ToolPathAndJson receives an argv-shaped array without the
    // picture flags.
    std::vector<char*> rest{argv[0]};
    for (int i = 1; i < argc; ++i)
    {
        const bool isPng = strcmp(argv[i], "--png") == 0;
        const int which = strcmp(argv[i], "--width") == 0    ? 0
                          : strcmp(argv[i], "--height") == 0 ? 1
                                                             : -1;
        if (!isPng && which < 0)
        {
            rest.push_back(argv[i]);
            continue;
        }
        // A flag given as the last argument has no value to take.
        if (i + 1 >= argc)
            return ToolUsageError(kCommand, std::string(argv[i]) + " needs a value");
        const char* value = argv[++i];
        if (isPng)
        {
            png = value;
            continue;
        }
        char* end = nullptr;
        const long v = strtol(value, &end, 10);
        // Rejects an empty value, trailing non-digits, and anything outside the picture size
        // limits.
        if (!*value || *end || v < kPictureMinSize || v > kPictureMaxSize)
            return ToolUsageError(kCommand,
                                  std::string(sizeFlags[which]) +
                                      ": not a number of pixels from 16 to 8192: " + value);
        size[which] = int(v);
    }
    // Without --png, `rest` is shorter than argv only if --width or --height was removed.
    if (!png && rest.size() != size_t(argc))
        return ToolUsageError(kCommand, "--width and --height go with --png");
    const char* path;
    bool json;
    // A non-zero status from ToolPathAndJson is a usage error and is returned as it stands.
    if (int status = ToolPathAndJson(kCommand, "file", int(rest.size()), rest.data(), &path, &json))
        return status;

    std::vector<char> bytes;
    std::string error;
    if (!ToolReadFile(path, bytes, error))
        return ToolInputError(kCommand, path, error);

    // The library is loaded only for Describe and unloaded before the picture is drawn;
    // LoopPicture::Read loads it again on its own.
    const long loaded = REXLoadDLL();
    if (loaded != kREXError_NoError)
        return ToolInputError(kCommand, RexModule::FileName(), LoopErrorText(loaded));
    Loop loop;
    const long rc = Describe(bytes, loop);
    REXUnloadDLL();
    if (rc != kREXError_NoError)
        return ToolInputError(kCommand, path, LoopErrorText(rc));
    // The picture is written before anything is printed, so a picture failure leaves no
    // description on stdout.
    if (png)
    {
        LoopPicture picture;
        if (!picture.Read(bytes, error))
            return ToolInputError(kCommand, path, error);
        if (!picture.Write(png, size[0], size[1], error))
            return ToolInputError(kCommand, png, error);
    }
    if (json)
        PrintJson(loop);
    else
        PrintText(path, loop);
    return kToolSuccess;
}

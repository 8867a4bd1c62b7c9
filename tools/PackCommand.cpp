// quenzar-tool pack: an audio file and its slice points become a loop file.
#include "AudioInput.h"
#include "LoopTiming.h"
#include "LoopWriter.h"
#include "OnsetDetector.h"
#include "QorText.h"
#include "ToolCommands.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace
{
// The command's name, passed as the first argument to every ToolUsageError and ToolInputError call
// in this file.
const char kCommand[] = "pack";

// Printed to standard output when ToolWantsHelp finds a help request; PackLoop then returns
// success without checking any other argument.
const char kHelp[] =
    "usage: quenzar-tool pack INPUT -o OUTPUT [--tempo BPM] [--bars N] [--sig N/D]\n"
    "                         [--slices F1,F2,...] [--grid N]\n"
    "                         [--detect [--sensitivity S] [--min-gap MS] [--snap MS]\n"
    "                                   [--material drums|melodic]]\n"
    "                         [--name TEXT] [--copyright TEXT] [--url TEXT]\n"
    "\n"
    "Makes a loop file from INPUT, any audio file libsndfile reads (WAV, AIFF, FLAC, ...)\n"
    "with 1 or 2 channels. 8- and 16-bit audio is stored as 16-bit, 24-bit as it is, 32-bit\n"
    "integer and floating-point audio as 24-bit.\n"
    "\n"
    "  -o OUTPUT           the loop file to write\n"
    "  --tempo BPM         the loop's tempo in beats per minute (stored in thousandths)\n"
    "  --bars N            the loop's length in bars (may be a decimal number); without\n"
    "                      --tempo the tempo follows from it and the audio's duration\n"
    "  --sig N/D           time signature, default 4/4 (D: 1, 2, 4, 8, 16, 32 or 64)\n"
    "  --slices F1,F2,...  first frame of each slice, ascending; a slice runs to the next\n"
    "                      one or to the end; frames before the first belong to no slice\n"
    "  --grid N            N slices of equal length instead\n"
    "                      (neither: one slice of the whole audio)\n"
    "  --detect            slices where the hits are: onsets found by aubio, each moved back\n"
    "                      to where its attack rises; the first slice starts at frame 0\n"
    "  --sensitivity S     0 (only the clearest hits) to 1 (the faintest), default 0.55\n"
    "  --min-gap MS        no two slices closer than MS milliseconds, default 30\n"
    "  --material M        drums: slices at hits (the spectrum's and the level's rise);\n"
    "                      melodic: at notes (the complex spectrum, the level and changes of\n"
    "                      pitch). Default: drums when the highs sound like noise (hats,\n"
    "                      snares, cymbals), else melodic\n"
    "  --snap MS           with --detect and --grid N: a slice within MS milliseconds of one\n"
    "                      of the N grid lines moves onto it (default 15)\n"
    "  --name, --copyright, --url TEXT\n"
    "                      creator information (UTF-8, at most 255 bytes, one line)\n"
    "\n"
    "At least one of --tempo and --bars is needed, except with --detect: then the loop is taken\n"
    "as the whole number of beats (of whole bars, 60 to 200 BPM) whose grid its onsets fit\n"
    "best; what was chosen is said on standard error, with a warning when\n"
    "another number fits almost as well. Without --bars the length follows from\n"
    "the tempo and the audio's duration. Values are rounded half away from zero.\n"
    "Exit status: 0 success, 1 bad input, 2 bad usage.\n";

// Raw option texts taken from argv, each null when its option is absent. ParseArguments only
// stores them and checks which may go together. PackLoop parses the numbers later, mostly before
// the audio is read; only --slices and --grid without --detect are checked against the frame count
// after reading. The pointers point into argv.
struct PackOptions
{
    const char* input = nullptr;
    const char* output = nullptr;
    const char* tempo = nullptr;
    const char* bars = nullptr;
    const char* sig = nullptr;
    const char* slices = nullptr;
    const char* grid = nullptr;
    const char* name = nullptr;
    const char* copyright = nullptr;
    const char* url = nullptr;
    bool detect = false;
    const char* sensitivity = nullptr;
    const char* minGap = nullptr;
    const char* snap = nullptr;
    const char* material = nullptr;
};

// Digits only, at most 19 of them.
bool ParseCount(const char* text, uint64_t& value)
{
    // Nineteen digits keep the value below 10^19, under UINT64_MAX (about 1.8 × 10^19), so the
    // loop cannot overflow. Signs, spaces and points are refused, leading zeros are accepted
    // ("007" gives 7), and an empty text fails.
    const size_t n = strlen(text);
    if (n == 0 || n > 19 || strspn(text, "0123456789") != n)
        return false;
    value = 0;
    for (const char* p = text; *p; ++p)
        value = value * 10 + uint64_t(*p - '0');
    return true;
}

// Strict UTF-8 on one line: the META chunk is key=value lines.
bool IsOneLineText(const char* text)
{
    // Carriage returns and line feeds are refused because PackLoop joins the texts into key=value
    // lines separated by "\n". A break inside a value would start a line of its own.
    return !strpbrk(text, "\r\n") && QorIsUtf8(text, strlen(text));
}

// Walks argv once, storing values into PackOptions, then checks which options are required and
// which exclude each other. It returns kToolSuccess, or the nonzero status from ToolUsageError or
// ToolTakeValue, which stops PackLoop before any value is parsed.
int ParseArguments(int argc, char** argv, PackOptions& o)
{
    // Options that take a value. ToolTakeValue gets this table, argv and a pointer to i, and
    // reports through matched whether arg named one of them.
    const ToolValueOption options[] = {
        {"-o", &o.output},           {"--tempo", &o.tempo},
        {"--bars", &o.bars},         {"--sig", &o.sig},
        {"--slices", &o.slices},     {"--grid", &o.grid},
        {"--name", &o.name},         {"--copyright", &o.copyright},
        {"--url", &o.url},           {"--sensitivity", &o.sensitivity},
        {"--min-gap", &o.minGap},    {"--snap", &o.snap},
        {"--material", &o.material},
    };
    for (int i = 1; i < argc; ++i)
    {
        const char* arg = argv[i];
        // Any argument that does not start with '-', and a lone "-", is the input path. A second
        // one is an error rather than replacing the first.
        if (arg[0] != '-' || arg[1] == 0)
        {
            if (o.input)
                return ToolUsageError(kCommand, std::string("more than one input file: ") + arg);
            o.input = arg;
            continue;
        }
        // --detect takes no value, so it is matched before the value table; giving it twice is
        // refused.
        if (strcmp(arg, "--detect") == 0)
        {
            if (o.detect)
                return ToolUsageError(kCommand, "--detect given twice");
            o.detect = true;
            continue;
        }
        bool matched = false;
        if (int status = ToolTakeValue(kCommand, options, sizeof options / sizeof options[0], argc,
                                       argv, &i, &matched))
            return status;
        if (!matched)
            return ToolUsageError(kCommand, std::string("unknown option ") + arg);
    }
    if (!o.input)
        return ToolUsageError(kCommand, "no input file");
    if (!o.output)
        return ToolUsageError(kCommand, "no output file (-o OUTPUT)");
    // Without --detect the tempo must come from --tempo or follow from --bars. With --detect,
    // EstimateBars can supply the bars when both are missing.
    if (!o.tempo && !o.bars && !o.detect)
        return ToolUsageError(kCommand, "give --tempo, --bars or both (or --detect)");
    if (o.slices && o.grid)
        return ToolUsageError(kCommand, "give --slices or --grid, not both");
    if (o.slices && o.detect)
        return ToolUsageError(kCommand, "give --slices or --detect, not both");
    // The detection tuning options are refused without --detect, so none of them is quietly
    // ignored.
    if (!o.detect && (o.sensitivity || o.minGap || o.snap || o.material))
        return ToolUsageError(kCommand,
                              "--sensitivity, --min-gap, --snap and --material go with --detect");
    // --snap needs --grid even with --detect, because in the detect path --grid only supplies the
    // lines to snap to and makes no slices.
    if (o.snap && !o.grid)
        return ToolUsageError(kCommand, "--snap needs --grid N (the lines to snap to)");
    return kToolSuccess;
}

// Accepts "N/D" with both parts plain digit strings. N runs from 1 to 65535 so it fits uint16_t,
// and D must be a power of two from 1 to 64.
bool ParseSignature(const char* text, uint16_t& num, uint16_t& den)
{
    const char* slash = strchr(text, '/');
    if (!slash)
        return false;
    const std::string numText(text, slash);
    uint64_t n, d;
    if (!ParseCount(numText.c_str(), n) || !ParseCount(slash + 1, d))
        return false;
    // d & (d - 1) clears the lowest set bit, so it is zero only for a power of two: 8 & 7 = 0
    // passes, 6 & 5 = 4 fails.
    if (n < 1 || n > 65535 || d < 1 || d > 64 || (d & (d - 1)) != 0)
        return false;
    num = uint16_t(n);
    den = uint16_t(d);
    return true;
}

// The first frame of every slice, from --slices, --grid or neither.
int SliceStarts(const PackOptions& o, uint64_t frames, std::vector<uint64_t>& starts)
{
    // Each comma-separated item must be a frame number above the previous one and below the frame
    // count. An empty item, as in "0,,5" or after a trailing comma, fails ParseCount.
    if (o.slices)
    {
        const char* p = o.slices;
        for (;;)
        {
            const char* comma = strchr(p, ',');
            const std::string item = comma ? std::string(p, comma) : std::string(p);
            uint64_t first;
            if (!ParseCount(item.c_str(), first))
                return ToolUsageError(kCommand, "--slices: not a frame number: '" + item + "'");
            if (!starts.empty() && first <= starts.back())
                return ToolUsageError(kCommand, "--slices: frames must be strictly ascending");
            if (first >= frames)
                return ToolUsageError(kCommand, "--slices: frame " + item +
                                                    " is not below the frame count " +
                                                    std::to_string(frames) + " of " + o.input);
            starts.push_back(first);
            if (!comma)
                break;
            p = comma + 1;
        }
        return kToolSuccess;
    }
    if (o.grid)
    {
        uint64_t n;
        if (!ParseCount(o.grid, n) || n < 1)
            return ToolUsageError(kCommand, std::string("--grid: not a slice count: ") + o.grid);
        // At most one slice per frame keeps the grid starts strictly ascending. With n ≤ frames,
        // consecutive starts differ by at least frames / n ≥ 1.
        if (n > frames)
            return ToolUsageError(kCommand, "--grid: " + std::to_string(n) +
                                                " slices are more than the frame count " +
                                                std::to_string(frames) + " of " + o.input);
        // Start i is floor(i × frames / n), computed in 128 bits so the product cannot overflow.
        // For frames = 10 and n = 3 the starts are 0, 3 and 6, and the last slice runs to frame
        // 10.
        for (uint64_t i = 0; i < n; ++i)
            starts.push_back(uint64_t(uint128(i) * frames / n));
        return kToolSuccess;
    }
    // With neither option, one slice starts at frame 0 and so covers the whole audio.
    starts.push_back(0);
    return kToolSuccess;
}

// Formats a count of thousandths with three decimal places: 120500 gives "120.500" and 7 gives
// "0.007". Values above UINT64_MAX are described in words instead.
std::string Thousandths(uint128 v)
{
    if (v > uint128(UINT64_MAX))
        return "an enormous value";
    const uint64_t n = uint64_t(v);
    char text[48];
    snprintf(text, sizeof text, "%llu.%03llu", (unsigned long long)(n / 1000),
             (unsigned long long)(n % 1000));
    return text;
}

// A decimal option as a double in [low, high]; false when it is not one.
bool ParseRange(const char* text, double low, double high, double& value)
{
    // The value is the Decimal's num over den in double precision, so the inclusive range check
    // works on that approximation.
    Decimal d;
    if (!ParseDecimal(text, d))
        return false;
    value = double(d.num) / double(d.den);
    return value >= low && value <= high;
}

// Detection settings from the command line. Settings keeps DetectSettings' own defaults for
// options that were not given, and snapMs starts at the 15 ms the help text names.
struct DetectOptions
{
    DetectSettings settings;
    uint64_t grid = 0; // lines to snap to; 0 for none
    double snapMs = 15.0;
};

// Fills d only from options that were given; the first invalid one gives a usage error. --material
// is compared against both words before its first letter picks the kind.
int ParseDetectOptions(const PackOptions& o, DetectOptions& d)
{
    if (o.sensitivity && !ParseRange(o.sensitivity, 0.0, 1.0, d.settings.sensitivity))
        return ToolUsageError(kCommand, std::string("--sensitivity: not a number from 0 to 1: ") +
                                            o.sensitivity);
    if (o.minGap && !ParseRange(o.minGap, 1.0, 10000.0, d.settings.minGapMs))
        return ToolUsageError(kCommand, std::string("--min-gap: not a number of milliseconds "
                                                    "from 1 to 10000: ") +
                                            o.minGap);
    if (o.snap && !ParseRange(o.snap, 0.0, 10000.0, d.snapMs))
        return ToolUsageError(kCommand, std::string("--snap: not a number of milliseconds up to "
                                                    "10000: ") +
                                            o.snap);
    if (o.material && strcmp(o.material, "drums") != 0 && strcmp(o.material, "melodic") != 0)
        return ToolUsageError(kCommand,
                              std::string("--material: drums or melodic, not ") + o.material);
    if (o.material)
        d.settings.material = o.material[0] == 'd' ? Material::Drums : Material::Melodic;
    // --grid is parsed here as well because the detect path never calls SliceStarts. Zero lines
    // are refused since Snapped divides by d.grid.
    if (o.grid && (!ParseCount(o.grid, d.grid) || d.grid < 1))
        return ToolUsageError(kCommand, std::string("--grid: not a slice count: ") + o.grid);
    return kToolSuccess;
}

// Each start within the snap distance of a grid line moves onto it; starts that meet are one.
std::vector<uint64_t> Snapped(const std::vector<uint64_t>& starts, const DetectOptions& d,
                              uint64_t frames, uint32_t rate)
{
    // reach is the snap distance in frames: 15 ms at 44100 Hz is 661.5 frames.
    const double reach = d.snapMs * rate / 1000.0;
    std::vector<uint64_t> out;
    for (uint64_t s : starts)
    {
        // The nearest grid line, found by rounding s × grid / frames to the closest integer. With
        // frames 88200, grid 4 and s 22500: (90000 + 44100) / 88200 = 1, the line at frame 22050,
        // 450 frames away, so within 661.5 frames the start moves there.
        const uint64_t line = uint64_t((uint128(s) * d.grid + frames / 2) / frames);
        const uint64_t at = uint64_t(uint128(line) * frames / d.grid);
        // A start nearest to line number grid would land on frame == frames, past the audio, so it
        // stays where it was.
        const uint64_t moved = std::fabs(double(at) - double(s)) <= reach && at < frames ? at : s;
        // A start that does not land above the last kept one is dropped, so two starts snapped
        // onto the same line become one slice.
        if (out.empty() || moved > out.back())
            out.push_back(moved);
    }
    return out;
}

// The loop's length in whole beats as heard, as a number of bars (beats / numerator), said on
// standard error with a warning when another length was heard almost as well; false when no
// tempo is heard.
bool EstimateBars(const OnsetDetector& detector, const std::vector<uint64_t>& starts,
                  const char* input, uint64_t frames, uint32_t rate, uint16_t sigNum,
                  uint16_t sigDen, Decimal& bars, PackReport* report)
{
    // The reading goes to report before the zero check, so a caller with a report sees it even
    // when no tempo was heard.
    const TempoReading reading = detector.Tempo(sigNum, starts);
    if (report)
        report->tempo = reading;
    if (reading.beats == 0)
        return false;
    // Bars are beats over the numerator as an exact fraction. 8 beats in 4/4 give 8/4, two bars; 7
    // beats in 7/8 give 7/7, one bar.
    bars.num = reading.beats;
    bars.den = sigNum;
    fprintf(stderr,
            "quenzar-tool pack: %s: the loop is taken as %llu beat%s of 1/%u, %s BPM (give "
            "--tempo or --bars to choose otherwise)\n",
            input, (unsigned long long)reading.beats, reading.beats == 1 ? "" : "s",
            unsigned(sigDen),
            Thousandths(TempoFromBars(bars, sigNum, sigDen, rate, frames)).c_str());
    // The runner-up beat count is printed with the tempo it would give, computed the same way from
    // the same rate and frame count.
    if (reading.close)
    {
        const Decimal other = {reading.runnerUp, sigNum};
        fprintf(stderr,
                "quenzar-tool pack: %s: warning: %llu beats, %s BPM, sound almost as likely; "
                "check the tempo\n",
                input, (unsigned long long)reading.runnerUp,
                Thousandths(TempoFromBars(other, sigNum, sigDen, rate, frames)).c_str());
    }
    return true;
}

// Accepts 1000 to 768000 Hz when the odd part left after removing every factor of two is below
// 2^16. 44100 = 4 × 11025 passes, 768000 = 2^11 × 375 passes, and the odd 96001 fails. Because
// rate is at least 1000, v never reaches zero and the loop ends.
bool IsStorableRate(uint32_t rate)
{
    if (rate < 1000 || rate > 768000)
        return false;
    uint32_t v = rate;
    while (!(v & 1))
        v >>= 1;
    return v < (1u << 16);
}

// The whole-number counterpart of Thousandths, used for tick counts in error messages.
std::string Plain(uint128 v)
{
    return v > uint128(UINT64_MAX) ? "an enormous value" : std::to_string(uint64_t(v));
}

// Writes bytes with a single fwrite call. On failure it stores the strerror text in error, and
// once the file has been opened it removes the file.
bool WriteFile(const char* path, const std::vector<uint8_t>& bytes, std::string& error)
{
    FILE* file = fopen(path, "wb");
    if (!file)
    {
        error = strerror(errno);
        return false;
    }
    const bool written = fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // errno is saved right after fwrite because fclose may change it. The saved value is reported
    // when the write fell short; the current one is reported when only the close failed.
    const int writeErrno = errno;
    const bool closed = fclose(file) == 0;
    if (written && closed)
        return true;
    error = strerror(written ? errno : writeErrno);
    remove(path);
    return false;
}
} // namespace

// The command-line entry point: PackLoop with no report to fill.
int PackCommand(int argc, char** argv)
{
    return PackLoop(argc, argv, nullptr);
}

// Runs the whole command in this order: help, argument checks, option values, metadata, reading
// and checking the audio, slice starts, tempo, length, slice positions, encoding and writing. It
// returns kToolSuccess or the status of the first ToolUsageError or ToolInputError met.
int PackLoop(int argc, char** argv, PackReport* report)
{
    if (ToolWantsHelp(argc, argv))
    {
        fputs(kHelp, stdout);
        return kToolSuccess;
    }
    PackOptions o;
    int status = ParseArguments(argc, argv, o);
    if (status != kToolSuccess)
        return status;

    Decimal tempoBpm, bars;
    if (o.tempo && !ParseDecimal(o.tempo, tempoBpm))
        return ToolUsageError(kCommand, std::string("--tempo: not a number of BPM: ") + o.tempo);
    if (o.bars && !ParseDecimal(o.bars, bars))
        return ToolUsageError(kCommand, std::string("--bars: not a number of bars: ") + o.bars);
    // 4/4 applies unless --sig is given and parses.
    uint16_t sigNum = 4, sigDen = 4;
    if (o.sig && !ParseSignature(o.sig, sigNum, sigDen))
        return ToolUsageError(kCommand, std::string("--sig: not a time signature N/D "
                                                    "(D a power of 2 up to 64): ") +
                                            o.sig);
    DetectOptions detect;
    if (o.detect && (status = ParseDetectOptions(o, detect)) != kToolSuccess)
        return status;
    std::string meta;
    const struct
    {
        const char* key;
        const char* text;
    } texts[] = {{"name", o.name}, {"copyright", o.copyright}, {"url", o.url}};
    for (const auto& t : texts)
    {
        if (!t.text)
            continue;
        // The 255-byte limit counts bytes, not characters, and only the text, not its key.
        if (!IsOneLineText(t.text) || strlen(t.text) > 255)
            return ToolUsageError(kCommand, std::string("--") + t.key +
                                                ": must be one line of UTF-8 text of at most "
                                                "255 bytes");
        meta += (meta.empty() ? "" : "\n") + std::string(t.key) + "=" + t.text;
    }

    AudioInput audio;
    std::string error;
    if (!audio.Read(o.input, error))
        return ToolInputError(kCommand, o.input, error);
    if (audio.Channels() != 1 && audio.Channels() != 2)
        return ToolInputError(kCommand, o.input,
                              "has " + std::to_string(audio.Channels()) +
                                  " channels; a loop file holds 1 or 2");
    if (!IsStorableRate(audio.Rate()))
        return ToolInputError(kCommand, o.input,
                              "sample rate " + std::to_string(audio.Rate()) +
                                  " Hz is not one a loop file holds (1000 to 768000 Hz with at "
                                  "most 16 significant bits)");
    // The frame count must fit 32 bits because each slice stores its first frame and its length as
    // uint32_t below.
    const uint64_t frames = audio.Frames();
    if (frames == 0)
        return ToolInputError(kCommand, o.input, "holds no audio");
    if (frames > UINT32_MAX)
        return ToolInputError(kCommand, o.input, "too long for a loop file");

    std::vector<uint64_t> starts;
    // haveBars says whether the length comes from bars, given or estimated. When it is false, the
    // length follows from the tempo and the duration.
    bool haveBars = o.bars != nullptr;
    if (o.detect)
    {
        // Detection runs on a mono mix of the samples at the audio's rate. The same detector gives
        // the slice starts and, when needed, the tempo estimate.
        const OnsetDetector detector(
            OnsetDetector::MonoMix(audio.Samples(), audio.Channels(), audio.BitDepth()),
            audio.Rate());
        starts = detector.SliceStarts(detect.settings);
        if (detect.grid)
            starts = Snapped(starts, detect, frames, audio.Rate());
        // The tempo is estimated only when neither --tempo nor --bars was given; if no tempo is
        // heard, that is an input error.
        if (!o.tempo && !o.bars)
        {
            if (!EstimateBars(detector, starts, o.input, frames, audio.Rate(), sigNum, sigDen, bars,
                              report))
                return ToolInputError(kCommand, o.input,
                                      "no tempo can be heard in it; give --tempo or --bars");
            haveBars = true;
        }
    }
    else if ((status = SliceStarts(o, frames, starts)) != kToolSuccess)
        return status;

    // With --tempo the tempo comes from it. Otherwise it follows from the bars, which
    // ParseArguments and the estimate guarantee here, and the audio's duration.
    const uint128 tempo = o.tempo ? TempoFromBpm(tempoBpm)
                                  : TempoFromBars(bars, sigNum, sigDen, audio.Rate(), frames);
    // The tempo is checked in 128 bits before narrowing, so the uint32_t cast below cannot
    // truncate; zero and values above kFormatMax are refused.
    if (tempo < 1 || tempo > kFormatMax)
        return ToolInputError(kCommand, o.input,
                              "tempo " + Thousandths(tempo) +
                                  " BPM is outside the format's range (0.001 to 2147483.647)");
    // With bars, the length in ticks follows from the bars and the signature alone; otherwise from
    // the frame count and the tempo at this rate. When both --tempo and --bars are given, the bars
    // decide the length.
    const uint128 length = haveBars ? LengthFromBars(bars, sigNum, sigDen)
                                    : LengthFromTempo(frames, uint64_t(tempo), audio.Rate());
    if (length < 1 || length > kFormatMax)
        return ToolInputError(kCommand, o.input,
                              "loop length of " + Plain(length) +
                                  " ticks is outside the format's range (1 to 2147483647)");

    // loop.samples points into audio, which lives to the end of this function and so outlasts
    // WriteLoopBytes.
    LoopContent loop;
    loop.channels = audio.Channels();
    loop.rate = audio.Rate();
    loop.bitDepth = audio.BitDepth();
    loop.tempo = uint32_t(tempo);
    loop.length = uint32_t(length);
    loop.sigNum = sigNum;
    loop.sigDen = sigDen;
    loop.samples = &audio.Samples();
    loop.meta = meta;
    // Each slice runs from its start to the next start, or to the end of the audio. Its tick
    // position from SlicePosition must be below the length and above the previous slice's
    // position, which fails when two starts fall on the same tick.
    for (size_t i = 0; i < starts.size(); ++i)
    {
        const uint64_t end = i + 1 < starts.size() ? starts[i + 1] : frames;
        const uint128 position = SlicePosition(starts[i], uint64_t(length), frames);
        if (position >= length)
            return ToolInputError(kCommand, o.input,
                                  "slice " + std::to_string(i + 1) + " would start at tick " +
                                      Plain(position) + ", not below the loop length " +
                                      Plain(length));
        if (i > 0 && position <= loop.slices.back().position)
            return ToolInputError(kCommand, o.input,
                                  "slices " + std::to_string(i) + " and " + std::to_string(i + 1) +
                                      " would both start at tick " + Plain(position) +
                                      "; the loop is too short in ticks for "
                                      "slices this close");
        // None of the casts can truncate: position is below length, which is at most kFormatMax,
        // and the start and end are at most frames, which fits 32 bits.
        loop.slices.push_back({uint32_t(position), uint32_t(starts[i]), uint32_t(end - starts[i])});
    }

    // The whole file is encoded in memory first, so an encoding error leaves the output path
    // untouched.
    std::vector<uint8_t> bytes;
    if (!WriteLoopBytes(loop, bytes, error))
        return ToolInputError(kCommand, o.input, error);
    if (!WriteFile(o.output, bytes, error))
        return ToolInputError(kCommand, o.output, "cannot write: " + error);
    return kToolSuccess;
}

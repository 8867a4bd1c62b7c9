// The conversion benchmark: generates a product of loops (and the same audio as WAV files for
// sox), and converts the product into a library through SageMaker the way the installer's run
// does, reporting the audio throughput and the peak memory.
//
//   convert_bench generate DIR [--loops N] [--seconds S]
//   convert_bench convert DIR [--quiet] [--no-sync]
//
// --no-sync leaves the library in the cache, as sox and cp leave their files: the conversion
// itself, without the wait for the disk that the installer makes before it reports success.
//
// DIR/Product holds the product (Installer/install.xml, Loops/), DIR/wav the WAV files and
// DIR/support the support folder whose "Spectrasonics/SAGE" receives the library.
#include "InstallScript.h"
#include "LibrarySpace.h"
#include "LoopWriter.h"
#include "SageMaker.h"

#include <sndfile.h>

#include <sys/resource.h>
#include <sys/stat.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace
{
// Builds a synthetic product of stereo 16-bit loops, converts it and times the conversion.
// Generate writes each loop twice: as the bytes WriteLoopBytes produces under Product/Loops, and
// as a WAV under wav. It also writes an install.xml that groups the loops into suites of
// kLoopsPerSuite. Convert loads that script, sizes the library with LibrarySpace, then runs each
// suite through SageMaker's CreateSuite, AddRexFile per file and CloseSuite, in that order.
// Afterwards it sums the written Audio files and compares peak resident memory with a bound taken
// from the largest loop file.
const int kRate = 44100;
const int kChannels = 2;
const int kSlices = 16;
const int kLoopsPerSuite = 50;

// Works like mkdir -p: calls mkdir on each prefix that ends before a '/', then the whole path.
// mkdir's failures are ignored, including for folders that already exist; success is judged only
// by whether the full path ends up a directory. The search starts at at + 1, so for "/x/y" the
// prefixes are "/x" and "/x/y", never "".
bool MakeFolders(const std::string& path)
{
    std::string partial;
    for (size_t at = 0; at != std::string::npos;)
    {
        const size_t next = path.find('/', at + 1);
        partial = path.substr(0, next);
        if (!partial.empty())
            mkdir(partial.c_str(), 0777);
        at = next;
    }
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Returns true only if every byte was written and the close succeeded; fclose still runs after a
// short write.
bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes)
{
    FILE* f = fopen(path.c_str(), "wb");
    if (!f)
        return false;
    const bool ok = fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return fclose(f) == 0 && ok;
}

// A drum-like stereo signal: decaying tones on each beat over a little noise.
std::vector<int32_t> Signal(uint32_t frames, uint32_t seed)
{
    std::vector<int32_t> samples(size_t(frames) * kChannels);
    // The noise state differs per seed and advances once per sample per channel, so left and right
    // get different noise.
    uint32_t noise = seed * 2654435761u + 1;
    // 22050 frames, half a second, so t restarts on every beat at 120 BPM and each beat gets a
    // fresh decaying tone. The pitch is 110 + 20 × (seed % 7) Hz, e.g. 170 Hz for seed 3, and the
    // decay e^(-12t) is near 0.05 after 0.25 s.
    const uint32_t beat = kRate / 2;
    for (uint32_t f = 0; f < frames; f++)
    {
        const double t = double(f % beat) / kRate;
        const double tone =
            std::sin(2.0 * M_PI * (110.0 + 20.0 * (seed % 7)) * t) * std::exp(-t * 12.0);
        for (int c = 0; c < kChannels; c++)
        {
            noise = noise * 1664525u + 1013904223u;
            // Takes the top 24 bits of the state as a fraction in [0, 1), centred and scaled to
            // ±0.025.
            const double n = (double(noise >> 8) / 16777216.0 - 0.5) * 0.05;
            // The tone is 0.9 on the left and 0.7 on the right. The largest value is about (0.9 +
            // 0.025) × 32767 ≈ 30300, so samples fit in 16 bits and WriteWav's narrowing to short
            // loses nothing.
            samples[size_t(f) * kChannels + size_t(c)] =
                int32_t(std::lround((tone * (c ? 0.7 : 0.9) + n) * 32767.0));
        }
    }
    return samples;
}

bool WriteWav(const std::string& path, const std::vector<int32_t>& samples)
{
    SF_INFO info = {};
    info.channels = kChannels;
    info.samplerate = kRate;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!file)
        return false;
    std::vector<short> shorts(samples.begin(), samples.end());
    const sf_count_t frames = sf_count_t(shorts.size() / kChannels);
    const bool ok = sf_writef_short(file, shorts.data(), frames) == frames;
    return sf_close(file) == 0 && ok;
}

int Generate(const std::string& dir, int loops, double seconds)
{
    const std::string product = dir + "/Product";
    if (!MakeFolders(product + "/Installer") || !MakeFolders(product + "/Loops") ||
        !MakeFolders(dir + "/wav") || !MakeFolders(dir + "/support/Spectrasonics/SAGE"))
    {
        fprintf(stderr, "cannot make the folders in %s\n", dir.c_str());
        return 1;
    }
    // For example, 8 s gives 352800 frames per channel.
    const uint32_t frames = uint32_t(std::lround(seconds * kRate));
    std::string script = "<?xml version=\"1.0\"?>\n<product name='Bench'>\n";
    for (int i = 0; i < loops; i++)
    {
        // Opens a new suite every kLoopsPerSuite loops and closes the previous one, except before
        // the first. For example, 120 loops give suites of 50, 50 and 20.
        if (i % kLoopsPerSuite == 0)
            script += std::string(i ? "</suite>\n" : "") + "<suite name='Suite " +
                      std::to_string(i / kLoopsPerSuite + 1) + "'>\n";
        char name[32];
        snprintf(name, sizeof name, "Loop%03d", i + 1);
        const std::vector<int32_t> samples = Signal(frames, uint32_t(i));

        LoopContent loop;
        loop.channels = kChannels;
        loop.rate = kRate;
        loop.bitDepth = 16;
        // 120 BPM, two beats a second; the slices split the loop evenly.
        loop.tempo = 120000;
        // seconds × 2 is the loop's length in beats at 120 BPM, counted here at 15360 per beat: 8
        // s gives 16 × 15360 = 245760.
        loop.length = uint32_t(std::lround(seconds * 2.0 * 15360.0));
        for (int s = 0; s < kSlices; s++)
        {
            // The 64-bit products keep frames × s from overflowing. The slices tile the frames
            // exactly, since the last slice's next equals frames; 352800 frames give 16 slices of
            // 22050.
            const uint32_t first = uint32_t(uint64_t(frames) * s / kSlices);
            const uint32_t next = uint32_t(uint64_t(frames) * (s + 1) / kSlices);
            loop.slices.push_back(
                {uint32_t(uint64_t(loop.length) * s / kSlices), first, next - first});
        }
        // Points at this iteration's local samples, which stay alive through WriteLoopBytes.
        loop.samples = &samples;
        std::vector<uint8_t> bytes;
        std::string error;
        if (!WriteLoopBytes(loop, bytes, error) ||
            !WriteFile(product + "/Loops/" + name + ".rx2", bytes) ||
            !WriteWav(dir + "/wav/" + name + ".wav", samples))
        {
            fprintf(stderr, "cannot write loop %s %s\n", name, error.c_str());
            return 1;
        }
        script += std::string("<item>Loops/") + name + ".rx2</item>\n";
    }
    // The last suite is closed only if one was opened; zero loops give a product with no suites.
    script += std::string(loops ? "</suite>\n" : "") + "</product>\n<License>Bench</License>\n";
    if (!WriteFile(product + "/Installer/install.xml",
                   std::vector<uint8_t>(script.begin(), script.end())))
        return 1;
    printf("generated %d stereo 16-bit %d Hz loops of %.1f s in %s\n", loops, kRate, seconds,
           dir.c_str());
    return 0;
}

// A missing file counts as 0 bytes.
long FileSize(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 ? long(st.st_size) : 0;
}

int Convert(const std::string& dir, bool quiet, bool sync)
{
    // Set first, so everything after it, the SageMaker calls included, sees DIR/support as the
    // data folder.
    setenv("XDG_DATA_HOME", (dir + "/support").c_str(), 1);
    const auto start = std::chrono::steady_clock::now();

    InstallScript script;
    if (!script.LoadScriptFrom((dir + "/Product/Installer").c_str(), nullptr))
    {
        fprintf(stderr, "no install.xml in %s/Product/Installer\n", dir.c_str());
        return 1;
    }
    SageMaker maker;
    // Applied before InitFolder and before any suite is written.
    maker.SetSyncs(sync);
    if (!maker.InitFolder() || !maker.InitImport())
    {
        fprintf(stderr, "no library folder below %s/support\n", dir.c_str());
        return 1;
    }
    List1<SageSuite>& suites = script.SuiteList();
    // The disk-space bound that the installer computes before it writes anything.
    const auto spaceStart = std::chrono::steady_clock::now();
    LibrarySpace space;
    // Each suite is announced before its loops, mirroring the order the conversion below uses.
    for (int i = 0; i < suites.Count(); i++)
    {
        space.AddSuite();
        for (int j = 0; j < suites.GetData(i)->FileCount(); j++)
            space.AddLoop(suites.GetData(i)->FilePath(j));
    }
    const double spaceTime =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - spaceStart).count();
    int failed = 0;
    int files = 0;
    // Time spent closing suites: putting their files in place, and waiting for the disk.
    double closes = 0;
    double lastClose = 0;
    long largest = 0;
    for (int i = 0; i < suites.Count(); i++)
    {
        SageSuite* suite = suites.GetData(i);
        // A suite that cannot be created counts all its files as failed and is skipped.
        if (!maker.CreateSuite(script.ProductName(), suites.GetName(i)))
        {
            failed += suite->FileCount();
            continue;
        }
        for (int j = 0; j < suite->FileCount(); j++)
        {
            files++;
            // Each call also receives the suite's following file, or null for its last.
            const char* next = j + 1 < suite->FileCount() ? suite->FilePath(j + 1) : nullptr;
            if (!maker.AddRexFile(suite->FilePath(j), next))
                failed++;
            // The largest source file sets the memory bound reported at the end.
            const long size = FileSize(suite->FilePath(j));
            largest = size > largest ? size : largest;
        }
        const auto closeStart = std::chrono::steady_clock::now();
        // Timed apart from the loop adds; with syncs on, this is where the wait for the disk
        // shows.
        if (!maker.CloseSuite())
            failed++;
        lastClose =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - closeStart).count();
        closes += lastClose;
    }
    const double elapsed =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // Any failure ends the run with status 1 before anything is reported.
    if (failed)
    {
        fprintf(stderr, "%d of %d loops failed\n", failed, files);
        return 1;
    }
    if (quiet)
        return 0;

    // The audio written: every loop's AIFF sample bytes.
    double audio = 0;
    const std::string library = dir + "/support/Spectrasonics/SAGE/SAGE Libraries/User Libraries/" +
                                script.ProductName() + "/";
    for (int i = 0; i < suites.Count(); i++)
    {
        SageSuite* suite = suites.GetData(i);
        for (int j = 0; j < suite->FileCount(); j++)
        {
            char name[SageMaker::kLoopNameSize];
            SageMaker::BaseLoopName(suite->FilePath(j), name);
            // Each loop's Audio file is found by the same folder names the conversion used, and 54
            // bytes per file are not counted as audio.
            audio += double(FileSize(library + suites.GetName(i) + "/" + name + "/Audio") - 54);
        }
    }
    struct rusage usage;
    getrusage(RUSAGE_SELF, &usage);
    // On Linux, ru_maxrss is in kilobytes; this turns it into decimal megabytes.
    const double peak = double(usage.ru_maxrss) * 1024.0 / 1e6;
    // For example, a largest file of 1.5 MB gives 16.78 + 4.5 ≈ 21.3 MB.
    const double target = 16.0 * 1048576.0 / 1e6 + 3.0 * double(largest) / 1e6;
    printf("converted %d loops, %.1f MB of audio in %.3f s: %.1f MB/s\n", files, audio / 1e6,
           elapsed, audio / 1e6 / elapsed);
    printf("suites closed in %.1f ms, the last in %.1f ms (the wait at the end)%s\n", closes * 1e3,
           lastClose * 1e3, sync ? "" : ", syncs off");
    printf("disk-space bound %.1f MB in %.2f ms: %.2f %% of the conversion\n",
           double(space.Bytes()) / 1e6, spaceTime * 1e3, 100.0 * spaceTime / elapsed);
    printf("peak memory %.1f MB (target: below 16 MiB + 3 x %.2f MB = %.1f MB): %s\n", peak,
           double(largest) / 1e6, target, peak < target ? "met" : "MISSED");
    return 0;
}
} // namespace

// Usage errors return 2 and generation or conversion failures return 1. A value option given as
// the last argument, with no value after it, is reported as an unknown argument.
int main(int argc, char** argv)
{
    if (argc < 3)
    {
        fprintf(stderr, "usage: convert_bench generate DIR [--loops N] [--seconds S]\n"
                        "       convert_bench convert DIR [--quiet] [--no-sync]\n");
        return 2;
    }
    const std::string command = argv[1];
    const std::string dir = argv[2];
    int loops = 100;
    double seconds = 8.0;
    bool quiet = false;
    bool sync = true;
    for (int i = 3; i < argc; i++)
    {
        if (strcmp(argv[i], "--loops") == 0 && i + 1 < argc)
            loops = atoi(argv[++i]);
        else if (strcmp(argv[i], "--seconds") == 0 && i + 1 < argc)
            seconds = atof(argv[++i]);
        else if (strcmp(argv[i], "--quiet") == 0)
            quiet = true;
        else if (strcmp(argv[i], "--no-sync") == 0)
            sync = false;
        else
        {
            fprintf(stderr, "convert_bench: unknown argument %s\n", argv[i]);
            return 2;
        }
    }
    if (command == "generate")
        return Generate(dir, loops, seconds);
    if (command == "convert")
        return Convert(dir, quiet, sync);
    fprintf(stderr, "convert_bench: unknown command %s\n", command.c_str());
    return 2;
}

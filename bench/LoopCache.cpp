/*
 * Keeps one BenchLoop per file under the folder as raw binary: eight marker bytes, bpm, beats and
 * sigNum as 32-bit integers, swing, the counted audio samples, the counted attacks, then one
 * counted name per attack. Find reads the fields in that order and gives up on a short read, a
 * wrong marker or a count above its limit. Keep writes the same order to a ".part" file and
 * renames it into place only after every write and the close succeed. Each value is stored as its
 * bytes in memory, so the layout follows the types' sizes and byte order.
 */
#include "LoopCache.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>

namespace
{
// Changed whenever the loops' generator or this layout changes, so old files are not read.
const char kMagic[8] = {'q', 'z', 'l', 'o', 'o', 'p', '0', '2'};

// Closes the file when it leaves scope, so every early return in Find releases it.
struct FileCloser
{
    void operator()(FILE* f) const { fclose(f); }
};
using File = std::unique_ptr<FILE, FileCloser>;

template <class T> bool Put(FILE* f, const T& value)
{
    return fwrite(&value, sizeof value, 1, f) == 1;
}
template <class T> bool Get(FILE* f, T& value)
{
    return fread(&value, sizeof value, 1, f) == 1;
}

// An empty vector writes only its count, and fwrite of zero items returns zero, so the result is
// still true.
template <class T> bool PutAll(FILE* f, const std::vector<T>& values)
{
    return Put(f, uint64_t(values.size())) &&
           fwrite(values.data(), sizeof(T), values.size(), f) == values.size();
}

// At most `most` values, so that a damaged count cannot ask for all memory.
template <class T> bool GetAll(FILE* f, std::vector<T>& values, uint64_t most)
{
    // The count is checked before the resize, so a count of 5 against a limit of 4 fails without
    // allocating.
    uint64_t n = 0;
    if (!Get(f, n) || n > most)
        return false;
    values.resize(size_t(n));
    return fread(values.data(), sizeof(T), values.size(), f) == values.size();
}

// Sixty seconds of mono audio at the benchmark rate.
const uint64_t kMostFrames = uint64_t(kBenchRate) * 60;
const uint64_t kMostAttacks = 100000;
const uint64_t kMostName = 4096;
} // namespace

LoopCache::LoopCache(std::string folder) : m_folder(std::move(folder)) {}

std::string LoopCache::Path(const std::string& name) const
{
    return m_folder + "/" + name + ".loop";
}

bool LoopCache::Find(const std::string& name, BenchLoop& loop) const
{
    if (m_folder.empty())
        return false;
    File f(fopen(Path(name).c_str(), "rb"));
    char magic[sizeof kMagic] = {};
    if (!f || fread(magic, 1, sizeof magic, f.get()) != sizeof magic ||
        !std::equal(magic, magic + sizeof magic, kMagic))
        return false;
    // Fields go into a local, so the caller's loop changes only when the whole file has been read.
    BenchLoop read;
    int32_t beats = 0, sigNum = 0;
    if (!Get(f.get(), read.bpm) || !Get(f.get(), beats) || !Get(f.get(), sigNum) ||
        !Get(f.get(), read.swing) || !GetAll(f.get(), read.audio, kMostFrames) ||
        !GetAll(f.get(), read.attacks, kMostAttacks))
        return false;
    read.beats = beats;
    read.sigNum = sigNum;
    // Names have no count of their own: there is one per attack.
    for (size_t k = 0; k < read.attacks.size(); ++k)
    {
        std::vector<char> text;
        if (!GetAll(f.get(), text, kMostName))
            return false;
        read.names.emplace_back(text.begin(), text.end());
    }
    loop = std::move(read);
    return true;
}

void LoopCache::Keep(const std::string& name, const BenchLoop& loop) const
{
    if (m_folder.empty())
        return;
    std::error_code error;
    // A failure here is ignored; fopen then fails and Keep returns.
    std::filesystem::create_directories(m_folder, error);
    const std::string path = Path(name), temporary = path + ".part";
    File f(fopen(temporary.c_str(), "wb"));
    if (!f)
        return;
    bool ok = fwrite(kMagic, 1, sizeof kMagic, f.get()) == sizeof kMagic &&
              Put(f.get(), loop.bpm) && Put(f.get(), int32_t(loop.beats)) &&
              Put(f.get(), int32_t(loop.sigNum)) && Put(f.get(), loop.swing) &&
              PutAll(f.get(), loop.audio) && PutAll(f.get(), loop.attacks);
    for (size_t k = 0; ok && k < loop.attacks.size(); ++k)
    {
        // A missing name is written empty so that each attack has one, as Find expects.
        const std::string& n = k < loop.names.size() ? loop.names[k] : std::string();
        ok = PutAll(f.get(), std::vector<char>(n.begin(), n.end()));
    }
    // fclose comes first so it runs even when a write failed; release stops FileCloser closing the
    // file again, and a failed close counts as a failed write.
    ok = fclose(f.release()) == 0 && ok;
    if (ok)
        std::filesystem::rename(temporary, path, error);
    // A failed rename sets error, so the temporary file is removed.
    if (!ok || error)
        std::filesystem::remove(temporary, error);
}

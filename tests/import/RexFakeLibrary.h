#pragma once
// The stand-in decoder library of RexFakeLibrary.cpp, as its tests see it.
#include "LoadedLibrary.h"
#include "rexshared.h"

#include <cstdint>
#include <string>

// The sample the fake renders at frame f of channel c of slice s: a 16-bit value as a float, so
// that the audio writer gives the value back exactly.
inline float FakeSample(long s, long f, int c)
{
    const int16_t v = int16_t(uint16_t((s * 1009 + f * 3 + c * 7919) & 0xFFFF));
    return float(v) / 32767.0f;
}

// The fake's counters, read through the copy the loader has loaded (-1 while none is). They are
// the library's own: a copy that stays mapped after its last unload keeps counting.
class FakeLibrary
{
  public:
    explicit FakeLibrary(const char* path) : m_path(path) {}

    long RenderCount() const { return Call("FakeRenderCount"); }
    long OpenCount() const { return Call("FakeOpenCount"); }
    long CloseCount() const { return Call("FakeCloseCount"); }
    long LiveInstances() const { return Call("FakeLiveInstances"); }

  private:
    long Call(const char* name) const { return CallLoaded(m_path.c_str(), name); }

    std::string m_path;
};

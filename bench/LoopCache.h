#pragma once
#include "BenchLoop.h"

#include <string>

// Loops kept on disk between runs of the benchmark, so that fluidsynth plays each one once: one
// file per loop with its audio, its true starts and what sounds at each.
class LoopCache
{
  public:
    // folder: where the loops are kept; empty keeps none.
    explicit LoopCache(std::string folder);

    // The loop kept under `name`; false when there is none or it cannot be read whole.
    bool Find(const std::string& name, BenchLoop& loop) const;

    // Keeps the loop under `name` (written under a temporary name, then renamed); a failure
    // only costs the next run the rendering.
    void Keep(const std::string& name, const BenchLoop& loop) const;

  private:
    std::string Path(const std::string& name) const;

    std::string m_folder;
};

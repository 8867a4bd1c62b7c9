#pragma once
#include "BenchLoop.h"
#include "FluidRenderer.h"

#include <cstdint>

// Melodic loops of known note starts, played from generated notes by fluidsynth: 1 to 4 bars of
// 4/4 or 3/4 at 70 to 170 BPM, straight or swung, with accents on the beats.
enum class MelodicFamily
{
    Plucked,   // basses, guitars, pianos, mallets, harp, synth pluck: lines, repeated notes,
               // chords and arpeggios that ring over one another
    Sustained, // organ, strings, pads, brass, synth lead, each note ended before the next
    Legato     // the same, each note held until the next one starts or a little past it
};

// The loop of `seed` of a family. A note's true start is where its block is played plus the
// note's onset played alone; notes that start together (a chord) have one start.
BenchLoop MakeMelodicLoop(FluidRenderer& synth, MelodicFamily family, uint32_t seed);

// A bass line of `seed` fitting a loop's tempo, length, metre and swing; `loop.audio` must
// already have the loop's length. The line is added to the audio at `gain` and its notes to the
// attacks; starts within 30 ms (the least gap between slices) become one, the earliest.
void AddBassLine(FluidRenderer& synth, uint32_t seed, float gain, BenchLoop& loop);

#pragma once
#include <string>
#include <vector>

// A loop made for measuring the detector: its audio and the true start of every sound in it.
struct BenchLoop
{
    double bpm = 120;
    int beats = 8;                  // the loop's length in beats
    int sigNum = 4;                 // beats to the bar
    double swing = 0;               // how late every second 16th is, as a share of a 16th pair
    std::vector<float> audio;       // mono, full scale 1.0, at kBenchRate
    std::vector<double> attacks;    // seconds, ascending: the true slice starts
    std::vector<std::string> names; // what sounds at each attack
};

constexpr int kBenchRate = 44100;

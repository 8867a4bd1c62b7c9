#pragma once
#include "OnsetDetector.h"

#include <vector>

// The loop's length in whole beats from what is heard in it. A loop is a whole number of beats,
// usually of bars, at 60 to 200 BPM, and starts on its first beat, so every candidate count
// fixes a grid of beats. Each is scored by how much more the onsets' strength sits on its beats
// than halfway between them (the metre: a beat's hit is stronger than the notes between beats,
// and a half-tempo grid has as strong hits halfway), by whole bars (two or four more often than
// one), and by how near the tempo is to the most common ones. (aubio's beat tracker, as a vote or
// to settle close calls, made more loops wrong than right on the tuning set.)
class TempoEstimator
{
  public:
    // envelope: the onsets' strength over exactly one pass of the loop, one value a hop;
    // loopSeconds: the loop's duration.
    TempoEstimator(std::vector<float> envelope, double loopSeconds);

    TempoReading Estimate(int beatsPerBar) const;

  private:
    double Score(uint64_t beats, int beatsPerBar) const;
    float Peak(double seconds, double reach) const;

    std::vector<float> m_envelope; // largest value 1
    double m_loopSeconds;
    double m_hopSeconds;
};
